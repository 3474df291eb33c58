#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class Monster;

// The heart of a particle shot: the particle system on its object flies the
// projectiles, and the shot tracks whether it is still in use.
class Bullet : public engine::Component {
public:
    Bullet();
    ~Bullet() override;

    float damage = 1.0f;  // factor of a particle's hit
    float softss = 0.0f;
    float hardss = 0.0f;
    float force = 0.0f;
    bool impulse = false;
    float attract = 0.0f;
    float attractDis = 0.0f;
    bool stopParticleWithoutAttractTarget = false;
    float follow = 0.0f;
    bool truedamage = false;
    bool indirect = false;
    bool defended = false;
    bool removeParticleOnHitMonster = false;
    bool _inuse = false;
    engine::Ref<engine::ParticleSystem> particles;

    template <class V>
    void Fields(V& v) {
        v("damage", damage);
        v("softss", softss);
        v("hardss", hardss);
        v("force", force);
        v("impulse", impulse);
        v("attract", attract);
        v("attractDis", attractDis);
        v("stopParticleWithoutAttractTarget", stopParticleWithoutAttractTarget);
        v("follow", follow);
        v("truedamage", truedamage);
        v("indirect", indirect);
        v("defended", defended);
        v("removeParticleOnHitMonster", removeParticleOnHitMonster);
    }

    void Awake() override;
    void Update() override;

    virtual Monster* GetSource() { return nullptr; }
    // The particle system exists and is alive, children included.
    virtual bool CheckInUse();
    virtual void OnUse() {}
    virtual void OnUsed() {}

    bool inuse() const { return _inuse; }
    void SetInuse(bool value);

    engine::ParticleSystem* TryGetParticle();
};

} // namespace game
