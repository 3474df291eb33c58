#include "game/dungeon/Voxel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/dungeon/Room.h"
#include "game/projectiles/Bullet.h"

namespace game {

bool Voxel::DamageStrong(MonsterController* source) {
    if (!gameObject()->activeInHierarchy()) return false;
    if (quality <= 0) return DamageWeak(2147483648.0f, source);
    if (++strongHits < quality) return true;
    engine::Transform* parent = transform()->parent();
    if (Room* room = parent ? parent->gameObject()->GetComponent<Room>() : nullptr) room->RemoveWall(this);
    engine::Destroy(gameObject());
    return true;
}

bool Voxel::DamageWeak(float damage, MonsterController*) {
    if (!gameObject()->activeInHierarchy() || quality != 0 || !(damage > 0.0f)) return false;
    weakDamage += damage;
    return true;
}

void Voxel::OnParticleCollision(engine::GameObject* other) {
    if (!other) return;
    if (Bullet* const shot = other->GetComponent<Bullet>()) shot->Hit(this, gameObject());
}

ENGINE_MESSAGES(Voxel, engine::Component,
                ENGINE_RECEIVER(Voxel, "OnParticleCollision", OnParticleCollision))

ENGINE_REGISTER_COMPONENT(Voxel)

} // namespace game
