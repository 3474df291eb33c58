#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The account's owned and pending monsters, the team and the bed.
class MonsterData {
public:
    // One monster's own data; also the team records of a run save and the
    // monsters of lottery stages.
    struct Monster {
        int32_t id = 0;  // species: index in monsterMap + 1
        int32_t health = 0;
        int32_t attack = 0;
        int32_t speed = 0;
        int32_t trade = 0;
        int32_t chealth = 0;  // growth points
        int32_t cattack = 0;
        int32_t cspeed = 0;
        int32_t ctrade = 0;
        int32_t colorA = 0;  // 0 or less: the species default
        int32_t colorB = 0;
        int32_t loyalty = 0;
        int32_t intimacy = 0;
        int32_t variation = 0;  // 0 is the base look

        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("health", health);
            v("attack", attack);
            v("speed", speed);
            v("trade", trade);
            v("chealth", chealth);
            v("cattack", cattack);
            v("cspeed", cspeed);
            v("ctrade", ctrade);
            v("colorA", colorA);
            v("colorB", colorB);
            v("loyalty", loyalty);
            v("intimacy", intimacy);
            v("variation", variation);
        }
    };

    struct MyMonster {
        Monster monster;
        int32_t sleepTime = 0;  // slept and not yet summarised
        int32_t birthday = 0;
        std::string label;  // only in lists built for screens

        template <class V>
        void Fields(V& v) {
            v("monster", monster);
            v("sleepTime", sleepTime);
            v("birthday", birthday);
            v("label", label);
        }
    };

    struct PendingMonster {
        Monster monster;
        std::string text;  // why it is offered, already localized

        template <class V>
        void Fields(V& v) {
            v("monster", monster);
            v("text", text);
        }
    };

    int32_t select = 0;
    int32_t leader = 0;  // below 0 is none
    int32_t member = 0;  // below 0 is none
    int32_t sleep = 0;   // -1 is none
    int32_t genTimes = 0;
    std::vector<PendingMonster> pendingMonsters;
    std::vector<MyMonster> monsters;

    template <class V>
    void Fields(V& v) {
        v("select", select);
        v("leader", leader);
        v("member", member);
        v("sleep", sleep);
        v("genTimes", genTimes);
        v("pendingMonsters", pendingMonsters);
        v("monsters", monsters);
    }
};

} // namespace game
