/*
 * Describes terrain as data: a list of entries, each tying one kind to a selection rule and the
 * templates that rule picks from. The nested Fields methods hand their members to a visitor under
 * fixed keys, so one description serves whatever visitor is passed in. Callers start at Find and
 * go on from the returned entry to its select and items.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/EnumTraits.h"
#include "game/settings/LotterySelectType.h"
#include "game/settings/SettingRefs.h"

namespace game {

// The terrain catalogue: each terrain kind with the weighted templates that
// build its cells. Sits on the room's template.
class VoxelSetting : public engine::Asset {
public:
    // The values are written out, so a kind appended at the end leaves the existing numbers as
    // they are.
    ENGINE_ENUM(VoxelType, int32_t, Names,
        None = 0,
        Ground = 1,
        BoundWall = 2,
        SolidWall = 3,
        HollowWall = 4,
        Entrance = 5,
        UpStair = 6,
        DownStair = 7,
        Monster = 8,
        ClearReward = 9,
        DontFill = 10,
        GroundRelic = 11,
        BoundWallRelic = 12,
        SolidWallRelic = 13,
        HollowWallRelic = 14,
        EntranceRelic = 15,
        UpStairRelic = 16,
        GroundCore = 17,
        BoundWallCore = 18,
        SolidWallCore = 19,
        HollowWallCore = 20,
        EntranceCore = 21,
        UpStairCore = 22,
        Spikes = 23,
        SpeedUp = 24,
        Ice = 25,
        Fire = 26,
        Hole = 27,
        HoleRelic = 28,
        HoleCore = 29,
        RollingStone = 30,
        Portal = 31,
        GroundForestHallucination = 32,
        BoundWallForestHallucination = 33,
        HollowWallForestHallucination = 34,
        SolidWallForestHallucination = 35,
        EntranceForestHallucination = 36,
        UpStairForestHallucination = 37,
        Mist = 38,
        CrackedGround = 39,
        EntranceGolden = 40,
        HollowWallBomb = 41,
        HollowWallRelicBomb = 42,
        HollowWallCoreBomb = 43,
        EntranceHidden = 44,
        EntranceHiddenRelic = 45,
        EntranceHiddenCore = 46,
        RedSpikes = 47,
        RollingStoneMetal = 48,
        PortalRandom = 49,
        GroundCreationRealm = 50,
        BoundWallCreationRealm = 51,
        HollowWallCreationRealm = 52,
        SolidWallCreationRealm = 53,
        EntranceCreationRealm = 54,
        UpStairCreationRealm = 55,
        HoleCreationRealm = 56,
        SpecialWallCreationRealm = 57,
        EntrancePolluted = 58,
        Dummp = 59,
    );

    struct VoxelData {
        struct Item {
            int32_t probability = 0;
            bool randomRotation = false;
            // The trailing underscore is needed because template is a C++ keyword; the data key
            // has none.
            TemplateRef template_;

            // Needs the fields filled in beforehand, since it tests probability and template_ as
            // they stand.
            void OnAfterRead(engine::JsonReader& reader);

            template <class V>
            void Fields(V& v) {
                v("probability", probability);
                v("randomRotation", randomRotation);
                v("template", template_);
            }
        };

        struct Select {
            LotterySelectType type = LotterySelectType::Uniformity;
            std::vector<Item> items;

            template <class V>
            void Fields(V& v) {
                v("type", type);
                v("items", items);
            }
        };

        std::string name;
        // An entry left at None is returned for Find(VoxelType::None) and for no real kind.
        VoxelType type = VoxelType::None;
        Select select;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("type", type);
            v("select", select);
        }
    };

    // Find returns pointers into this vector, so they dangle once it is resized or reassigned.
    // When two entries share a kind, Find reaches just the earlier one.
    std::vector<VoxelData> voxels;

    // The first entry for the kind, or none.
    const VoxelData* Find(VoxelType type) const;

    template <class V>
    void Fields(V& v) {
        v("voxels", voxels);
    }
};

} // namespace game
