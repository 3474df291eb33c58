/*
 * Runs a room's fight on two flags, fighting and cleared. Update polls for hostile bodies and
 * starts, pauses or clears the fight, while OnEnter and OnExit start and pause it at once. Each of
 * these changes is passed on to the room's actors, and pausing or clearing also brings the level
 * music back. The remaining functions are helpers for room kinds: lottery choice, a seeded
 * vanishing roll, the stair's relay and ground hiding.
 */
#include "game/dungeon/FightRoom.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SeededRandom.h"
#include "engine/io/Instantiate.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {

// With no GameManager fights are allowed. StartFight does not ask this itself; its callers here
// do.
bool FightsAllowed() {
    const GameManager* run = GameManager::instance();
    return !run || run->debug.fight;
}

} // namespace

void FightRoom::InitRoom(RoomData data) {
    // Passed without a move because the next call still needs data.
    InitGeneralRoom(data);
    Room::InitRoom(std::move(data));
}

void FightRoom::Update() {
    Room::Update();
    if (!ready || !active || !inActive) return;
    const bool hostile = HasHarmMonster();
    if (fighting) {
        if (hostile) return;
        // If the hostiles are gone but something else holds the room, the fight pauses here and a
        // later tick clears it through the last branch, where fighting is already false.
        if (!cleared && RoomIsDone()) {
            ClearFight();
        } else {
            PauseFight();
        }
        return;
    }
    // Hostiles that appear after entry start the fight here, even in a cleared room; once they are
    // gone such a fight ends in PauseFight, as cleared stays set.
    if (hostile) {
        if (FightsAllowed()) StartFight();
    } else if (!cleared && RoomIsDone()) {
        ClearFight();
    }
}

bool FightRoom::RoomShouldOpen() {
    if (!Room::RoomShouldOpen()) return false;
    // Outside the tutorial the doors stay shut for the whole fight; a
    // tutorial step that does not lock the room leaves them open.
    return !fighting || CurGuide() != nullptr;
}

bool FightRoom::RoomIsDone() { return Room::RoomIsDone() && !HasHarmMonster(); }

void FightRoom::OnEnter() {
    Room::OnEnter();
    if (FightsAllowed()) StartFight();
}

void FightRoom::OnExit() {
    // Update does nothing once inActive is false, so leaving must pause the fight here.
    if (fighting) PauseFight();
    Room::OnExit();
}

bool FightRoom::AddMonster(Monster* mon) {
    if (!Room::AddMonster(mon)) return false;
    // A late arrival missed the call StartFight made to the actors, so it is told here; the battle
    // check avoids telling it twice.
    if (inActive && fighting)
        if (MonsterController* actor = mon->Controller(); actor && !actor->battle) actor->OnStartFight();
    return true;
}

bool FightRoom::RemoveMonster(Monster* mon) {
    if (!Room::RemoveMonster(mon)) return false;
    if (inActive && fighting)
        if (MonsterController* actor = mon->Controller()) actor->OnPauseFight();
    return true;
}

std::shared_ptr<RoomLotterySetting> FightRoom::GetLottery() { return OwnLotteryOr(&GameManager::GetCurrentRoomLottery); }

std::shared_ptr<RoomLotterySetting> FightRoom::OwnLotteryOr(FloorLottery floor) const {
    if (lottery) return lottery.shared();
    GameManager* run = GameManager::instance();
    return run ? (run->*floor)() : nullptr;
}

std::shared_ptr<RoomLotterySetting> FightRoom::OwnLotteryOr(DrawnFloorLottery floor) const {
    if (lottery) return lottery.shared();
    GameManager* run = GameManager::instance();
    return run ? (run->*floor)() : nullptr;
}

TriggerProxy* FightRoom::StairProxy(engine::GameObject* stair) {
    return stair ? stair->GetComponent<TriggerProxy>() : nullptr;
}

bool FightRoom::StartFight() {
    if (!HasHarmMonster() || fighting) return false;
    // Set before the actors are told, so code reached from OnStartFight already sees a running
    // fight.
    fighting = true;
    ForEachActor([](MonsterController* actor) { actor->OnStartFight(); });
    return true;
}

void FightRoom::PauseFight() {
    if (!fighting) return;
    fighting = false;
    ForEachActor([](MonsterController* actor) { actor->OnPauseFight(); });
    PlayLevelMusic();
}

