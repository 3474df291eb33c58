/*
 * Turns a solid part of a shot into something that hurts on touch, stops particles and sets off
 * area hits. Contacts pass through TouchMonster or the cell overload of DamageTarget to the shot
 * in main, which deals the damage; each struck object then stays in targets for the interval, so
 * lasting contact hits it periodically. While enabled, a part that acts as a body also holds a
 * damage modifier on the source's controller, given back on disable. The body variant adds
 * protection modifiers on top and passes contacts on to a player's controller.
 */
#include "game/projectiles/WallBullet.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "game/settings/SkillSetting.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Voxel.h"
#include "game/projectiles/MainBullet.h"
#include "game/projectiles/ShotContacts.h"

namespace game {

namespace {

// Averages the contact points: (0, 0, 0) and (2, 0, 0) give (1, 0, 0). With no contacts the
// division would be by zero, so the other side's position is used, or the default vector if there
// is no transform either.
engine::Vector3 MeanPoint(const engine::Collision& c) {
    engine::Vector3 sum;
    if (c.contacts.empty()) return c.transform ? c.transform->position() : sum;
    for (const engine::ContactPoint& p : c.contacts) sum = sum + p.point;
    return sum / static_cast<float>(c.contacts.size());
}

} // namespace

// Goes through the shot's src, which decides who is an enemy; recoil and the ignored shape use the
// shot's mon instead. Null if any link is missing, so callers must check.
MonsterController* WallBullet::SourceController() const {
    const MainBullet* const m = main.get();
    Monster* const source = m ? m->src.get() : nullptr;
    return source ? source->Controller() : nullptr;
}

void WallBullet::IgnoreOwnerShape(bool ignore) {
    const MainBullet* const m = main.get();
    Monster* const owner = m ? m->mon.get() : nullptr;
    engine::Collider* const own = gameObject()->GetComponent<engine::Collider>();
    engine::Collider* const shape = owner ? owner->GetShape() : nullptr;
    // Both colliders must exist. Without this the part would push against the very monster that
    // carries it.
    if (own && shape) engine::Physics::IgnoreCollision(own, shape, ignore);
}

void WallBullet::OnEnable() {
    if (updateInterval > 0.0f && updateHit) StartCoroutine(RepeatHit());
    if (!asBody) return;
    if (MonsterController* const source = SourceController()) {
        damageResist = source->damageResist.GetModifyZone();
        // The modifier is an offset from 1: a bodyDamage of 1 adds 0, and 0.25 adds -0.75.
        damageResist->Attribute(bodyDamage - 1.0f);
        IgnoreOwnerShape(true);
    }
}

void WallBullet::OnDisable() {
    // The modifier is cleared before the handle is dropped, since the handle is the only access
    // this part has to it.
    if (damageResist) damageResist->Clear();
    damageResist.reset();
    // The closing area hit is queued rather than made here, so it runs from the event queue and
    // not in the middle of the disabling.
    engine::EventQueue::Instance().Schedule<WallBulletOnDisabledEvent>(
        0.0f, [this](WallBulletOnDisabledEvent& e) { e.wall = this; });
    targets.clear();
}

bool WallBullet::InTargets(const engine::GameObject* object) const { return HoldsTarget(targets, object); }

void WallBullet::Remember(engine::GameObject* object) {
    MainBullet* const m = main.get();
    // An interval of zero or less lists nothing, so every contact message may hit again.
    if (interval <= 0.0f || !m || !gameObject()->activeInHierarchy()) return;
    targets.emplace_back(object);
    // The wait shrinks as the shot speeds up: an interval of 0.5 at speed 2 blocks the target for
    // 0.25 seconds.
    StartCoroutine(ForgetAfter(engine::Ref<engine::GameObject>(object), interval / m->speed));
}

// The reference is taken by value so that the coroutine keeps its own copy across the wait; a
// reference parameter could dangle by then.
engine::Routine WallBullet::ForgetAfter(engine::Ref<engine::GameObject> object, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    ForgetTarget(targets, object);
}

engine::Routine WallBullet::RepeatHit() {
    while (main && updateInterval > 0.0f && updateHit) {
        // The wait comes first, so the first area hit falls one interval after enabling. The speed
        // is read anew each round, so a change takes effect from the next wait.
        co_await engine::WaitForSeconds{updateInterval / main->speed};
        // The shot or the hit may have gone during the wait, so both are tested again before use.
        if (!main || !updateHit) break;
        main->MakeSphereHit(updateHit.get(), transform()->position());
    }
}

// Returns true only if a hit was passed to the shot; a target still inside its interval gives
// false, which also holds back the recoil.
bool WallBullet::DamageTarget(Monster* target, const engine::Vector3& point) {
    MainBullet* const m = main.get();
    if (!gameObject()->activeInHierarchy() || !m || !target || InTargets(target->gameObject())) return false;
    // The hit may destroy the target, so its object is held in a reference and listed only if it
    // is still there afterwards.
    engine::Ref<engine::GameObject> struck(target->gameObject());
    m->OnHitMonster(target, target->transform()->position() - point, point, damage * m->damage, softss, hardss,
                    force, impulse, truedamage, indirect, defended, nullptr, skill, hitEffect.get());
    if (struck) Remember(struck.get());
    return true;
}

void WallBullet::DamageTarget(Voxel* target, const engine::Vector3& point) {
    MainBullet* const m = main.get();
    if (!gameObject()->activeInHierarchy() || !m || !target || InTargets(target->gameObject())) return;
    engine::Ref<engine::GameObject> struck(target->gameObject());
    // Cells get a plain hit: not strong, and with no sphere, skill or effect. The direction runs
    // from the contact point to the cell's position and isn't normalized.
    m->OnHitVoxel(target, target->transform()->position() - point, point, false, damage * m->damage, nullptr,
                  nullptr, nullptr);
    if (struck) Remember(struck.get());
}

void WallBullet::Interrupt() { gameObject()->SetActive(false); }

void WallBullet::OnParticleCollision(engine::GameObject* other) {
    Bullet* const shot = other ? other->GetComponent<Bullet>() : nullptr;
    if (!shot) return;
    const MainBullet* const m = main.get();
    Monster* const owner = m ? m->mon.get() : nullptr;
    if (asBody) {
        // A particle striking a body part strikes its owner.
        if (owner) shot->Hit(owner, gameObject());
    } else {
        shot->Hit(gameObject());
    }
}

// Returns true for any opposing monster, even one inside its interval that takes no damage now.
// Callers rely on this to tell a monster contact from a cell contact and to decide on removal.
bool WallBullet::TouchMonster(engine::Collision& collision, bool begins) {
    Monster* const target = collision.gameObject ? collision.gameObject->GetComponent<Monster>() : nullptr;
    MonsterController* const victim = target ? target->Controller() : nullptr;
    MonsterController* const source = SourceController();
    if (!victim || !source || !source->IsOpposite(victim)) return false;
    const engine::Vector3 p = MeanPoint(collision);
    if (DamageTarget(target, p) && rforce > 0.0f) {
        // The shot is looked up again because the hit just dealt may have changed what it refers
        // to.
        MainBullet* const m = main.get();
        Monster* const owner = m ? m->mon.get() : nullptr;
        if (MonsterController* const pushed = owner ? owner->Controller() : nullptr) {
            pushed->ClearForce();
            // Recoil pushes the owner away from the contact point with strength rforce. Earlier
            // force is cleared first, so recoils don't add up.
            pushed->ApplyForce((owner->transform()->position() - p).normalized() * rforce, true, false, true);
        }
    }
    if (asBody && source->IsPlayer()) {
        if (begins)
            source->OnContactBegin(collision);
        else
            source->OnContactStay(collision);
    }
    return true;
}

void WallBullet::OnContactBegin(engine::Collision& collision) {
    if (!main) return;
    // Handling the hit may destroy this part, so the reference is tested before any member is
    // touched again.
    engine::Ref<WallBullet> self(this);
    if (!TouchMonster(collision, true)) {
        Voxel* const cell = collision.gameObject ? collision.gameObject->GetComponent<Voxel>() : nullptr;
        // Anything that is neither an opposing monster nor a cell leaves the part in place, even
        // with removeOnHit set.
        if (!cell) return;
        DamageTarget(cell, MeanPoint(collision));
    }
    if (self && removeOnHit) gameObject()->SetActive(false);
}

void WallBullet::OnContactStay(engine::Collision& collision) {
    if (!main) return;
    engine::Ref<WallBullet> self(this);
    // Only monsters are hit again while contact lasts; a cell is struck at the start of contact
    // alone.
    if (TouchMonster(collision, false) && self && removeOnHit) gameObject()->SetActive(false);
}

void WallBullet::OnContactEnd(engine::Collision& collision) {
    MonsterController* const source = SourceController();
    if (asBody && source && source->IsPlayer()) source->OnContactEnd(collision);
}

// --- the body part ---

void BodyBullet::OnEnable() {
    WallBullet::OnEnable();
    MonsterController* const source = SourceController();
    if (!source) return;
    // Each zone is requested only if none is held, so enabling again reuses it instead of stacking
    // a second one.
    if (!immueDamage) immueDamage = source->damageResist.GetModifyZone();
    if (!immueBuffMaskBit) immueBuffMaskBit = source->immueBuffMaskBit.GetModifyZone();
    if (!immueSteal) immueSteal = source->immueSteal.GetModifyZone();
    // Stored as an offset from 1, like the body damage: a protectDamage of 1 changes nothing.
    immueDamage->Attribute(protectDamage - 1.0f);
    immueBuffMaskBit->Attribute(static_cast<int32_t>(MonsterController::ParseBuffIntoSingle(protectBuff)));
    immueSteal->Attribute(protectSteal);
    IgnoreOwnerShape(true);
}

void BodyBullet::OnDisable() {
    if (immueDamage) immueDamage->Clear();
    immueDamage.reset();
    if (immueBuffMaskBit) immueBuffMaskBit->Clear();
    immueBuffMaskBit.reset();
    if (immueSteal) immueSteal->Clear();
    immueSteal.reset();
    WallBullet::OnDisable();
}

void BodyBullet::OnParticleCollision(engine::GameObject* other) {
    WallBullet::OnParticleCollision(other);
    Bullet* const shot = other ? other->GetComponent<Bullet>() : nullptr;
    const MainBullet* const m = main.get();
    Monster* const owner = m ? m->mon.get() : nullptr;
    if (shot && owner) shot->Hit(owner, gameObject());
}

void BodyBullet::OnContactBegin(engine::Collision& collision) {
    WallBullet::OnContactBegin(collision);
    MonsterController* const source = SourceController();
    if (source && source->IsPlayer()) source->OnContactBegin(collision);
}

void BodyBullet::OnContactStay(engine::Collision& collision) {
    WallBullet::OnContactStay(collision);
    MonsterController* const source = SourceController();
    if (source && source->IsPlayer()) source->OnContactStay(collision);
}

void BodyBullet::OnContactEnd(engine::Collision& collision) {
    WallBullet::OnContactEnd(collision);
    MonsterController* const source = SourceController();
    if (source && source->IsPlayer()) source->OnContactEnd(collision);
}

void WallBulletOnDisabledEvent::Execute() {
    WallBullet* const w = wall.get();
    // The event runs after the disabling, so the part, its hit and its shot are all tested again;
    // if one has gone, no area hit is made.
    if (!w || !w->removeHit || !w->main) return;
    w->main->MakeSphereHit(w->removeHit.get(), w->transform()->position());
}

ENGINE_MESSAGES(WallBullet, engine::Component,
                ENGINE_RECEIVER(WallBullet, "Interrupt", Interrupt),
                ENGINE_RECEIVER(WallBullet, "OnParticleCollision", OnParticleCollision),
                ENGINE_RECEIVER(WallBullet, "OnCollisionEnter", OnContactBegin),
                ENGINE_RECEIVER(WallBullet, "OnCollisionStay", OnContactStay),
                ENGINE_RECEIVER(WallBullet, "OnCollisionExit", OnContactEnd))

ENGINE_REGISTER_COMPONENT(WallBullet)
ENGINE_REGISTER_COMPONENT(BodyBullet)

} // namespace game
