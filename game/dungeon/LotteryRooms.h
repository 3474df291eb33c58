#pragma once
#include "engine/core/Object.h"
#include "game/dungeon/FightRoom.h"
#include "game/settings/SettingRefs.h"

namespace game {

// Fight rooms that differ only by the floor's lottery they fall back on.
class ChallengeRoom : public FightRoom {
public:
    std::shared_ptr<RoomLotterySetting> GetLottery() override;
};

class SkillRoom : public FightRoom {
public:
    std::shared_ptr<RoomLotterySetting> GetLottery() override;
};

class LuckRoom : public FightRoom {
public:
    std::shared_ptr<RoomLotterySetting> GetLottery() override;
};

// A room behind hidden doors: entering a neighbour does not find it; once
// found (a hidden door opened), the doors toward it become plain open ones.
class HiddenRoom : public FightRoom {
public:
    AudioClipRef discoverSound;
    bool discovered = false;

    template <class V>
    void Fields(V& v) {
        FightRoom::Fields(v);
        v("discoverSound", discoverSound);
    }

    std::shared_ptr<RoomLotterySetting> GetLottery() override;
    void OnDiscover() override;
    Kind TypeOfEntranceOfNeighbors() override { return Kind::EntranceHidden; }
    bool RoomShouldDiscoverWhenEnterNeighbors() override { return false; }
};

} // namespace game
