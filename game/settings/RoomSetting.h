/*
 * Holds an authored room as plain data that other code interprets. Each record names its members
 * to a visitor through Fields, and the setting's Fields hands over the lists of records, so the
 * same listing serves any visitor type. Records sit in their lists behind shared pointers, while
 * lotteries, sounds and skills are references to other assets. After a read, OnAfterRead reports a
 * missing map; the other members may stay at their defaults.
 */
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/common/EnumTraits.h"
#include "game/settings/SettingRefs.h"

namespace game {

class MonsterLotterySetting;
namespace Settings {
class SkillSetting;
}

// One authored room layout: the level editor's map (`bin`, read by room
// generation), its varieties, the monster lotteries of its layers, named
// bonuses and the tutorial steps.
class RoomSetting : public engine::Asset {
public:
    // A variant of the layout: mirrorings and the doors it can serve.
    struct Variety {
        // One flag per side, all false by default, so a connection that is present but left at its
        // defaults names no side.
        struct Connection {
            bool toLeft = false;
            bool toTop = false;
            bool toRight = false;
            bool toDown = false;

            template <class V>
            void Fields(V& v) {
                v("toLeft", toLeft);
                v("toTop", toTop);
                v("toRight", toRight);
                v("toDown", toDown);
            }
        };

        int32_t weight = 0;
        // The plain flips and the clone flips are separate flags, five in total, and any
        // combination can be stored.
        bool horizontalFlip = false;
        bool verticalFlip = false;
        bool horizontalCloneFlip = false;
        bool verticalCloneFlip = false;
        bool crossCloneFlip = false;
        // Null when the variety has no connection record, which differs from a record with its
        // four sides off.
        std::shared_ptr<Connection> connection;

        template <class V>
        void Fields(V& v) {
            v("weight", weight);
            v("horizontalFlip", horizontalFlip);
            v("verticalFlip", verticalFlip);
            v("horizontalCloneFlip", horizontalCloneFlip);
            v("verticalCloneFlip", verticalCloneFlip);
            v("crossCloneFlip", crossCloneFlip);
            v("connection", connection);
        }
    };

    // The monster lotteries of one layout layer, indexed by the layer digit.
    struct Layer {
        // The two references are independent, and either may be null.
        AssetRef<MonsterLotterySetting> monster;
        AssetRef<MonsterLotterySetting> clearReward;

        template <class V>
        void Fields(V& v) {
            v("monster", monster);
            v("clearReward", clearReward);
        }
    };

    // A named bonus, one value per run rank.
    struct Bonus {
        std::string name;
        std::vector<int32_t> value;

        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("value", value);
        }
    };

    // One tutorial step.
    struct Guide {
        // Bit values that can be combined: Move with Map is 2 + 4 = 6. None is a bit of its own, 1
        // and not 0, so a test against zero does not find it. 32 is not taken.
        ENGINE_ENUM(DisabledUI, int32_t, Flags,
            None = 1,
            Move = 2,
            Map = 4,
            Defend = 8,
            Attack = 16,
            Coin = 64,
            Level = 128,
            Menu = 256,
            Pause = 512,
        );

        struct Transition {
            // Tap and Wait are negative and the rest count up from 0, so a table indexed by
            // trigger has to deal with those two first.
            ENGINE_ENUM(Trigger, int32_t, Names,
                Tap = -2,
                Wait = -1,
                Move = 0,
                FinishTalk = 1,
                ClearFight = 2,
                UseProviderSkill = 3,
                OpenMenu = 4,
                CloseMenu = 5,
                OpenDetail = 6,
                ForgetAbility = 7,
                UsePlayerSkill = 8,
                OnRealDamage = 9,
                UseProviderTradeSkill = 10,
                ExchangeMonster = 11,
                Interact = 12,
                StartTalk = 13,
                PlayerDefend = 14,
                PlayerAttack = 15,
            );

            // A transition left at its defaults waits 0 seconds and goes forward.
            Trigger trigger = Trigger::Wait;
            float waitTime = 0.0f;  // seconds
            bool backward = false;  // one step back instead of forward

            template <class V>
            void Fields(V& v) {
                v("trigger", trigger);
                v("waitTime", waitTime);
                v("backward", backward);
            }
        };

        std::string title;  // localization key of the tip; empty hides it
        bool lockRoom = false;
        bool openLeft = false;
        bool openTop = false;
        bool openRight = false;
        bool openDown = false;
        bool goEffect = false;
        bool goWithConfirm = false;
        AudioClipRef sound;
        int32_t focusAreaIdx = 0;
        bool disableInput = false;
        std::vector<DisabledUI> disabledUIs;
        // Only the path of an interface element, as it belongs to a scene and is no asset; having
        // a path does not show that the element exists.
        InterfaceRectRef focusArea;
        std::vector<AssetRef<MonsterLotterySetting>> focusMonsterLotterys;
        bool pauseGame = false;
        AssetRef<Settings::SkillSetting> playerSkill;
        // A step may list several transitions, each with its own trigger and direction.
        std::vector<std::shared_ptr<Transition>> transitions;
        std::string MissionCompleted;  // mission logged when the step completes
        std::string MissionBegin;  // mission logged when the step begins

        // The string is the name a visitor sees, so renaming a member alone leaves the data's name
        // as it was. A member not listed here is not visited.
        template <class V>
        void Fields(V& v) {
            v("title", title);
            v("lockRoom", lockRoom);
            v("openLeft", openLeft);
            v("openTop", openTop);
            v("openRight", openRight);
            v("openDown", openDown);
            v("goEffect", goEffect);
            v("goWithConfirm", goWithConfirm);
            v("sound", sound);
            v("focusAreaIdx", focusAreaIdx);
            v("disableInput", disableInput);
            v("disabledUIs", disabledUIs);
            v("focusArea", focusArea);
            v("focusMonsterLotterys", focusMonsterLotterys);
            v("pauseGame", pauseGame);
            v("playerSkill", playerSkill);
            v("transitions", transitions);
            v("MissionCompleted", MissionCompleted);
            v("MissionBegin", MissionBegin);
        }
    };

    // Runs once the members are filled in, since it looks at bin; it reports on the reader and
    // changes nothing.
    void OnAfterRead(engine::JsonReader& reader);

    // The one reference a layout must have. CheckRoomLayouts also treats a map of size zero as no
    // layout.
    TextAssetRef bin;
    bool leagcy = false;
    std::string note;
    std::vector<std::shared_ptr<Variety>> variety;
    std::vector<std::shared_ptr<Layer>> layers;
    std::vector<std::shared_ptr<Bonus>> bonus;
    std::vector<std::shared_ptr<Guide>> guides;

    template <class V>
    void Fields(V& v) {
        v("bin", bin);
        v("leagcy", leagcy);
        v("note", note);
        v("variety", variety);
        v("layers", layers);
        v("bonus", bonus);
        v("guides", guides);
    }
};

} // namespace game