void FightRoom::ClearFight() {
    if (cleared) return;
    fighting = false;
    // Set before the callbacks, so a nested ClearFight returns at once.
    cleared = true;
    ForEachActor([](MonsterController* actor) { actor->OnClearFight(); });
    ClearRoom();
    SendEventToBehavior("OnClearFight");
    PlayLevelMusic();
}

bool FightRoom::HasHarmMonster() const {
    for (const engine::Ref<Monster>& mon : mons) {
        const MonsterController* actor = mon ? mon->Controller() : nullptr;
        if (actor && actor->stand == MonsterController::Stand::Harm) return true;
    }
    return false;
}

void FightRoom::PlayLevelMusic() {
    AudioManager* music = AudioManager::instance();
    if (!music) return;
    const GameManager* run = GameManager::instance();
    using BMG = AudioManager::BMG;
    BMG track = BMG::Menu;
    // No save, or a level outside 1 to 4, keeps the Menu track.
    switch (run && run->save ? run->save->curLevel : 0) {
    case 1: track = BMG::Scene1; break;
    case 2: track = BMG::Scene2; break;
    case 3: track = BMG::Scene3; break;
    case 4: track = BMG::Scene4; break;
    default: break;
    }
    music->SetBMG(track, 1.0f);
}

bool FightRoom::IsPlayerObject(const engine::GameObject* obj) {
    const GameManager* run = GameManager::instance();
    const MonsterController* player = run ? run->player.get() : nullptr;
    const Monster* body = player ? player->Monster() : nullptr;
    return obj && body && body->gameObject() == obj;
}

// The Ref is held by value across the wait and looked up again afterwards, since the actor may be
// gone by then.
engine::Routine FightRoom::TraderDisappear(float delay, engine::Ref<MonsterController> monster) {
    co_await engine::WaitForSeconds{delay};
    if (MonsterController* actor = monster.get()) actor->Disappear();
}

int32_t FightRoom::DrawVanishing(const char* tag, std::size_t count, std::size_t minCount) {
    GameManager* run = GameManager::instance();
    MonsterController* player = run ? run->player.get() : nullptr;
    // These exits draw nothing from the seeded generator, so its sequence moves on only for a
    // player with the tag and enough candidates. The count of 0 is tested apart because minCount
    // may be 0 too.
    if (count < minCount || count == 0 || !player || !player->HasAbilityTag(tag)) return -1;
    const std::shared_ptr<engine::SeededRandom> random = run->GetCurrentRandom();
    if (!random) return -1;
    // A tag value of 300 passes draws 0 to 299; only then is a second number drawn to pick the
    // candidate.
    if (random->Next(0, 1000) >= player->GetAbilityTag(tag)) return -1;
    return random->Next(0, static_cast<int32_t>(count));
}

void FightRoom::Vanish(MonsterController* actor) {
    if (actor) actor->StartCoroutine(TraderDisappear(1.0f, engine::Ref<MonsterController>(actor)));
}

void FightRoom::AddGoEffect(engine::Transform* parent) {
    const auto setting = GameSetting::instance();
    if (!parent || !setting || !setting->specialEffects.guideEntranceEffect) return;
    if (engine::GameObject* go = engine::Instantiate(setting->specialEffects.guideEntranceEffect, parent, false))
        go->name = "GoGoGo";
}

void FightRoom::HideGroundCells(const std::vector<int32_t>& rows, const std::vector<int32_t>& cols) {
    const auto setting = GameSetting::instance();
    if (!setting) return;
    // Halves stay fractional and the sum is floored: with a width of 11, offset 0 gives cell 5 and
    // offset -6 gives -1, where a plain cast would give 0. Values in rows shift the first
    // coordinate, those in cols the second.
    const float halfW = static_cast<float>(setting->roomWidth) * 0.5f;
    const float halfH = static_cast<float>(setting->roomHeight) * 0.5f;
    for (const int32_t dx : rows)
        for (const int32_t dy : cols)
            HideGroundAt(static_cast<int32_t>(std::floor(halfW + static_cast<float>(dx))),
                         static_cast<int32_t>(std::floor(halfH + static_cast<float>(dy))));
}

ENGINE_REGISTER_COMPONENT(FightRoom)

} // namespace game
