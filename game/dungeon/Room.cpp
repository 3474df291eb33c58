#include "game/dungeon/Room.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"

namespace game {

MonsterController* Room::ActorOf(Monster* mon) { return mon ? mon->Controller() : nullptr; }

bool Room::HasMonster(const Monster* mon) const {
    return mon && std::any_of(mons.begin(), mons.end(),
                              [mon](const engine::Ref<Monster>& m) { return m.get() == mon; });
}

void Room::Update() {
    if (inActive) {
        const bool open = RoomShouldOpen();
        // Doors follow the lock state; the door components join with the terrain.
        if (open && inLocked) {
            inLocked = false;
        } else if (!open && !inLocked) {
            inLocked = true;
        }
        if (!active) {
            OnExit();
            inActive = false;
            inLocked = false;
        }
        return;
    }
    if (active) {
        inActive = true;
        OnEnter();
    }
}

bool Room::RoomShouldOpen() { return true; }

bool Room::RoomIsDone() { return true; }

void Room::OnEnter() {
    GameManager* run = GameManager::instance();
    if (!run || !run->debug.discover) gameObject()->SetActive(true);
    ForEachActor([](MonsterController* actor) { actor->OnActive(); });
}

void Room::OnExit() {
    ForEachActor([](MonsterController* actor) { actor->OnDisactive(); });
    GameManager* run = GameManager::instance();
    if (!run || !run->debug.discover) gameObject()->SetActive(false);
}

bool Room::AddMonster(Monster* mon) {
    if (!mon || HasMonster(mon)) return false;
    mon->transform()->SetParent(transform(), true);
    MonsterController* actor = mon->Controller();
    if (actor) {
        actor->room = this;
        engine::Ref<Room> self(this);
        actor->didDead.Add([self](Monster* dead) {
            if (Room* room = self.get()) room->OnMonsterDead(dead);
        });
        if (ready && inActive) {
            actor->OnActive();
            actor->OnAppear();
        }
    }
    mons.emplace_back(mon);
    if (actor)
        for (const engine::Ref<Monster>& summon : std::vector<engine::Ref<Monster>>(actor->summons))
            if (summon) AddMonster(summon.get());
    return true;
}

void Room::SendEventToBehavior(const std::string& name, MonsterController* sender, bool opposite) {
    for (size_t i = 0; i < mons.size(); ++i) {
        MonsterController* actor = mons[i] ? mons[i]->Controller() : nullptr;
        if (!actor || !sender || sender->IsOpposite(actor) != opposite) continue;
        actor->SendEventToBehavior(name, static_cast<engine::Object*>(sender));
    }
}

void Room::SendEventToBehavior(const std::string& name) {
    for (size_t i = 0; i < mons.size(); ++i)
        if (MonsterController* actor = mons[i] ? mons[i]->Controller() : nullptr) actor->SendEventToBehavior(name);
}

void Room::ClearRoom() {
    if (GameManager* run = GameManager::instance()) run->RoomDidClear(this);
}

void Room::OnMonsterDead(Monster* mon) {
    if (!RemoveMonster(mon)) return;
    SendEventToBehavior("OnOtherDead", mon->Controller(), false);
}

void Room::ParentUnderRun(Monster* mon) {
    GameManager* run = GameManager::instance();
    mon->transform()->SetParent(run ? run->transform() : nullptr, true);
}

bool Room::RemoveMonster(Monster* mon) {
    if (!HasMonster(mon)) return false;
    std::erase_if(mons, [mon](const engine::Ref<Monster>& m) { return !m || m.get() == mon; });
    ParentUnderRun(mon);
    if (MonsterController* actor = mon->Controller())
        if (actor->room.get() == this) actor->room = nullptr;
    MonsterController* actor = mon->Controller();
    if (inActive && actor) actor->OnDisactive();
    if (actor)
        for (const engine::Ref<Monster>& summon : std::vector<engine::Ref<Monster>>(actor->summons))
            if (summon) RemoveMonster(summon.get());
    return true;
}

bool Room::ReplaceMonster(Monster* old, Monster* replacement) {
    if (!replacement || HasMonster(replacement)) return false;
    if (!old || !HasMonster(old)) return false;
    if (old->Controller() != replacement->Controller()) return false;
    std::erase_if(mons, [old](const engine::Ref<Monster>& m) { return !m || m.get() == old; });
    ParentUnderRun(old);
    replacement->transform()->SetParent(transform(), true);
    mons.emplace_back(replacement);
    return true;
}

std::vector<MonsterController*> Room::GetOppositeMonsters(const MonsterController* target, float distance,
                                                         bool includeStealthing) const {
    std::vector<MonsterController*> found;
    GetOppositeMonsters(target, distance, includeStealthing, found);
    return found;
}

void Room::GetOppositeMonsters(const MonsterController* target, float distance, bool includeStealthing,
                               std::vector<MonsterController*>& found) const {
    found.clear();
    if (!target) return;
    const engine::Vector3 from = target->transform()->position();
    for (const engine::Ref<Monster>& ref : mons) {
        MonsterController* actor = ref ? ref->Controller() : nullptr;
        if (!actor || actor->HP <= 0 || actor->stand == MonsterController::Stand::Neutral) continue;
        if (!target->IsOpposite(actor) || (!includeStealthing && actor->stealth.Attribute())) continue;
        if (engine::Vector3::Distance(actor->transform()->position(), from) > distance) continue;
        found.push_back(actor);
    }
}

Monster* Room::GetNearestOppositeMonster(const engine::Vector3& position, const Monster* target,
                                         bool includeIgnoreBullet, float distance) const {
    const MonsterController* self = target ? target->Controller() : nullptr;
    if (!self) return nullptr;
    Monster* best = nullptr;
    float bestDistance = distance;
    for (const engine::Ref<Monster>& ref : mons) {
        Monster* mon = ref.get();
        MonsterController* actor = mon ? mon->Controller() : nullptr;
        if (!actor || actor->HP <= 0 || !self->IsOpposite(actor)) continue;
        if (actor->stand == MonsterController::Stand::Neutral || actor->stealth.Attribute()) continue;
        if (mon->persist.Attribute()) continue;
        if (!includeIgnoreBullet && mon->ignoreBullet.Attribute()) continue;
        const float d = (mon->transform()->position() - position).sqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = mon;
        }
    }
    return best;
}

ENGINE_REGISTER_COMPONENT(Room)

} // namespace game
