#include "game/dungeon/Room.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"

namespace game {

bool Room::HasMonster(const Monster* mon) const {
    return mon && std::any_of(mons.begin(), mons.end(),
                              [mon](const engine::Ref<Monster>& m) { return m.get() == mon; });
}

bool Room::AddMonster(Monster* mon) {
    if (!mon || HasMonster(mon)) return false;
    mon->transform()->SetParent(transform(), true);
    if (MonsterController* actor = mon->Controller()) {
        actor->room = this;
        engine::Ref<Room> self(this);
        actor->didDead.Add([self](Monster* dead) {
            if (Room* room = self.get()) room->OnMonsterDead(dead);
        });
    }
    mons.emplace_back(mon);
    return true;
}

void Room::OnMonsterDead(Monster* mon) {
    if (!HasMonster(mon)) return;
    std::erase_if(mons, [mon](const engine::Ref<Monster>& m) { return !m || m.get() == mon; });
    MonsterController* dead = mon->Controller();
    for (const engine::Ref<Monster>& other : mons) {
        MonsterController* actor = other ? other->Controller() : nullptr;
        if (actor && dead && !actor->IsOpposite(dead)) actor->SendEventToBehavior("OnOtherDead");
    }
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
    if (gameObject()->activeInHierarchy()) mon->gameObject()->SetActive(false);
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
