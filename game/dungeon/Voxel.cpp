/*
 * Takes hits on a terrain cell and removes it once it breaks. Strong and soft damage enter by
 * separate methods, and quality decides which of them can have an effect; both end in the virtual
 * Remove, which derived cells extend. Remove turns the collider into a trigger at once and leaves
 * the object alive until the end of the frame if it is active. Beside this, collision messages
 * keep a count per touching object, trigger messages may apply a skill, and particle hits are
 * handed to the bullet that sent them.
 */
#include "game/dungeon/Voxel.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/projectiles/Bullet.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/skills/Skill.h"

namespace game {

const int Voxel::shakeHash = engine::Animator::StringToHash("shake");

// Remove depends on this reference: without a collider it does nothing.
void Voxel::Awake() { collider_ = gameObject()->GetComponent<engine::Collider>(); }

// Contacts are forgotten without calling OnLatestCollisionExist; an exit that arrives later finds
// no entry and is ignored.
void Voxel::OnDisable() { collisions.clear(); }

bool Voxel::DamageStrong(MonsterController* source) {
    // The test hitted < quality keeps a cell that is already broken from being broken again in the
    // same frame: the hit falls through to DamageWeak, which refuses any quality but 0.
    if (gameObject()->activeInHierarchy() && DamageShouldApply(true, source) && quality > 0 && hitted < quality) {
        // With quality 3 the first two hits return here and the third goes on to destroy the cell.
        if (++hitted < quality) return true;
        if (source) source->OnDestroyVoxel(this);
        if (source && quality >= 2) {
            // A summoned monster's kill counts for its summoner, so the summoner's passive
            // abilities are the ones that fire.
            MonsterController* credited = source->summoner ? source->summoner.get() : source;
            Ability::ApplyPassiveAbilities(credited, nullptr, Ability::When::OnDestroyRareVoxel, false,
                                           transform()->position());
        }
        GameManager* run = GameManager::instance();
        Remove(run ? run->CurrentRoom() : nullptr);
        return true;
    }
    // Reached by cells of quality 0, which break from the huge damage, and by refused hits, for
    // which DamageWeak checks everything again and asks DamageShouldApply with strong false.
    return DamageWeak(SmashDamage, source);
}

bool Voxel::DamageWeak(float damage, MonsterController* source) {
    // Written as negations so that a NaN damage or hp is refused as well.
    if (!gameObject()->activeInHierarchy() || !DamageShouldApply(false, source) || quality != 0 || !(damage > 0.0f) ||
        !(hp > 0.0f))
        return false;
    // Stopping at 0 marks the cell as broken, since later hits need hp above 0. With hp 5, a hit
    // of 3 leaves 2 and shakes the cell; a second one leaves 0 and removes it.
    hp = std::max(0.0f, hp - damage);
    if (hp <= 0.0f) {
        if (source) source->OnDestroyVoxel(this);
        GameManager* run = GameManager::instance();
        Remove(run ? run->CurrentRoom() : nullptr);
    } else {
        Shake();
    }
    return true;
}

void Voxel::Shake() {
    if (engine::Animator* a = animator.get()) a->SetTrigger(shakeHash);
}

namespace {
// Waiting lets the rest of the removal, such as the steps in Wall::Remove, still use the cell.
engine::Routine DestroyAtEndOfFrame(engine::GameObject* object) {
    co_await engine::WaitForEndOfFrame{};
    engine::Destroy(object);
}
} // namespace

void Voxel::Remove(Room*) {
    engine::Collider* c = collider_.get();
    // A trigger collider doubles as the mark of a cell already removed, so a second call plays no
    // second effect. A cell whose collider was a trigger from the start is not removed here
    // either.
    if (!c || c->isTrigger()) return;
    PlayDestroyEffect();
    c->SetIsTrigger(true);
    // A hidden room's cell cannot host the routine; it goes at the end of the frame all the same.
    if (gameObject()->activeInHierarchy()) StartCoroutine(DestroyAtEndOfFrame(gameObject()));
    else engine::Destroy(gameObject());
}

void Voxel::PlayDestroyEffect() {
    if (!destroyEffect) return;
    GameManager* run = GameManager::instance();
    Room* current = run ? run->CurrentRoom() : nullptr;
    if (!run) return;
    // The offset is relative to the current room: a cell at x 12 in a room at x 10 gives 2.
    // Without a room it is the plain world position.
    const engine::Vector3 offset = transform()->position() - (current ? current->transform()->position() : engine::Vector3());
    engine::GameObject* made = run->PlayEffectInRoom(*destroyEffect, offset, 0.0f, false, 0.0f);
    if (!made) return;
    const int order = GameSetting::instance()->specialSortingOrders.voxelDestroyEffect;
    for (auto* r : made->GetComponentsInChildren<engine::ParticleSystemRenderer>(true)) r->SetSortingOrder(order);
    // Set after the loop, so the root's own renderer ends at 0 whatever the loop gave it.
    if (auto* own = made->GetComponent<engine::ParticleSystemRenderer>()) own->SetSortingOrder(0);
    if (auto* ps = made->GetComponent<engine::ParticleSystem>()) ps->Play();
}

// The base cell accepts hits from anyone; derived cells override this to be choosy.
bool Voxel::DamageShouldApply(bool, MonsterController*) { return true; }

bool Voxel::SkillShouldApply(Monster* target) {
    if (!onTriggerEnterSkill || !target) return false;
    const MonsterController* actor = target->Controller();
    return actor && actor->IsPlayer();
}

bool Voxel::ApplySkill(Monster* target) {
    // The controller is not checked here, so SkillShouldApply must have accepted the target first.
    return Skill::ApplySkill(onTriggerEnterSkill, target->Controller(), nullptr, transform()->position());
}

// Empty hooks for derived cells, called for an object's first contact and after its last one ends.
void Voxel::OnFirstCollisionEnter(engine::Collision&) {}
void Voxel::OnLatestCollisionExist(engine::Collision&) {}

void Voxel::OnCollisionEnter(engine::Collision& contact) {
    engine::GameObject* o = contact.gameObject;
    // One object may touch at several contacts; further ones raise its count without calling the
    // hook again.
    if (auto it = collisions.find(o); it != collisions.end()) {
        ++it->second;
        return;
    }
    collisions[o] = 1;
    OnFirstCollisionEnter(contact);
}

void Voxel::OnCollisionStay(engine::Collision&) {}

void Voxel::OnCollisionExit(engine::Collision& contact) {
    const auto it = collisions.find(contact.gameObject);
    if (it == collisions.end()) return;
    // With two contacts the first exit leaves 1 and returns; the second reaches 0, drops the entry
    // and calls the hook.
    if (--it->second > 0) return;
    collisions.erase(it);
    OnLatestCollisionExist(contact);
}

Monster* Voxel::ModelOf(engine::Collider* other) {
    Monster* model = other ? other->gameObject()->GetComponent<Monster>() : nullptr;
    return model && model->Controller() ? model : nullptr;
}

void Voxel::OnTriggerEnter(engine::Collider* other) {
    if (!onTriggerEnterSkill) return;
    Monster* target = other ? other->gameObject()->GetComponent<Monster>() : nullptr;
    if (SkillShouldApply(target)) ApplySkill(target);
}

void Voxel::OnTriggerStay(engine::Collider*) {}
void Voxel::OnTriggerExit(engine::Collider*) {}

void Voxel::OnParticleCollision(engine::GameObject* other) {
    if (!other) return;
    if (Bullet* const shot = other->GetComponent<Bullet>()) shot->Hit(this, gameObject());
}

ENGINE_MESSAGES(Voxel, engine::Component,
                ENGINE_RECEIVER(Voxel, "OnParticleCollision", OnParticleCollision),
                ENGINE_RECEIVER(Voxel, "OnCollisionEnter", OnCollisionEnter),
                ENGINE_RECEIVER(Voxel, "OnCollisionStay", OnCollisionStay),
                ENGINE_RECEIVER(Voxel, "OnCollisionExit", OnCollisionExit),
                ENGINE_RECEIVER(Voxel, "OnTriggerEnter", OnTriggerEnter),
                ENGINE_RECEIVER(Voxel, "OnTriggerStay", OnTriggerStay),
                ENGINE_RECEIVER(Voxel, "OnTriggerExit", OnTriggerExit))

ENGINE_REGISTER_COMPONENT(Voxel)

} // namespace game
