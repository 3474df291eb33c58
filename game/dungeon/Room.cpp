/*
 * Runs a room during play. Until the build is ready, Update only drains the build queue; after
 * that it compares active with inActive to run the enter and exit steps, and between them opens or
 * shuts the doors as keys and the guide step demand. Monsters join and leave through one list,
 * kept in step with their parent, their actor and the roster, and a death removes the monster
 * before the others hear of it. Rewards stay parked until ClearRoom moves them into that list.
 */
#include "game/dungeon/Room.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/dungeon/Wall.h"
#include "game/run/GameManager.h"
#include "game/settings/SkillSetting.h"

namespace game {

MonsterController* Room::ActorOf(Monster* mon) { return mon ? mon->Controller() : nullptr; }

void Room::Awake() {
    staticWalls.clear();
    // A room without a generator simply has no static walls, so the lookup used here is the one
    // that logs no error.
    if (RoomGenerator* g = GetGeneratorQuietly())
        for (Wall* w : g->gameObject()->GetComponentsInChildren<Wall>(true)) staticWalls.emplace_back(w);
}

void Room::Start() { game = GameManager::instance(); }

void Room::OnEnable() {
    guideListener_ = onGuideTrigger.Add([this](Trigger t) { OnGuideTrigger(t); });
}

void Room::OnDisable() { onGuideTrigger.Remove(guideListener_); }

void Room::Update() {
    // The drain serves the rooms in their request order, not just this one, and this room's enter
    // step comes no earlier than its next Update.
    if (!ready) {
        DrainBuildQueue();
        return;
    }
    if (inActive) {
        // The doors are moved only when the answer disagrees with inLocked, not on each frame.
        const bool open = RoomShouldOpen();
        if (open && inLocked) {
            OpenEntrance();
            inLocked = false;
        } else if (!open && !inLocked) {
            CloseEntrance();
            inLocked = true;
        }
        // Leaving overrides the lock: the doors end open even if they were shut a moment earlier
        // in this same call.
        if (!active) {
            OnExit();
            inActive = false;
            OpenEntrance();
            inLocked = false;
        }
        return;
    }
    if (active) {
        // Set before OnEnter, so a monster added during the enter step is woken by AddMonster.
        inActive = true;
        OnEnter();
    }
}

// --- doors ---

bool Room::HasKeyInRoom() const {
    // A key counts while its neutral holder has not used the skill tagged "Key"; a single such
    // actor keeps the room shut.
    for (const engine::Ref<Monster>& m : mons) {
        MonsterController* actor = ActorOf(m.get());
        if (!actor || actor->stand != MonsterController::Stand::Neutral || !actor->skill.skill) continue;
        const auto& tags = actor->skill.skill->tags;
        if (std::find(tags.begin(), tags.end(), "Key") != tags.end() && !actor->SkillUsed()) return true;
    }
    return false;
}

bool Room::LockedByCurGuide() const {
    const RoomSetting::Guide* step = CurGuide();
    return step && step->lockRoom;
}

bool Room::RoomShouldOpen() { return !HasKeyInRoom() && !LockedByCurGuide(); }

bool Room::RoomIsDone() { return !HasKeyInRoom(); }

void Room::OpenEntrance() {
    for (RoomEntrance* door : {leftEntrance.get(), rightEntrance.get(), topEntrance.get(), downEntrance.get()})
        if (door) door->AutoOpen();
}

void Room::CloseEntrance() {
    for (RoomEntrance* door : {leftEntrance.get(), topEntrance.get(), rightEntrance.get(), downEntrance.get()})
        if (door) door->SetOpen(false);
}

void Room::OnEnter() {
    GameManager* run = GameManager::instance();
    if (!run || !run->debug.discover) gameObject()->SetActive(true);
    ForEachActor([](MonsterController* actor) { actor->OnActive(); });
    for (RoomEntrance* door : {leftEntrance.get(), rightEntrance.get(), topEntrance.get(), downEntrance.get()})
        if (door) door->OnActive();
    if (run && run->save && run->save->mode != 0) LotteryWalls();
    UpdateWallEyes();
    LoadGuide();
}

void Room::OnExit() {
    ForEachActor([](MonsterController* actor) { actor->OnDisactive(); });
    for (RoomEntrance* door : {leftEntrance.get(), rightEntrance.get(), topEntrance.get(), downEntrance.get()})
        if (door) door->OnDisactive();
    GameManager* run = GameManager::instance();
    if (!run || !run->debug.discover) gameObject()->SetActive(false);
}

// --- monster list ---

bool Room::HasMonster(const Monster* mon) const {
    return mon && std::any_of(mons.begin(), mons.end(), [mon](const engine::Ref<Monster>& m) { return m.get() == mon; });
}

std::vector<Monster*> Room::FindMonster(const std::function<bool(Monster*)>& match) const {
    std::vector<Monster*> found;
    for (const engine::Ref<Monster>& m : mons)
        if (Monster* mon = m.get(); mon && match(mon)) found.push_back(mon);
    return found;
}

bool Room::AddMonster(Monster* mon) {
    if (!mon || HasMonster(mon)) return false;
    mon->transform()->SetParent(transform(), true);
    MonsterController* actor = mon->Controller();
    if (actor) {
        actor->room = this;
        // The listener reaches the room through a reference and checks it, so a death that comes
        // after the room is gone is ignored.
        engine::Ref<Room> self(this);
        actor->didDead.Add([self](Monster* dead) {
            if (Room* r = self.get()) r->DidMonsterDead(dead);
        });
        if (ready && inActive) {
            actor->OnActive();
            actor->OnAppear();
        }
    }
    // Listed before the summons are visited: a summon that leads back to this monster is turned
    // away by HasMonster, which ends the recursion.
    mons.emplace_back(mon);
    roster_.MarkChanged();
    if (actor)
        for (const engine::Ref<Monster>& summon : std::vector<engine::Ref<Monster>>(actor->summons))
            if (summon) AddMonster(summon.get());
    return true;
}

void Room::ParentUnderRun(Monster* mon) {
    GameManager* run = GameManager::instance();
    mon->transform()->SetParent(run ? run->transform() : nullptr, true);
}

bool Room::RemoveMonster(Monster* mon) {
    if (!HasMonster(mon)) return false;
    // Empty references are swept out along with the monster.
    std::erase_if(mons, [mon](const engine::Ref<Monster>& m) { return !m || m.get() == mon; });
    roster_.MarkChanged();
    ParentUnderRun(mon);
    MonsterController* actor = mon->Controller();
    // An actor already claimed by another room keeps that room.
    if (actor && actor->room.get() == this) actor->room = nullptr;
    if (inActive && actor) actor->OnDisactive();
    if (actor)
        for (const engine::Ref<Monster>& summon : std::vector<engine::Ref<Monster>>(actor->summons))
            if (summon) RemoveMonster(summon.get());
    return true;
}

bool Room::ReplaceMonster(Monster* fm, Monster* to) {
    if (!to || HasMonster(to)) return false;
    // Both models must share one controller, so its room and death listener carry over and neither
    // OnActive nor OnDisactive is called.
    if (!fm || fm->Controller() != to->Controller() || !HasMonster(fm)) return false;
    std::erase_if(mons, [fm](const engine::Ref<Monster>& m) { return !m || m.get() == fm; });
    ParentUnderRun(fm);
    to->transform()->SetParent(transform(), true);
    mons.emplace_back(to);
    roster_.MarkChanged();
    return true;
}

void Room::DidMonsterDead(Monster* mon) {
    // False means the monster had already left the list, so its death is not announced here.
    if (!RemoveMonster(mon)) return;
    SendEventToBehavior("OnOtherDead", mon->Controller(), false);
}

void Room::SendEventToBehavior(const std::string& name, MonsterController* sender, bool opposite) {
    // Indexing with a fresh size check lets a handler add members without breaking the loop.
    for (size_t i = 0; i < mons.size(); ++i) {
        MonsterController* actor = ActorOf(mons[i].get());
        if (!actor || !sender || sender->IsOpposite(actor) != opposite) continue;
        actor->SendEventToBehavior(name, static_cast<engine::Object*>(sender));
    }
}

void Room::SendEventToBehavior(const std::string& name) {
    for (size_t i = 0; i < mons.size(); ++i)
        if (MonsterController* actor = ActorOf(mons[i].get())) actor->SendEventToBehavior(name);
}

void Room::WaitMonsters() {
    ForEachActor([](MonsterController* actor) { actor->Wait(); });
}

void Room::AutoMonsters() {
    ForEachActor([](MonsterController* actor) { actor->Auto(); });
}

void Room::ClearRoom() {
    for (const engine::Ref<Monster>& reward : std::vector<engine::Ref<Monster>>(rewards)) {
        Monster* mon = reward.get();
        if (!mon) continue;
        // Saved before waking and reparenting and written back after, so the reward appears at the
        // spot where it was parked.
        const engine::Vector3 local = mon->transform()->localPosition();
        mon->gameObject()->SetActive(true);
        AddMonster(mon);
        mon->transform()->SetLocalPosition(local);
    }
    rewards.clear();
    // game is filled in by Start, so a room cleared before that falls back to the instance.
    if (GameManager* run = game.get() ? game.get() : GameManager::instance()) run->RoomDidClear(this);
}

ENGINE_REGISTER_COMPONENT(Room)

} // namespace game
