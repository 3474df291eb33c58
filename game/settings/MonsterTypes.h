#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/common/EnumTraits.h"
#include "game/settings/SettingRefs.h"

namespace game {

// The nested types of the species model Monster, which derives from this;
// the species record Monster::Start derives from StartTypes and its task
// from StartTypes::TaskTypes; the task itself is StartTypes::Task.
struct MonsterTypes {
    ENGINE_ENUM(Quality, int32_t, Names,
        Bad = 0,
        Good = 1,
        Excellent = 2,
    );

    // The model's look.
    ENGINE_ENUM(Appearance, int32_t, Names,
        Default = 0,
        Stealth = 1,
        IgnoreBullet = 2,
        Reviving = 3,
    );

    // Where an effect is placed.
    ENGINE_ENUM(EffectMode, int32_t, Names,
        Root = 0,
        Body = 1,
        Room = 2,
        World = 3,
    );

    struct StartTypes {
        ENGINE_ENUM(Rarity, int32_t, Names,
            White = 0,
            Blue = 1,
            Purple = 2,
        );

        ENGINE_ENUM(Type, int32_t, Names,
            King = 0,
            Gift = 1,
            Challenge = 2,
            Loyalty = 3,
        );

        // A species' default heart.
        ENGINE_ENUM(HeartType, int32_t, Names,
            Broken = 0,
            Weak = 1,
            Strong = 2,
            Respect = 3,
            Perfect = 4,
        );

        // A species' collection task.
        struct TaskTypes {
            ENGINE_ENUM(Type, int32_t, Names,
                REWARDED = 0,
                WIKI_KILL = 1,
                WIKI_KILL_VARS = 2,
                HATCHERY = 3,
                UNLOCK = 4,
                MARK_CLEAR = 5,
                KEY_OF_CREATION_REALM = 6,
                MARK_CREATION_REALM = 7,
                MARK_WEAPON_CLEAR = 8,
                MARK_DISEASE_CLEAR = 9,
                MARK_SIMULATE_CLEAR = 10,
            );

            ENGINE_ENUM(Condition, int32_t, Names,
                Exist = 0,
                Equals = 1,
                GreaterThan = 2,
                GreaterOrEqualsTo = 3,
                LessThan = 4,
                LessOrEquipsTo = 5,
                Contains = 6,
                BelongTo = 7,
            );
        };

        // A collection task as authored on the species (the engine's record it
        // reads, its condition and what it gives).
        struct Task : TaskTypes {
            int32_t no = 0;
            SpriteRef icon;
            std::string name;
            TaskTypes::Type type = TaskTypes::Type::REWARDED;
            TaskTypes::Condition condition = TaskTypes::Condition::Exist;
            std::vector<int32_t> value;
            int32_t attCount = 0;
            int32_t loyalty = 0;
            int32_t variation = 0;
            std::string title;
            std::string description;
            bool abstruct = false;

            template <class V>
            void Fields(V& v) {
                v("no", no);
                v("icon", icon);
                v("name", name);
                v("type", type);
                v("condition", condition);
                v("value", value);
                v("attCount", attCount);
                v("loyalty", loyalty);
                v("variation", variation);
                v("title", title);
                v("description", description);
                v("abstruct", abstruct);
            }
        };
    };
};

} // namespace game
