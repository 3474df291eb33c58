/*
 * Runs a boss room from its construction to the opened stair. While the room is built, the boss is
 * picked out and other monsters are parked inactive; StartFight plays an entrance once, then
 * starts the base fight and releases them. During the fight, Update watches the boss's stage and
 * replaces an extra "interference" monster on each change. ClearFight ends it by showing the
 * stair, whose use StairGuard can bar. AlphaBossRoom adds a second door. Callbacks hold engine
 * references and test them, because they can run after the room or actor is gone.
 */
#include "game/dungeon/BossRoom.h"

#include <algorithm>
#include <utility>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/TriggerProxy.h"
#include "game/player/PlayerController.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/settings/LotterySetting.h"

namespace game {

namespace {

constexpr int32_t kAlphaSpecies = 39;  // fought to its own track

void SetMusic(AudioManager::BMG track) {
    if (AudioManager* music = AudioManager::instance()) music->SetBMG(track, 1.0f);
}

void Show(const engine::Ref<engine::Transform>& t, bool shown) {
    if (engine::Transform* node = t.get()) node->gameObject()->SetActive(shown);
}

// Replaces the whole local position, so y and z become 0 as well.
void Place(const engine::Ref<engine::Transform>& t, float x) {
    if (engine::Transform* node = t.get()) node->SetLocalPosition(engine::Vector3(x, 0.0f, 0.0f));
}

} // namespace

// --- the barred stair ---

void StairGuard::GuardStair() {
    // Set before the listener is added, so this first assignment is not passed to
    // OnForbiddenChanges.
    forbiddenStair.Attribute(true);
    forbiddenStair.onAttributeChanges.Add([this](bool to, bool fm) { OnForbiddenChanges(to, fm); });
    playerInForbiddenArea = false;
}

void StairGuard::OnForbiddenChanges(bool to, bool) {
    if (engine::GameObject* look = forbidden.get()) look->SetActive(to);
}

void StairGuard::WatchForbiddenAreas(const engine::Ref<FightRoom>& owner) {
    for (const engine::Ref<TriggerProxy>& area : forbiddenAreas) {
        TriggerProxy* proxy = area.get();
        if (!proxy) continue;
        // The guard is part of the room, so the owner reference vouches for the raw this pointer:
        // the handler does nothing once the room is gone.
        proxy->onEnter.Add([owner, this](engine::GameObject* obj) {
            if (owner) OnPlayerForbiddenTriggerEnter(obj);
        });
        proxy->onExit.Add([owner, this](engine::GameObject* obj) {
            if (owner) OnPlayerForbiddenTriggerExit(obj);
        });
    }
}

void StairGuard::OnPlayerForbiddenTriggerEnter(engine::GameObject* obj) {
    // Entering counts only until the stair is ready, but leaving always resets the flag, so it
    // can't stay set after the player has walked out.
    if (!readyToGo && FightRoom::IsPlayerObject(obj)) playerInForbiddenArea = true;
}

void StairGuard::OnPlayerForbiddenTriggerExit(engine::GameObject* obj) {
    if (FightRoom::IsPlayerObject(obj)) playerInForbiddenArea = false;
}

// Takes a raw pointer, so it must be started on the room that contains the guard, as ClearFight
// does.
engine::Routine StairGuard::PrepareStair(StairGuard* guard) {
    co_await engine::WaitForSeconds{BossRoom::PrepareStairTime};
    guard->readyToGo = true;
}

// --- build ---

void BossRoom::Awake() {
    FightRoom::Awake();
    GuardStair();
}

void BossRoom::InitRoom(RoomData data) {
    ListenToStair(stair.get(), &BossRoom::OnEnterDoor);
    WatchForbiddenAreas(engine::Ref<FightRoom>(this));
    GameManager* run = GameManager::instance();
    levelBoss = run ? run->GetLevelBoss() : nullptr;
    readyToGo = false;
    bossEntered = false;
    FightRoom::InitRoom(std::move(data));
    // Read after the base build, so a boss that SetupBoss took during it is known here.
    const Monster* b = boss.get();
    enableInterference = b != nullptr;
    if (b && levelBoss)
        for (const auto& off : levelBoss->disabledBosses)
            if (off && off->id == b->idx && (off->variantion < -1 || off->variantion == b->variation))
                enableInterference = false;
    HideStair();
}

engine::GameObject* BossRoom::CreateVoxelAt(Kind type, int32_t x, int32_t y, int32_t z, bool randomRotate,
                                            const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes) {
    if (type != Kind::Portal || z != 0) return FightRoom::CreateVoxelAt(type, x, y, z, randomRotate, themes);
    // The portal marks the stair's place: ground under it, the stair on it.
    engine::GameObject* cell = FightRoom::CreateVoxelAt(Kind::Ground, x, y, z, false, nullptr);
    if (!cell) return nullptr;
    const engine::Vector3 at = cell->transform()->position();
    for (engine::GameObject* moved : {stair.get(), ground.get()})
        if (moved) {
            // Only x and y follow the cell; each object keeps its own z and with it its depth.
            const engine::Vector3 own = moved->transform()->position();
            moved->transform()->SetPosition(engine::Vector3(at.x, at.y, own.z));
        }
    return cell;
}

void BossRoom::OnMonsterCreated(Monster* monster) {
    FightRoom::OnMonsterCreated(monster);
    const MonsterController* actor = monster ? monster->Controller() : nullptr;
    if (actor && actor->type == MonsterController::Type::Boss) {
        SetupBoss(monster);
        return;
    }
    if (!monster) return;
    // Parked monsters leave the room's fight and stay inactive, so they neither act nor count
    // until ReleaseParkedMonsters adds them back.
    monsters.emplace_back(monster);
    RemoveMonster(monster);
    monster->gameObject()->SetActive(false);
}

std::shared_ptr<RoomLotterySetting> BossRoom::GetLottery() { return OwnLotteryOr(&GameManager::GetCurrentBossRoomLottery); }

// --- the boss ---

MonsterController* BossRoom::Boss() const {
    const Monster* b = boss.get();
    return b ? b->Controller() : nullptr;
}

void BossRoom::SetupBoss(Monster* monster) {
    boss = monster;
    MonsterController* actor = monster ? monster->Controller() : nullptr;
    bossStage = nullptr;
    if (!actor) return;
    engine::Ref<BossRoom> self(this);
    const auto fallen = [self](Monster* dead) {
        if (BossRoom* r = self.get()) r->OnBossDeadOrSurrand(dead);
    };
    // Both events share one handler. If both fire, the second finds no interference left and does
    // nothing.
    actor->onDead.Add(fallen);
    actor->onSurrend.Add(fallen);
    engine::bt::BehaviorTree* tree = actor->behavior.get();
    const engine::bt::SharedVariable* stage = tree ? tree->GetVariable("Stage") : nullptr;
    // Kept only when the tree has an integer "Stage"; without one CurrentBossStage stays at 1 and
    // the stage never advances.
    if (stage && stage->As<int>()) bossStage = tree;
}

// Catches a boss that did not come through OnMonsterCreated as one, by searching the room's
// hostile monsters just before the fight.
void BossRoom::FindAndSetupBoss() {
    if (boss) return;
    for (const engine::Ref<Monster>& m : mons) {
        const MonsterController* actor = ActorOf(m.get());
        if (actor && actor->stand == MonsterController::Stand::Harm && actor->type == MonsterController::Type::Boss) {
            SetupBoss(m.get());
            return;
        }
    }
}

int32_t BossRoom::CurrentBossStage() const {
    const engine::bt::BehaviorTree* tree = bossStage.get();
    const int* stage = tree ? tree->GetVariableValue<int>("Stage") : nullptr;
    return stage ? *stage : 1;
}

void BossRoom::OnBossStageChanges() {
    // Forgotten before the kill: its death must not start a respawn.
    if (MonsterController* old = std::exchange(interference, nullptr).get()) old->Kill(nullptr);
    CreateInterference();
}

// Reached from a stage change in Update and from the respawn delay. The guards allow one
// interference at a time, and only while a hostile boss lives and the fight runs.
void BossRoom::CreateInterference() {
    const MonsterController* lead = Boss();
    if (!enableInterference || !fighting || !lead || !lead->Alive() || lead->stand != MonsterController::Stand::Harm ||
        interference)
        return;
    if (!levelBoss || levelBoss->interferenceSpawnTime.empty()) return;
    const auto& times = levelBoss->interferenceSpawnTime;
    const int32_t last = static_cast<int32_t>(times.size()) - 1;
    // Stages start at 1, and stages past the list use its last entry. With times 20 and 10, stage
    // 1 gives 20 and stage 3 gives 10. A negative time turns the interference off for that stage.
    const float spawnTime = times[static_cast<std::size_t>(std::clamp(CurrentBossStage() - 1, 0, last))];
    if (spawnTime < 0.0f) return;
    GameManager* run = GameManager::instance();
    Monster* made = MonsterGenerator::GenerateMonster(levelBoss->interference.shared(),
                                                      run && run->save ? run->save->totalFloor : 0,
                                                      run ? run->GetCurrentLevelSelectIdx() : 0, this, false, true);
    MonsterController* actor = made ? made->Controller() : nullptr;
    if (!actor) return;
    interference = actor;
    made->transform()->SetPosition(GetRandomValidPositionInWorldSpace());
    engine::Ref<BossRoom> self(this);
    engine::Ref<MonsterController> mine(actor);
    actor->onDead.Add([self, mine, spawnTime](Monster*) {
        BossRoom* r = self.get();
        // Only the current interference respawns. One that was killed on purpose has already been
        // forgotten, so its death ends here.
        if (!r || !mine || r->interference.get() != mine.get()) return;
        r->interference = nullptr;
        r->StartCoroutine(r->RespawnInterference(spawnTime));
    });
    // It can return many times in one fight, so its drops are removed before it joins the room.
    actor->ClearAllDrops();
    AddMonster(made);
}

engine::Routine BossRoom::RespawnInterference(float delay) {
    co_await engine::WaitForSeconds{delay};
    // The conditions are tested again after the delay, as the boss may have died or the fight
    // paused meanwhile.
    CreateInterference();
}

void BossRoom::OnBossDeadOrSurrand(Monster*) {
    // Cleared before the kill for the same reason as on a stage change: the death handler must not
    // schedule a respawn.
    if (MonsterController* old = std::exchange(interference, nullptr).get()) old->Kill(nullptr);
}

// --- the fight ---

void BossRoom::ReleaseParkedMonsters() {
    // Walks a copy, so the member list may change while monsters wake and join. StartFight calls
    // this after the base fight has started, because AddMonster makes monsters wait while the room
    // is not fighting.
    for (const engine::Ref<Monster>& parked : std::vector<engine::Ref<Monster>>(monsters))
        if (Monster* mon = parked.get()) {
            mon->gameObject()->SetActive(true);
            AddMonster(mon);
        }
    monsters.clear();
}

bool BossRoom::StartFight() {
    if (waitingPlayerEnter || cleared || fighting) return false;
    FindAndSetupBoss();
    MonsterController* lead = Boss();
    GameManager* run = GameManager::instance();
    if (!lead) {
        // Without a boss there is nothing to introduce: the room may be done
        // (and give its stair) as soon as its hostiles are gone.
        bossEntered = true;
        PlayLevelMusic();
        FightRoom::StartFight();
        ReleaseParkedMonsters();
        return true;
    }
    // This debug switch skips the entrance and leaves the music as it is.
    if (run && run->debug.kill) {
        bossEntered = true;
        FightRoom::StartFight();
        ReleaseParkedMonsters();
        return true;
    }
    // The entrance was already played, for example before a pause, so the fight resumes at once
    // with its music.
    if (bossEntered) {
        SetMusic(boss->idx == kAlphaSpecies ? AudioManager::BMG::AlphaFight : AudioManager::BMG::BossFight);
        FightRoom::StartFight();
        ReleaseParkedMonsters();
        return true;
    }
    bossEntered = true;
    SetMusic(AudioManager::BMG::None);
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(13, 1.0f, 1.0f);
    if (auto* hero = dynamic_cast<PlayerController*>(run ? run->player.get() : nullptr)) hero->EnterBossRoom();
    // Refuses further StartFight calls while the entrance plays; the done callback or PauseFight
    // lifts it.
    waitingPlayerEnter = true;
    // The boss is held in place during the entrance, and the earlier setting is restored
    // afterwards, so a boss that was fixed by design stays fixed.
    const bool wasFixed = lead->GetFixed();
    lead->SetFixed(true);
    lead->Wait();
    CameraController* camera = run ? run->camera.get() : nullptr;
    engine::Ref<BossRoom> self(this);
    auto roar = [self] {
        const BossRoom* r = self.get();
        const Monster* b = r ? r->boss.get() : nullptr;
        if (AudioManager* audio = AudioManager::instance(); audio && b) audio->PlayUIEffect(b->start.roar.shared());
    };
    auto done = [self, wasFixed] {
        // The camera may call this much later, so the room is looked up again instead of being
        // captured directly.
        BossRoom* r = self.get();
        if (!r) return;
        SetMusic(AudioManager::BMG::BossFight);
        r->FightRoom::StartFight();
        r->ReleaseParkedMonsters();
        r->waitingPlayerEnter = false;
        if (MonsterController* b = r->Boss()) b->SetFixed(wasFixed);
    };
    if (camera) {
        camera->PlayBossEnterAnimation(boss->start.name, boss->transform(), std::move(roar), std::move(done));
    } else {
        // Without a camera the fight starts within this call, and the roar is not played.
        done();
    }
    return true;
}

void BossRoom::PauseFight() {
    // Without this reset, a pause during the entrance would make the next StartFight refuse.
    waitingPlayerEnter = false;
    FightRoom::PauseFight();
}

// Before the entrance the other monsters are parked and not counted, so the base test alone could
// call the room done too early.
bool BossRoom::RoomIsDone() { return bossEntered && FightRoom::RoomIsDone(); }

void BossRoom::OnEnter() {
    FightRoom::OnEnter();
    // A room that has nothing left to fight is cleared on entry, since no further death would
    // trigger it.
    if (!cleared && RoomIsDone()) ClearFight();
}

void BossRoom::OnExit() {
    FightRoom::OnExit();
    readyToGo = true;
}

bool BossRoom::AddMonster(Monster* mon) {
    const bool added = FightRoom::AddMonster(mon);
    if (!added) return false;
    MonsterController* actor = mon->Controller();
    const GameManager* run = GameManager::instance();
    const MonsterController* player = run ? run->player.get() : nullptr;
    // Monsters that join before the fight are told to wait, except those summoned by the player.
    // When there is no player, the exception does not apply.
    if (actor && (!player || actor->Summoner() != player) && !fighting) actor->Wait();
    return true;
}

void BossRoom::ClearFight() {
    if (cleared) return;
    // Dropped before the base clears the fight, so from then on Boss() answers none and the stage
    // watch in Update stops.
    boss = nullptr;
    FightRoom::ClearFight();
    StartCoroutine(PrepareStair(this));
    DestroyAllWall(false, false);
    ShowStair();
}

void BossRoom::Update() {
    FightRoom::Update();
    if (boss && ready && fighting) {
        const int32_t stage = CurrentBossStage();
        // The first interference comes from here too, once the stage differs from the remembered
        // one. The new stage is stored after the change is handled, so each change is handled
        // once.
        if (prevBossStage != stage) {
            OnBossStageChanges();
            prevBossStage = stage;
        }
    }
    UpdateForbidden();
}

// --- the stair ---

void BossRoom::HideStair() {
    if (engine::GameObject* s = stair.get()) s->SetActive(false);
}

void BossRoom::ShowStair() {
    const GameManager* run = GameManager::instance();
    // Only the room at the run's target point gets a stair; other boss rooms are cleared without
    // one.
    if (!run || position != run->targetPoint) return;
    HideGroundCells(groundRowsToHide, groundColsToHide);
    for (const engine::Ref<engine::GameObject>& effectObject : effectsToHide)
        if (engine::GameObject* e = effectObject.get()) e->SetActive(false);
    engine::GameObject* s = stair.get();
    if (const RoomSetting::Guide* step = CurGuide(); s && step && step->goEffect) AddGoEffect(s->transform());
    if (s) s->SetActive(true);
}

void BossRoom::OnEnterDoor(engine::GameObject* obj) {
    // Touching the stair does nothing while it is barred, and objects other than the player are
    // ignored.
    if (forbiddenStair.Attribute() || !IsPlayerObject(obj)) return;
    if (GameManager* run = GameManager::instance()) run->NextFloor();
}

// --- the alpha boss room ---

void AlphaBossRoom::InitRoom(RoomData data) {
    const GameManager* run = GameManager::instance();
    const GameData::Save* save = run ? run->save.get() : nullptr;
    creationRealmPersist = save && save->creationRealmPersist;
    weaponAndDiseaseBossesAllKilled = save && save->weaponBossKilled && save->diseaseBossKilled;
    SetShowDoorToPullutedRoom(creationRealmPersist || weaponAndDiseaseBossesAllKilled);
    if (TriggerProxy* proxy = pollutedTrigger.get()) ListenToStair(proxy->gameObject(), &AlphaBossRoom::OnEnterPollutedDoor);
    BossRoom::InitRoom(std::move(data));
    // Done after the base InitRoom, so that entrances set up there are found. If several are
    // polluted ones, the last in this order is kept.
    for (const engine::Ref<RoomEntrance>* door : {&leftEntrance, &rightEntrance, &topEntrance, &downEntrance})
        if (auto* polluted = dynamic_cast<EntrancePolluted*>(door->get())) entrancePolluted = polluted;
}

void AlphaBossRoom::Update() {
    BossRoom::Update();
    // With either flag set, the second door stays as InitRoom showed it. Otherwise it follows the
    // polluted entrance and appears or vanishes with it.
    if (creationRealmPersist || weaponAndDiseaseBossesAllKilled) return;
    const EntrancePolluted* door = entrancePolluted.get();
    SetShowDoorToPullutedRoom(door && door->open());
}

void AlphaBossRoom::SetShowDoorToPullutedRoom(bool value) {
    // Update calls this each frame, so an unchanged value returns before scene objects are
    // touched.
    if (value == showDoorToPullutedRoom) return;
    showDoorToPullutedRoom = value;
    Show(exitDoor, true);
    Show(pollutedDoor, value);
    Show(pollutedForbidden, value);
    Show(exitForbidden, true);
    // One door stands in the middle at 0; with two, the exit moves to -10 and the polluted door
    // goes to 10.
    const float exitX = value ? -10.0f : 0.0f;
    Place(exitDoor, exitX);
    Place(exitForbidden, exitX);
    if (value) {
        Place(pollutedDoor, 10.0f);
        Place(pollutedForbidden, 10.0f);
    }
    if (engine::BoxCollider* box = exitTrigger.get()) {
        engine::Vector3 centre = box->center();
        // The trigger box moves with the exit door, or the player would leave through the spot
        // where the door used to be.
        centre.x = exitX;
        box->SetCenter(centre);
    }
}

void AlphaBossRoom::OnEnterPollutedDoor(engine::GameObject* obj) {
    // Both doors share one bar, so the polluted room is closed for as long as the stair is.
    if (forbiddenStair.Attribute() || !IsPlayerObject(obj)) return;
    if (GameManager* run = GameManager::instance()) run->EnterRoomOfType(GameManager::RoomType::Polluted);
}

ENGINE_REGISTER_COMPONENT(BossRoom)
ENGINE_REGISTER_COMPONENT(AlphaBossRoom)

} // namespace game
