/*
 * Damages monsters and voxels that touch the area's trigger colliders, with strength and pace
 * taken from the owning MainBullet. A struck object is remembered and ignored until a timer
 * forgets it, which turns continuous contact into periodic hits. The memory is the area's own list
 * or, when an AreaTargetGroup sits on the same object, a static list shared by every group of that
 * name. Trigger callbacks lead to DamageObject, which checks the memory, deals the hit and then
 * records it.
 */
#include "game/projectiles/AreaBullet.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "game/settings/SkillSetting.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/Monster.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/Voxel.h"
#include "game/projectiles/MainBullet.h"
#include "game/projectiles/ShotContacts.h"
#include "game/run/GameManager.h"

namespace game {

namespace {

// Runs on the run controller, so it outlives the area that started it.
engine::Routine ForgetInGroup(std::string group, engine::Ref<engine::GameObject> object, float seconds) {
    // The list is looked up again after the wait because ClearAll may have emptied the map
    // meanwhile. The name is held by value, so it does not depend on the group still existing.
    co_await engine::WaitForSeconds{seconds};
    auto& map = AreaTargetGroup::targetMap();
    const auto it = map.find(group);
    if (it != map.end()) ForgetTarget(it->second, object);
}

} // namespace

// --- the shared group ---

std::map<std::string, ShotTargets>& AreaTargetGroup::targetMap() {
    static std::map<std::string, ShotTargets> map;
    return map;
}

void AreaTargetGroup::ClearAll() { targetMap().clear(); }

bool AreaTargetGroup::ContainsTarget(const engine::GameObject* object) const {
    const auto& map = targetMap();
    // Uses find because indexing would add an empty list for each name merely asked about.
    const auto it = map.find(groupName);
    return it != map.end() && HoldsTarget(it->second, object);
}

void AreaTargetGroup::InsertTarget(engine::GameObject* object, float speed) {
    ShotTargets& list = targetMap()[groupName];
    list.emplace_back(object);
    // Without a run controller no timer starts, and the entry stays until ClearAll.
    if (GameManager* const gm = GameManager::instance())
        gm->StartCoroutine(ForgetInGroup(groupName, engine::Ref<engine::GameObject>(object),
                                         clearInterval / (speed != 0.0f ? speed : 1.0f)));
}

// --- the area ---

void AreaBullet::Awake() {
    targetGroup = gameObject()->GetComponent<AreaTargetGroup>();
    // Recorded before Update can move the area, so that OnEnable can put it back at its authored
    // place under its parent.
    originPosition = transform()->localPosition();
    colliders.clear();
    for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>()) {
        c->SetIsTrigger(true);
        colliders.emplace_back(c);
    }
}

void AreaBullet::OnEnable() { transform()->SetLocalPosition(originPosition); }

// Only the area's own list is dropped; targets remembered by a shared group stay blocked until
// their timers end.
void AreaBullet::OnDisable() { targets.clear(); }

// Homing is active only with a positive follow and an owning bullet. The nearest opponent is
// chosen anew each frame, so the area can change targets on the way.
void AreaBullet::Update() {
    MainBullet* const m = main.get();
    if (follow <= 0.0f || !m) return;
    const GameManager* const gm = GameManager::instance();
    const Room* const room = gm ? gm->CurrentRoom() : nullptr;
    if (!room) return;
    const engine::Vector3 here = transform()->position();
    const Monster* const target = room->GetNearestOppositeMonster(here, m->src.get(), false);
    if (!target) return;
    const engine::Vector3 t = target->transform()->position();
    // Depth is left out of the direction, so the area keeps its own z. With follow 0.5, speed 8
    // and a 0.02 s frame it moves 0.08 units.
    const engine::Vector3 d = engine::Vector3(t.x - here.x, t.y - here.y, 0.0f).normalized();
    transform()->SetPosition(here + d * (follow * m->speed * engine::Time::deltaTime()));
}

bool AreaBullet::ContainsTarget(const engine::GameObject* object) const {
    if (const AreaTargetGroup* const group = targetGroup.get()) return group->ContainsTarget(object);
    return HoldsTarget(targets, object);
}

// A faster bullet forgets sooner and so hits more often: an interval of 0.5 s at speed 2 becomes
// 0.25 s. Speed 0 or a missing bullet counts as 1. A group uses its own clearInterval instead of
// this area's interval.
void AreaBullet::InsertTarget(engine::GameObject* object, float) {
    MainBullet* const m = main.get();
    const float speed = m && m->speed != 0.0f ? m->speed : 1.0f;
    if (AreaTargetGroup* const group = targetGroup.get()) {
        group->InsertTarget(object, speed);
        return;
    }
    targets.emplace_back(object);
    StartCoroutine(ForgetAfter(engine::Ref<engine::GameObject>(object), interval / speed));
}

engine::Routine AreaBullet::ForgetAfter(engine::Ref<engine::GameObject> object, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    ForgetTarget(targets, object);
}

void AreaBullet::DamageObject(engine::GameObject* object) {
    MainBullet* const m = main.get();
    if (!m || !object || ContainsTarget(object)) return;
    // Held as a reference because the hit may destroy the object before it is recorded.
    engine::Ref<engine::GameObject> struck(object);
    const engine::Vector3 here = transform()->position();
    bool hit = false;
    if (Monster* const mon = object->GetComponent<Monster>()) {
        const engine::Vector3 at = mon->transform()->position();
        // The area's damage is a factor on the bullet's: 0.5 on a bullet of 20 deals 10. The hit
        // direction points from the area's centre to the target.
        m->OnHitMonster(mon, at - here, at, damage * m->damage, softss, hardss, force, impulse, truedamage, indirect,
                        false, nullptr, hitSkill, hitEffect.get());
        hit = true;
    } else if (Voxel* const cell = object->GetComponent<Voxel>()) {
        const engine::Vector3 at = cell->transform()->position();
        m->OnHitVoxel(cell, at - here, at, false, damage * m->damage, nullptr, nullptr, hitEffect.get());
        hit = true;
    }
    // The hit may also have switched this area off, and then nothing is recorded. An interval of
    // zero or less records nothing either, so each new entry can strike again.
    if (hit && struck && gameObject()->activeInHierarchy() && interval > 0.0f) InsertTarget(struck.get(), interval);
}

void AreaBullet::OnTriggerEnter(engine::Collider* other) {
    if (other) DamageObject(other->gameObject());
}

// Lasting contact matters only with a positive interval; the memory check in DamageObject then
// spaces out the hits.
void AreaBullet::OnTriggerStay(engine::Collider* other) {
    if (interval > 0.0f) OnTriggerEnter(other);
}

// Deactivating the object also runs OnDisable, so a later reuse starts with an empty list of its
// own.
void AreaBullet::Interrupt() { gameObject()->SetActive(false); }

void Area::FixedUpdate() {
    if (!NeedUpdateTargets()) return;
    elapsed += engine::Time::deltaTime();
    if (elapsed >= interval) elapsed -= interval;
}

ENGINE_MESSAGES(AreaBullet, engine::Component,
                ENGINE_RECEIVER(AreaBullet, "Interrupt", Interrupt),
                ENGINE_RECEIVER(AreaBullet, "OnTriggerEnter", OnTriggerEnter),
                ENGINE_RECEIVER(AreaBullet, "OnTriggerStay", OnTriggerStay))

ENGINE_REGISTER_COMPONENT(AreaTargetGroup)
ENGINE_REGISTER_COMPONENT(AreaBullet)
ENGINE_REGISTER_COMPONENT(Area)

} // namespace game
