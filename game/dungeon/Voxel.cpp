#include "game/dungeon/Voxel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/projectiles/Bullet.h"

namespace game {

void Voxel::DamageStrong(MonsterController*) { ++strongHits; }

void Voxel::DamageWeak(float damage, MonsterController*) { weakDamage += damage; }

void Voxel::OnParticleCollision(engine::GameObject* other) {
    if (!other) return;
    if (Bullet* const shot = other->GetComponent<Bullet>()) shot->Hit(this, gameObject());
}

ENGINE_MESSAGES(Voxel, engine::Component,
                ENGINE_RECEIVER(Voxel, "OnParticleCollision", OnParticleCollision))

ENGINE_REGISTER_COMPONENT(Voxel)

} // namespace game
