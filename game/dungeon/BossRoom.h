#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/common/DynamicAttribute.h"
#include "game/dungeon/FightRoom.h"
#include "game/settings/GameSetting.h"

namespace engine {
class BoxCollider;
class GameObject;
class Transform;
namespace bt {
class BehaviorTree;
}
} // namespace engine

namespace game {

class EntrancePolluted;
class Monster;
class MonsterController;
class TriggerProxy;

// The stair of a room that must be won first: barred until a delay after the
// clear has passed (or the player has left the room), and while the player
// stands in the barred area around it since before it was ready.
class StairGuard {
public:
    engine::Ref<engine::GameObject> forbidden;  // the barrier's look, shown exactly while barred
    bool readyToGo = false;
    bool playerInForbiddenArea = false;
    DynamicStatusAttribute forbiddenStair;
    // The trigger relays around the stair whose touches bar it.
    std::vector<engine::Ref<TriggerProxy>> forbiddenAreas;

    void OnForbiddenChanges(bool to, bool fm);
    void OnPlayerForbiddenTriggerEnter(engine::GameObject* obj);
    void OnPlayerForbiddenTriggerExit(engine::GameObject* obj);

protected:
    // Barred at creation, and the barrier's look follows the bar.
    void GuardStair();
    // Listens to the barred areas; owner is the room the guard is part of.
    void WatchForbiddenAreas(const engine::Ref<FightRoom>& owner);
    void UpdateForbidden() { forbiddenStair.Attribute(!readyToGo || playerInForbiddenArea); }
    // readyToGo after the delay, in game time; run by the room, so it ends with it.
    static engine::Routine PrepareStair(StairGuard* guard);
};

// The target room of a level's last floor: a cut-scene introduces the boss
// on the first entry while the other monsters wait hidden; during the fight
// an interference monster comes again and again at intervals by the boss's
// stage; once won, the walls fall and a stair leads on.
class BossRoom : public FightRoom, public StairGuard {
public:
    static inline float PrepareStairTime = 3.0f;

    std::vector<int32_t> groundRowsToHide;
    std::vector<int32_t> groundColsToHide;
    std::vector<engine::Ref<engine::GameObject>> effectsToHide;
    engine::Ref<Monster> boss;
    bool enableInterference = true;
    engine::Ref<MonsterController> interference;
    engine::Ref<engine::GameObject> stair;
    engine::Ref<engine::GameObject> ground;
    bool waitingPlayerEnter = false;
    bool bossEntered = false;
    std::vector<engine::Ref<Monster>> monsters;  // parked until the boss fight begins
    std::shared_ptr<GameSetting::Level::Boss> levelBoss;
    // The boss's tree when it declares an integer "Stage".
    engine::Ref<engine::bt::BehaviorTree> bossStage;
    int32_t prevBossStage = 0;

    template <class V>
    void Fields(V& v) {
        FightRoom::Fields(v);
        v("groundRowsToHide", groundRowsToHide);
        v("groundColsToHide", groundColsToHide);
        v("effectsToHide", effectsToHide);
        v("stair", stair);
        v("ground", ground);
        v("forbidden", forbidden);
        v("forbiddenAreas", forbiddenAreas);
    }

    void Awake() override;
    void Update() override;
    bool RoomIsDone() override;
    void InitRoom(RoomData data) override;
    engine::GameObject* CreateVoxelAt(Kind type, int32_t x, int32_t y, int32_t z, bool randomRotate = false,
                                      const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes = nullptr) override;
    void OnEnter() override;
    void OnExit() override;
    bool AddMonster(Monster* mon) override;
    std::shared_ptr<RoomLotterySetting> GetLottery() override;
    void OnMonsterCreated(Monster* monster) override;
    bool StartFight() override;
    void PauseFight() override;
    void ClearFight() override;
    virtual void ShowStair();

    // The boss's actor, or none.
    MonsterController* Boss() const;
    void HideStair();
    void SetupBoss(Monster* monster);
    void FindAndSetupBoss();
    void CreateInterference();
    int32_t CurrentBossStage() const;
    void OnBossStageChanges();
    void OnBossDeadOrSurrand(Monster* dead);
    void OnEnterDoor(engine::GameObject* obj);

private:
    void ReleaseParkedMonsters();
    engine::Routine RespawnInterference(float delay);
};

// A boss room with a second exit: a door to the floor's polluted room, shown
// when the run has earned it or while the room's polluted door is open.
class AlphaBossRoom : public BossRoom {
public:
    engine::Ref<engine::Transform> exitDoor, pollutedDoor, exitForbidden, pollutedForbidden;
    engine::Ref<engine::BoxCollider> exitTrigger;
    bool creationRealmPersist = false;
    bool weaponAndDiseaseBossesAllKilled = false;
    engine::Ref<EntrancePolluted> entrancePolluted;
    // The relay on the polluted exit.
    engine::Ref<TriggerProxy> pollutedTrigger;

    template <class V>
    void Fields(V& v) {
        BossRoom::Fields(v);
        v("exitDoor", exitDoor);
        v("pollutedDoor", pollutedDoor);
        v("exitForbidden", exitForbidden);
        v("pollutedForbidden", pollutedForbidden);
        v("exitTrigger", exitTrigger);
        v("pollutedTrigger", pollutedTrigger);
    }

    void InitRoom(RoomData data) override;
    void Update() override;
    bool showDoorToPullutedRoom = false;

    bool ShowDoorToPullutedRoom() const { return showDoorToPullutedRoom; }
    void SetShowDoorToPullutedRoom(bool value);
    void OnEnterPollutedDoor(engine::GameObject* obj);
};

} // namespace game
