#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/dungeon/BossRoom.h"
#include "game/dungeon/FightRoom.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class GameObject;
} // namespace engine

namespace game {

class Monster;
class MonsterController;

// The room beside the floor's target behind polluted doors. It must be
// fought; its stair then leaves the floor and lets the run go on past the
// usual last floor.
class PollutedRoom : public FightRoom, public StairGuard {
public:
    engine::Ref<engine::GameObject> stair;
    AudioClipRef discoverClip;
    bool fighted = false;

    template <class V>
    void Fields(V& v) {
        FightRoom::Fields(v);
        v("stair", stair);
        v("forbidden", forbidden);
        v("discoverClip", discoverClip);
        v("forbiddenAreas", forbiddenAreas);
    }

    void Awake() override;
    void Update() override;
    bool RoomIsDone() override;
    void InitRoom(RoomData data) override;
    Kind TypeOfEntranceOfNeighbors() override { return Kind::EntrancePolluted; }
    RoomEntrance* CreateEntranceAt(Kind type, const engine::Vector3Int& cell) override;
    void OnExit() override;
    std::shared_ptr<RoomLotterySetting> GetLottery() override;
    bool RoomShouldDiscoverWhenEnterNeighbors() override { return true; }
    bool StartFight() override;
    void ClearFight() override;

private:
    void OnStairEnter(engine::GameObject* obj);
};

// A room of neutral options: using one option's skill (learning an ability,
// or a monster joining the team) makes the other options of its group
// vanish. It is done only once something was chosen.
class GrowRoom : public FightRoom {
public:
    bool selected = false;
    std::vector<engine::Ref<Monster>> monsters;      // options that teach an ability
    std::vector<engine::Ref<Monster>> clearRewards;  // options that join the team
    bool traderDisappeared = false;

    bool RoomIsDone() override;
    void OnEnter() override;
    bool RefreshCurrentRoomNeuturalMonsters(MonsterController* except) override;
    std::shared_ptr<RoomLotterySetting> GetLottery() override;
    void OnMonsterCreated(Monster* monster) override;
    void OnClearRewardCreated(Monster* monster) override;

    void OnSelectMonster();
    void OnSelectClearReward();

private:
    // Files the option in its group; inGuide is the group of a tutorial step.
    void Sort(Monster* monster, bool guideGroupB);
    void Select(std::vector<engine::Ref<Monster>>& group);
};

// A room of traders selling skills; one may be on sale at half its trade.
class ShopRoom : public FightRoom {
public:
    static constexpr std::array<int32_t, 3> PromotionProbability{1000, 300, 100};  // per mille, by level

    bool traderDisappeared = false;
    std::vector<engine::Ref<MonsterController>> traders;

    void InitRoom(RoomData data) override;
    void OnEnter() override;
    std::shared_ptr<RoomLotterySetting> GetLottery() override;
    void OnMonsterCreated(Monster* monster) override;
};

} // namespace game
