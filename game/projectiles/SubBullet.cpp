/*
 * Relays what its particles hit to the owning shot, so that source, damage scale and hit handling
 * all come from one place. Each hit callback looks up the shot through main, multiplies the damage
 * by the shot's own and passes the remaining arguments on. Without a shot the hits are dropped and
 * the source is null.
 */
#include "game/projectiles/SubBullet.h"

#include "engine/core/ComponentRegistry.h"
#include "game/settings/SkillSetting.h"
#include "game/projectiles/MainBullet.h"

namespace game {

Monster* SubBullet::GetSource() {
    MainBullet* const m = main.get();
    return m ? m->src.get() : nullptr;
}

void SubBullet::OnHitMonster(Monster* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                             float, float softssValue, float hardssValue, float forceValue, bool impulseValue,
                             bool trueDamage, bool indirectValue, bool defendedValue, SphereHit* sphere,
                             const AssetRef<Settings::SkillSetting>& skill, const engine::Template* effect) {
    MainBullet* const m = main.get();
    if (!m) return;
    // The incoming factor is left unnamed and unused; this part's own damage takes its place. A
    // shot damage of 10 and a part damage of 0.5 pass on 5.
    m->OnHitMonster(dst, direction, intersection, m->damage * damage, softssValue, hardssValue, forceValue,
                    impulseValue, trueDamage, indirectValue, defendedValue, sphere, skill, effect);
}

void SubBullet::OnHitVoxel(Voxel* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                           bool strong, float damageValue, SphereHit* sphere, const AssetRef<Settings::SkillSetting>& skill,
                           const engine::Template* effect) {
    if (MainBullet* const m = main.get())
        m->OnHitVoxel(dst, direction, intersection, strong, damageValue * m->damage, sphere, skill, effect);
}

void SubBullet::OnHitOther(engine::GameObject* obj, const engine::Vector3& direction,
                           const engine::Vector3& intersection, float damageValue, SphereHit* sphere) {
    if (MainBullet* const m = main.get()) m->OnHitOther(obj, direction, intersection, damageValue * m->damage, sphere);
}

void SubBullet::OnParticleDead(engine::ParticleSystem* system, Particle& particle, SphereHit* sphere) {
    if (MainBullet* const m = main.get()) m->OnParticleDead(system, particle, sphere);
}

void SubBullet::Interrupt() {
    if (engine::ParticleSystem* const ps = TryGetParticle()) {
        // Stop ends emission but leaves living particles in flight, so Clear has to follow to take
        // them away at once.
        ps->Stop(true);
        ps->Clear(true);
    }
}

ENGINE_MESSAGES(SubBullet, Bullet, ENGINE_RECEIVER(SubBullet, "Interrupt", Interrupt))

ENGINE_REGISTER_COMPONENT(SubBullet)

} // namespace game
