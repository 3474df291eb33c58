#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/settings/GameManagerTypes.h"
#include "game/settings/GameSettingLevel.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/VoxelSetting.h"

namespace game {

class LotterySetting;
class RoomLotterySetting;

// One floor of a level: how many rooms of each kind (lists of candidate
// counts), fixed cells, the room lotteries per room kind and the terrain theme.
class FloorSetting : public engine::Asset {
public:
    // Terrain substitutions of a floor; a run configuration's theme is merged
    // into the run's copy of it.
    struct Theme {
        struct Voxel {
            std::string name;
            int32_t probability = 0;
            VoxelSetting::VoxelType type = VoxelSetting::VoxelType::None;
            VoxelSetting::VoxelType voxel = VoxelSetting::VoxelType::None;

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("probability", probability);
                v("type", type);
                v("voxel", voxel);
            }
        };

        std::vector<std::shared_ptr<Voxel>> voxel;

        // Appends the other theme's entries after this theme's and returns
        // this theme; an absent or empty other leaves it unchanged. The list
        // is replaced, never grown in place, so a theme copied from a shared
        // floor keeps the floor's own list intact.
        Theme& Merge(const Theme* other);

        template <class V>
        void Fields(V& v) {
            v("voxel", voxel);
        }
    };

    struct DefinedRoom {
        int32_t x = 0;
        int32_t y = 0;
        GameSettingLevelTypes::Level::Room::Type type = GameSettingLevelTypes::Level::Room::Type::None;
        bool toLeft = false;
        bool toTop = false;
        bool toRight = false;
        bool toDown = false;
        bool discover = false;
        bool explored = false;

        template <class V>
        void Fields(V& v) {
            v("x", x);
            v("y", y);
            v("type", type);
            v("toLeft", toLeft);
            v("toTop", toTop);
            v("toRight", toRight);
            v("toDown", toDown);
            v("discover", discover);
            v("explored", explored);
        }
    };

    std::vector<GameManagerTypes::RoomCell> definedRooms;
    std::vector<int32_t> pathRoomCount;
    std::vector<int32_t> branchRoomCount;
    std::vector<int32_t> growRoomCount;
    std::vector<int32_t> luckRoomCount;
    std::vector<int32_t> skillRoomCount;
    std::vector<int32_t> shopRoomCount;
    std::vector<int32_t> challengeRoomCount;
    std::vector<int32_t> hiddenRoomCount;
    std::vector<int32_t> pollutedRoomCount;
    int32_t eggidx = 0;
    std::vector<int32_t> discover;
    int32_t extraBranchRoomDoorProbability = 200;  // per mille
    std::vector<AssetRef<LotterySetting>> guides;
    AssetRef<RoomLotterySetting> room;
    AssetRef<RoomLotterySetting> roomChallenge;
    AssetRef<RoomLotterySetting> roomBoss;
    std::vector<AssetRef<RoomLotterySetting>> roomMeet;
    std::vector<AssetRef<RoomLotterySetting>> roomGrow;
    AssetRef<RoomLotterySetting> roomPolluted;
    std::vector<AssetRef<RoomLotterySetting>> roomLuck;
    AssetRef<RoomLotterySetting> roomSkill;
    AssetRef<RoomLotterySetting> roomShop;
    AssetRef<RoomLotterySetting> roomHidden;
    std::shared_ptr<Theme> theme = std::make_shared<Theme>();

    void OnAfterRead(engine::JsonReader& reader);

    template <class V>
    void Fields(V& v) {
        v("definedRooms", definedRooms);
        v("pathRoomCount", pathRoomCount);
        v("branchRoomCount", branchRoomCount);
        v("growRoomCount", growRoomCount);
        v("luckRoomCount", luckRoomCount);
        v("skillRoomCount", skillRoomCount);
        v("shopRoomCount", shopRoomCount);
        v("challengeRoomCount", challengeRoomCount);
        v("hiddenRoomCount", hiddenRoomCount);
        v("pollutedRoomCount", pollutedRoomCount);
        v("eggidx", eggidx);
        v("discover", discover);
        v("extraBranchRoomDoorProbability", extraBranchRoomDoorProbability);
        v("guides", guides);
        v("room", room);
        v("roomChallenge", roomChallenge);
        v("roomBoss", roomBoss);
        v("roomMeet", roomMeet);
        v("roomGrow", roomGrow);
        v("roomPolluted", roomPolluted);
        v("roomLuck", roomLuck);
        v("roomSkill", roomSkill);
        v("roomShop", roomShop);
        v("roomHidden", roomHidden);
        v("theme", theme);
    }
};

} // namespace game
