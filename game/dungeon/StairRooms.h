#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/dungeon/FightRoom.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class GameObject;
class ParticleSystem;
} // namespace engine

namespace game {

class LotterySetting;
class Monster;
class MonsterController;

// The floor's arrival room. Its monsters come from its own lottery (or the
// floor's guide lottery), placed after the build; the player's
// "FloorMonDisappear" tag may make one of them vanish on an entry.
class DownStairRoom : public FightRoom {
public:
    AssetRef<LotterySetting> monlottery;
    bool traderDisappeared = false;
    std::vector<engine::Ref<Monster>> monsters;  // lottery monsters that may still vanish

    template <class V>
    void Fields(V& v) {
        FightRoom::Fields(v);
        v("monlottery", monlottery);
    }

    void InitRoom(RoomData data) override;
    void OnEnter() override;
    // Only the room's own lottery.
    std::shared_ptr<RoomLotterySetting> GetLottery() override;
};

// The floor's exit room: its stair takes the player's fighting monster to
// the next floor, whatever the fight's state; a few ground cells around the
// stair are hidden at build.
class UpStairRoom : public FightRoom {
public:
    std::vector<int32_t> groundRowsToHide;  // horizontal offsets from the room's centre
    std::vector<int32_t> groundColsToHide;  // vertical offsets
    engine::Ref<engine::GameObject> stair;
    engine::Ref<engine::ParticleSystem> ps;  // shown only while the room is current

    template <class V>
    void Fields(V& v) {
        FightRoom::Fields(v);
        v("groundRowsToHide", groundRowsToHide);
        v("groundColsToHide", groundColsToHide);
        v("stair", stair);
    }

    void InitRoom(RoomData data) override;
    void OnEnter() override;
    void OnExit() override;
    std::shared_ptr<RoomLotterySetting> GetLottery() override;

private:
    void OnStairEnter(engine::GameObject* obj);
};

// A target room with a stair and a lottery of its own kind.
class MeetRoom : public UpStairRoom {
public:
    std::shared_ptr<RoomLotterySetting> GetLottery() override;
};

} // namespace game
