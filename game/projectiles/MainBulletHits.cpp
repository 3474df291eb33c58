// The main shot's hit hooks: every hit of a shot, from particles, spheres,
// spatter, collider parts, areas and beams, lands here and goes on to the
// target's DamageHit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Voxel.h"
#include "game/dungeon/Wall.h"
#include "game/projectiles/MainBullet.h"
#include "game/projectiles/ShotContacts.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"
#include "game/skills/Skill.h"

namespace game {

namespace {

using Spatter = Settings::AbilitySetting::Effect::Bullet::Spatter;

// Without a GameManager nothing is shown and the result is null. A null effect falls back to the
// effect named "Hit", which is how hits with no authored effect still show something.
engine::GameObject* PlayAt(const engine::Template* effect, const engine::Vector3& position) {
    GameManager* const gm = GameManager::instance();
    if (!gm) return nullptr;
    if (effect) return gm->PlayEffect(*effect, position);
    return gm->PlayEffect(std::string("Hit"), position);
}

} // namespace

// Works in a fixed order: bonuses are gathered, damage is dealt, the hit is recorded, then ability
// effects, push, skill, sphere and spatter follow. The later steps read values the earlier ones
// leave behind, so moving one changes the outcome.
void MainBullet::OnHitMonster(Monster* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                              float factor, float softssValue, float hardssValue, float forceValue,
                              bool impulseValue, bool trueDamage, bool indirectValue, bool defendedValue,
                              game::SphereHit* sphere, const AssetRef<Settings::SkillSetting>& skill,
                              const engine::Template* effect) {
    MonsterController* const target = dst ? dst->Controller() : nullptr;
    if (!target) return;
    const int key = target->gameObject()->GetInstanceID();
    // With times at 2, a third hit on the same actor ends here, before defence, damage, effects or
    // skill. A times of 0 sets no cap.
    if (times > 0 && param->GetDamageCountForTarget(key) >= times) return;
    // The source may have died or gone since the shot left: only what needs
    // it alive is skipped.
    Monster* const sourceModel = src.get();
    MonsterController* const source = sourceModel ? sourceModel->Controller() : nullptr;
    // A dead source still gives its base and back-hit bonuses, since those ask only that it
    // exists; the ability effects below need it alive.
    const bool sourceAlive = source && source->Alive();
    std::vector<const engine::Template*> played;
    std::vector<const Spatter*> spatters;
    float extra = 0.0f;
    bool forced = false;
    if (defendedValue) target->Defended(false, false);
    // The bonus comes in tenths: 25 becomes 2.5, and a back hit with the tag makes it 52.5. The
    // cast at DamageHit drops the fraction, so 52 is passed on.
    float per = static_cast<float>(target->CalBaseBonus(source)) / 10.0f;
    if (source && dst->IsBack(direction) && source->HasAbilityTag("BackHitDamageUp")) per += 50.0f;
    float fix = 0.0f;
    // Holding the list by its own shared pointer keeps it alive through the ability calls, even if
    // param is given another list meanwhile.
    const std::shared_ptr<BulletEffects> riding = param->effects;
    if (sourceAlive && riding) {
        for (const BulletEffectPtr& e : *riding) {
            if (!e || !e->ability) continue;
            // Each effect keeps its own fix and per besides adding to the totals, because the
            // hitEffectRequireBonus test further down reads them again.
            Ability::ApplyActiveAbilityWillHit(*e->ability, source, target, param.get(), e->fix, e->per);
            fix += e->fix;
            per += e->per;
        }
    }
    int32_t d = param->snapshotOnBulletShot.damage;
    float r = param->snapshotOnBulletShot.damageRate;
    // A dynamic shot reads the source's damage at the moment of impact. Once the source is gone,
    // the values stored at firing stay in force.
    if (dynamicDamage && source) {
        d = source->damage.Attribute();
        r = source->damageRate.Attribute();
    }
    // Rounded down before any bonus: a rate of 1.5 on damage 7 gives 10. The unscaled 7 also goes
    // to DamageHit as d.
    const int32_t base = static_cast<int32_t>(std::floor(r * static_cast<float>(d)));
    const MonsterController::DamageResult result = target->DamageHit(
        source, base, static_cast<int32_t>(fix), static_cast<int32_t>(per), param->dmgf * factor, softssValue,
        hardssValue, d, direction, trueDamage, indirectValue, MonsterController::DamageType::Common,
        param->dropPower);
    // The hit is recorded before the effects run, so the record already holds this target when its
    // size is compared with 1 below.
    const int n = param->RecordDamage(key, result.actual);
    if (sourceAlive && n == 1 && riding) {
        for (const BulletEffectPtr& e : *riding) {
            if (!e || !e->ability) continue;
            // A plain effect acts on the firing's first target only.
            if (!e->ability->repeat && param->damageRecord.size() != 1) continue;
            // What the abilities leave in extra, forced and spatters is used after this loop, for
            // the push and for the splash.
            e->applied = Ability::ApplyActiveAbility(*e->ability, source, target, param.get(), intersection,
                                                     result.actual, extra, forced, spatters);
            const engine::Template* const eff = e->ability->hitEffect.get();
            const bool bonusOk = !e->ability->hitEffectRequireBonus || e->fix > 0.0f || e->per > 0.0f;
            const bool applyOk = !e->ability->hitEffectRequireApply || e->applied;
            // Several abilities may share one effect template; it is shown once per hit. Having
            // shown any of them also suppresses the default effect near the end.
            if (eff && bonusOk && applyOk && std::find(played.begin(), played.end(), eff) == played.end()) {
                PlayAt(eff, intersection);
                played.push_back(eff);
            }
        }
    }
    if (source) {
        source->SetSummonsTarget(target, false);
        target->SetTarget(source, false);
    }
    // The extra push strengthens the force in its own direction: 3 with extra 2 gives 5, and -3
    // gives -5. Players are not pushed at all.
    const float k = forceValue + (forceValue >= 0.0f ? extra : -extra);
    if (k != 0.0f && !target->IsPlayer())
        target->ApplyForce(direction.normalized() * k, forced || impulseValue, false, impulseValue);
    if (skill) Skill::ApplySkill(skill, source, target, intersection);
    if (sphere) MakeSphereHit(sphere, intersection);
    // Indirect hits raise no spatter, whatever the abilities asked for.
    if (!indirectValue && sourceModel)
        for (const Spatter* s : spatters) MakeSpatterHit(*s, sourceModel, dst, factor, result);
    if (played.empty()) PlayAt(effect, intersection);
    // A non-null source implies a non-null sourceModel, so the model needs no test of its own
    // here.
    if (source && sourceModel->IsShootBullet(this)) source->onShootSucess.Invoke(sourceModel, dst, result);
}

void MainBullet::OnHitVoxel(Voxel* dst, const engine::Vector3&, const engine::Vector3& intersection, bool strong,
                            float damageValue, game::SphereHit* sphere, const AssetRef<Settings::SkillSetting>& skill,
                            const engine::Template* effect) {
    if (!dst) return;
    Monster* const sourceModel = src.get();
    MonsterController* const source = sourceModel ? sourceModel->Controller() : nullptr;
    // A shot without info counts as paid. One with a non-zero exceed loses the strong break and
    // the voxel skill, though a source with forceDestroyWall still breaks strongly.
    const bool paid = !param->info || param->info->exceed == 0;
    if ((strong && paid) || (source && source->forceDestroyWall.Attribute()))
        dst->DamageStrong(source);
    else
        dst->DamageWeak(param->dmgf * damageValue, source);
    // The skill has no target actor and is placed at the voxel's own position, not at the point of
    // contact.
    if (skill && paid) Skill::ApplySkill(skill, source, nullptr, dst->transform()->position());
    if (GameManager::instance()) PlayAt(effect, intersection);
    if (AudioManager* const audio = AudioManager::instance()) audio->PlayEffect(1, intersection, 1.0f, 1.0f);
    if (sphere) MakeSphereHit(sphere, intersection);
}

void MainBullet::OnHitOther(engine::GameObject*, const engine::Vector3&, const engine::Vector3& intersection, float,
                            game::SphereHit* sphere) {
    // The null template selects the "Hit" effect; the damage value has no use for such objects.
    PlayAt(nullptr, intersection);
    if (AudioManager* const audio = AudioManager::instance()) audio->PlayEffect(1, intersection, 1.0f, 1.0f);
    if (sphere) MakeSphereHit(sphere, intersection);
}

void MainBullet::OnParticleDead(engine::ParticleSystem* system, Particle& particle, game::SphereHit* sphere) {
    if (!sphere || !system) return;
    // Particles in a custom simulation space are logged and make no hit, so WorldPosition is not
    // asked to convert them.
    if (system->main.simulationSpace == engine::ParticleSystemSimulationSpace::Custom) {
        engine::Log::Error("invalid simulation space");
        return;
    }
    MakeSphereHit(sphere, WorldPosition(*system, particle));
}

// Strikes what lies in the sphere by calling the two hit hooks with a null sphere, so a victim's
// hit does not set off the same sphere again.
void MainBullet::MakeSphereHit(game::SphereHit* sphere, const engine::Vector3& center) {
    if (!sphere) return;
    // The hit may end this shot's object; what it still needs is held weakly.
    engine::Ref<game::SphereHit> keep(sphere);
    if (sphere->sphere) {
        const int wall = engine::LayerMask::GetMask({"Wall"});
        // The sphere's own ignoreWall decides about walls, whatever the shot's mask says. If the
        // wall bit were 4, a mask of 12 would become 8 with it set and stay 12 without.
        const int mask = sphere->ignoreWall ? (layermask & ~wall) : (layermask | wall);
        const float radius = sphere->WorldRadius();
        // A relative sphere scales the shot's damage: 2 times 1.5 gives 3. Actors receive the
        // result as a damage factor, voxels as plain damage.
        const float f = sphere->absolute ? sphere->damage : damage * sphere->damage;
        std::vector<engine::Ref<engine::Collider>> found;
        // Colliders are copied into references first, because one hit may destroy others on the
        // list; those are skipped, as is everything left once the sphere itself is gone.
        for (engine::Collider* c : engine::Physics::OverlapSphere(center, radius, mask)) found.emplace_back(c);
        for (const auto& ref : found) {
            engine::Collider* const c = ref.get();
            if (!c || !keep) continue;
            if (Monster* const m = CarriedBy<Monster>(c)) {
                if (m->ignoreBullet.Attribute()) continue;
                const engine::Vector3 at = m->transform()->position();
                // Direction points from the centre outwards, so a positive force pushes away. The
                // skill argument stays null because the skill is applied below, at the centre
                // instead of at the actor.
                OnHitMonster(m, at - center, at, f, keep->softss, keep->hardss, keep->force, keep->impulse,
                             keep->truedamage, keep->indirect, keep->defended, nullptr, nullptr, keep->hiteff.get());
                if (keep && keep->skill) {
                    Monster* const from = GetSource();
                    Skill::ApplySkill(keep->skill, from ? from->Controller() : nullptr, m->Controller(), center);
                }
            } else if (Voxel* const v = CarriedBy<Voxel>(c)) {
                const engine::Vector3 at = v->transform()->position();
                // The probability is in thousandths: 250 breaks strongly about one time in four.
                const bool strong = engine::Random::Range(0, 1000) < keep->strongDamageProbability;
                OnHitVoxel(v, at - center, at, strong, f, nullptr, keep->voxelHitSkill, nullptr);
            }
        }
    }
    if (!keep) return;
    if (keep->effect) PlayAt(keep->effect.get(), center);
    // A sphere naming itself as its subhit is skipped, or it would recurse without end.
    if (game::SphereHit* const sub = keep->subhit.get(); sub && sub != keep.get()) MakeSphereHit(sub, center);
    GameManager* const gm = GameManager::instance();
    if (keep->shake > 0.0f && gm && gm->camera && gm->camera->shake) gm->camera->shake->ShakeSkill(keep->shake);
    if (keep->slowdown > 0.0f && gm) gm->SlowDown(keep->slowdown);
}

void MainBullet::MakeSpatterHit(const Spatter& spatter, Monster* source, Monster* target, float factor,
                                const MonsterController::DamageResult& result) {
    const float r = spatter.radius * factor;
    // Small or harmless splashes are dropped: radius 20 at factor 0.25 gives 5 and does nothing,
    // at 0.5 it gives 10 and goes on.
    if (!(r > 5.0f) || result.origin < 1 || !target) return;
    GameManager* const gm = GameManager::instance();
    if (!gm) return;
    const engine::Vector3 at = target->transform()->position();
    if (spatter.effect)
        if (engine::GameObject* const shown = gm->PlayEffect(*spatter.effect, at)) {
            engine::Transform* const t = shown->transform();
            // The effect is shown at its authored size for a radius of 20; a radius of 30 scales
            // it by 1.5.
            t->SetLocalScale(t->localScale() * (r / 20.0f));
        }
    MonsterController* const from = source ? source->Controller() : nullptr;
    engine::Ref<Monster> struck(target);
    // An actor with several colliders in the circle takes the skill once.
    std::vector<engine::Ref<Monster>> splashed;
    gm->QueryCircle(at.x, at.y, r, [&](engine::Collider* c) {
        if (!c) return false;
        if (spatter.excludeTarget && struck && c->gameObject() == struck->gameObject()) return false;
        Monster* const m = CarriedBy<Monster>(c);
        // Only actors opposed to the source take the skill, so without a source none do. Colliders
        // failing this test fall through to the wall check.
        if (m && m->Controller() && from && from->IsOpposite(m->Controller()) && !m->ignoreBullet.Attribute()) {
            const bool already = std::any_of(splashed.begin(), splashed.end(),
                                             [m](const engine::Ref<Monster>& s) { return s.get() == m; });
            if (spatter.skill && !already) {
                splashed.emplace_back(m);
                Skill::ApplySkill(spatter.skill, from, m->Controller(), m->transform()->position());
            }
            return false;
        }
        if (spatter.wallDamage > 0.0f)
            if (Wall* const wall = CarriedBy<Wall>(c)) wall->DamageWeak(spatter.wallDamage, from);
        return false;
    });
}

} // namespace game
