#include "game/dungeon/FightRoom.h"

#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"

namespace game {

namespace {

bool FightsAllowed() {
    const GameManager* run = GameManager::instance();
    return !run || run->debug.fight;
}

} // namespace

void FightRoom::InitRoom(RoomData data) {
    InitGeneralRoom(data);
    Room::InitRoom(std::move(data));
}

void FightRoom::Update() {
    Room::Update();
    if (!ready || !active || !inActive) return;
    const bool hostile = HasHarmMonster();
    if (fighting) {
        if (hostile) return;
        if (!cleared && RoomIsDone()) {
            ClearFight();
        } else {
            PauseFight();
        }
        return;
    }
    if (hostile) {
        if (FightsAllowed()) StartFight();
    } else if (!cleared && RoomIsDone()) {
        ClearFight();
    }
}

bool FightRoom::RoomShouldOpen() {
    if (!Room::RoomShouldOpen()) return false;
    // Outside the tutorial the doors stay shut for the whole fight.
    return !fighting;
}

bool FightRoom::RoomIsDone() { return Room::RoomIsDone() && !HasHarmMonster(); }

void FightRoom::OnEnter() {
    Room::OnEnter();
    if (FightsAllowed()) StartFight();
}

void FightRoom::OnExit() {
    if (fighting) PauseFight();
    Room::OnExit();
}

bool FightRoom::AddMonster(Monster* mon) {
    if (!Room::AddMonster(mon)) return false;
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

bool FightRoom::StartFight() {
    if (!HasHarmMonster() || fighting) return false;
    fighting = true;
    ForEachActor([](MonsterController* actor) { actor->OnStartFight(); });
    return true;
}

void FightRoom::PauseFight() {
    if (!fighting) return;
    fighting = false;
    ForEachActor([](MonsterController* actor) { actor->OnPauseFight(); });
}

void FightRoom::ClearFight() {
    if (cleared) return;
    fighting = false;
    cleared = true;
    ForEachActor([](MonsterController* actor) { actor->OnClearFight(); });
    ClearRoom();
    SendEventToBehavior("OnClearFight");
}

bool FightRoom::HasHarmMonster() const {
    for (const engine::Ref<Monster>& mon : mons) {
        const MonsterController* actor = mon ? mon->Controller() : nullptr;
        if (actor && actor->stand == MonsterController::Stand::Harm) return true;
    }
    return false;
}

ENGINE_REGISTER_COMPONENT(FightRoom)

} // namespace game
