#include "game/projectiles/Bullet.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/ParticleSystem.h"

namespace game {

Bullet::Bullet() = default;
Bullet::~Bullet() = default;

void Bullet::Awake() {
    particles = gameObject()->GetComponent<engine::ParticleSystem>();
}

void Bullet::Update() {
    const bool c = CheckInUse();
    if (c != _inuse) SetInuse(c);
}

bool Bullet::CheckInUse() {
    engine::ParticleSystem* const ps = TryGetParticle();
    return ps && ps->IsAlive(true);
}

void Bullet::SetInuse(bool value) {
    if (value == _inuse) return;
    _inuse = value;
    if (value)
        OnUse();
    else
        OnUsed();
}

engine::ParticleSystem* Bullet::TryGetParticle() {
    if (!particles && gameObject()) particles = gameObject()->GetComponent<engine::ParticleSystem>();
    return particles.get();
}

ENGINE_REGISTER_COMPONENT(Bullet)

} // namespace game
