/*
 * Declares a bullet part that keeps its own particle settings but overrides the hit callbacks of
 * Bullet, so that each one ends at the shot held in main. The reference must be set for hits to
 * count, and it is serialized with the other fields.
 */
#pragma once

#include "engine/core/Object.h"
#include "game/projectiles/Bullet.h"

namespace game {

class MainBullet;

// A further particle system inside a shot whose hits count as the shot's own.
class SubBullet : public Bullet {
    ENGINE_DECLARE_MESSAGES()

public:
    bool ignoreWall = false;  // its particles never collide with walls
    engine::Ref<MainBullet> main;

    template <class V>
    void Fields(V& v) {
        // The base fields are visited first, then the two added here; a new field has to be listed
        // here too, or the visitor won't see it.
        Bullet::Fields(v);
        v("ignoreWall", ignoreWall);
        v("main", main);
    }

    // The shot's src, read at each call, so a change of source on the shot applies here at once.
    Monster* GetSource() override;
    void OnHitMonster(Monster* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                      float factor, float softss, float hardss, float force, bool impulse, bool trueDamage,
                      bool indirect, bool defended, SphereHit* hit, const AssetRef<Settings::SkillSetting>& hitSkill,
                      const engine::Template* hitEffect) override;
    void OnHitVoxel(Voxel* dst, const engine::Vector3& direction, const engine::Vector3& intersection, bool strong,
                    float damage, SphereHit* hit, const AssetRef<Settings::SkillSetting>& hitSkill,
                    const engine::Template* hitEffect) override;
    void OnHitOther(engine::GameObject* obj, const engine::Vector3& direction, const engine::Vector3& intersection,
                    float damage, SphereHit* hit) override;
    void OnParticleDead(engine::ParticleSystem* system, Particle& particle, SphereHit* hit) override;
    void Interrupt();
};

} // namespace game
