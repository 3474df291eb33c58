#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Template;
}

namespace game {

class Monster;
class SphereHit;
class Voxel;
namespace Settings {
class SkillSetting;
}

// The heart of a particle shot: the particle system on its object flies the
// projectiles (one particle, one projectile). The shot tracks whether it is
// still in use, steers its particles each frame (homing by attraction or by
// turning), ends particles that run out of life with a sphere hit, and takes
// the contacts of its particles into its hit hooks.
class Bullet : public engine::Component {
public:
    using Particle = engine::ParticleSystem::Particle;
    // Particles steered or ended in one frame at most.
    static constexpr int MaxSteeredParticles = 100;

    Bullet();
    ~Bullet() override;

    float damage = 1.0f;  // factor of a particle's hit
    float softss = 0.0f;
    float hardss = 0.0f;
    float force = 0.0f;
    bool impulse = false;
    float attractDis = 0.0f;  // squared reach of the attraction; 0: none
    bool stopParticleWithoutAttractTarget = false;
    bool truedamage = false;
    bool indirect = false;
    bool defended = false;
    bool removeParticleOnHitMonster = false;
    AssetRef<Settings::SkillSetting> hitSkill;
    TemplateRef hitEffect;
    // Read every frame by a shot in use, to learn whether it steers.
    engine::Ref<SphereHit> hit;  // where a particle ends, and after each particle hit
    float attract = 0.0f;        // speed toward the nearest opposite monster
    float follow = 0.0f;         // turn rate in degrees per second
    // Read every frame by every shot, idle ones too: last, so that a derived
    // shot's own per-frame fields follow them closely.
    engine::Ref<engine::ParticleSystem> particles;
    bool _inuse = false;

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
        v("hit", hit);
        v("hitSkill", hitSkill);
        v("hitEffect", hitEffect);
    }

    void Awake() override;
    void Update() override;

    virtual Monster* GetSource() { return nullptr; }
    // The particle system exists and is alive, children included.
    virtual bool CheckInUse();
    virtual void OnUse() {}
    virtual void OnUsed() {}

    // --- hit hooks; the base only logs ---
    virtual void OnHitMonster(Monster* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                              float factor, float softss, float hardss, float force, bool impulse, bool trueDamage,
                              bool indirect, bool defended, SphereHit* hit, const AssetRef<Settings::SkillSetting>& hitSkill,
                              const engine::Template* hitEffect);
    virtual void OnHitVoxel(Voxel* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                            bool strong, float damage, SphereHit* hit, const AssetRef<Settings::SkillSetting>& hitSkill,
                            const engine::Template* hitEffect);
    virtual void OnHitOther(engine::GameObject* obj, const engine::Vector3& direction,
                            const engine::Vector3& intersection, float damage, SphereHit* hit);
    virtual void OnParticleDead(engine::ParticleSystem* system, Particle& particle, SphereHit* hit);

    // --- contact entries, called by the component of the touched object ---
    void Hit(Monster* dst, engine::GameObject* obj);
    void Hit(Voxel* dst, engine::GameObject* obj);
    void Hit(engine::GameObject* obj);
    // (direction, intersection): minus the sum of the normals of this
    // system's contacts against obj, and the point of the last on obj itself.
    std::pair<engine::Vector3, engine::Vector3> HitObject(engine::GameObject* obj);
    // Takes out the particle that struck mon. One particle that hits makes
    // one sphere hit: the hit itself makes it, so the removal makes none.
    void ForceRemoveParticle(Monster* mon);

    bool inuse() const { return _inuse; }
    void SetInuse(bool value);

    engine::ParticleSystem* TryGetParticle();

protected:
    // The particle's world position.
    static engine::Vector3 WorldPosition(const engine::ParticleSystem& system, const Particle& particle);

private:
    void Steer(engine::ParticleSystem& system);
};

} // namespace game
