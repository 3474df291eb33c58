/*
 * Carries out skill effects on one actor at a time and answers whether they counted as applied,
 * which the skill engine then merges and uses to choose follow-up skills. The handlers get a
 * TargetEffect that already holds source, target, centre and data record. They dereference the
 * target untested because TargetEffect::Apply turns away an empty one first, while the source may
 * be null and is tested where it is needed. Deaths are added to e.kills, which the engine sums for
 * the kill skill. The table at the end connects kinds to handlers during static initialisation.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/Voxel.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/AudioManager.h"
#include "game/skills/EffectContext.h"
#include "game/skills/SkillEffectRegistry.h"

// Per-target effects that hit, heal, move and shape ammunition, and the
// condition kinds that only test their target.

namespace game::skills {
namespace {

using T = Skill::TargetEffect;
using Kind = Skill::Kind;
using DamageType = Settings::SkillSetting::Effect::Damage::Type;
using ForceDir = Settings::SkillSetting::Effect::Damage::ForceDir;

// Shared by the Damage and Buff kinds. InsertBuff returns a collection, and an empty one means
// that no buff took hold.
bool InsertBuffs(MonsterController& target, const Settings::SkillSetting::Effect::Buff& b, MonsterController* origin) {
    return !target.InsertBuff(b.type, b.removeType, b.stackType, b.duration, b.rooms, b.stack, b.absolute, b.force, origin)
                .empty();
}

// Works in three independent steps: the hit, the push and the attached buff. One of them taking
// effect is enough to return true, so a hit that is fully absorbed can still count through its
// push.
bool Damage(T& e) {
    MonsterController& target = *e.Target();
    MonsterController* const source = e.Source();
    const auto& d = e.effect->damage;
    // An empty monType list accepts every type; otherwise a type that is not listed leaves before
    // anything happens.
    if (!d.monType.empty() && std::find(d.monType.begin(), d.monType.end(), target.type) == d.monType.end())
        return false;
    const float fix = d.fix;
    // The bonus counts in tenths: with per 100 and a bonus of 255, per becomes 125.5. The fraction
    // is cut in the call to DamageHit, which gets 125.
    float per = d.per + static_cast<float>(target.CalBaseBonus(source)) / 10.0f;
    // Points from the effect's centre, not from the source, to the target. The same direction
    // serves the back-hit test, the hit and the default push.
    const engine::Vector3 dir = (PositionOf(&target) - e.center).normalized();
    if (target.Monster() && target.Monster()->IsBack(dir) && source && source->HasAbilityTag("BackHitDamageUp", false))
        per += 50.0f;
    // Remembered so that striking an actor that is already dead does not add to the kills.
    const bool wasAlive = target.Alive();
    // With summonerAsSource the attacker climbs to the top of the summoner chain. The source
    // itself stays unchanged for the bonus, the back-hit tag, the reference value and the buff's
    // origin.
    MonsterController* attacker = source;
    if (d.summonerAsSource)
        while (attacker && attacker->Summoner()) attacker = attacker->Summoner();
    bool hit = true;
    int32_t amount = 0;
    int32_t reference = 0;
    // For the kinds based on a source stat, amount comes from the attacker and reference from the
    // source. A summon with damage 30 whose top summoner has 200 passes amount 200 and reference
    // 30; without summonerAsSource both are 30. A missing actor counts as 0.
    switch (d.type) {
    case DamageType::Fixed: amount = reference = d.value; break;
    case DamageType::SrcDamage:
        amount = attacker ? attacker->damage.Attribute() : 0;
        reference = source ? source->damage.Attribute() : 0;
        break;
    case DamageType::DstHealth: amount = reference = target.health.Attribute(); break;
    case DamageType::DstCurHP: amount = reference = target.HP; break;
    case DamageType::SrcBullet:
        amount = attacker ? attacker->bullet.Attribute() : 0;
        reference = source ? 50 * source->bullet.Attribute() : 0;
        break;
    case DamageType::SrcHealth:
        amount = attacker ? attacker->health.Attribute() : 0;
        reference = source ? source->health.Attribute() : 0;
        break;
    case DamageType::SrcShield:
        amount = attacker ? attacker->shield.Attribute() : 0;
        reference = source ? source->shield.Attribute() : 0;
        break;
    case DamageType::LevelDamage:
        amount = Run() ? Run()->GetLevelDamage() : 0;
        reference = target.health.Attribute();
        break;
    // A type without a case skips the hit, but the push and the buff below still run.
    default: hit = false; break;
    }
    bool applied = false;
    if (hit) {
        const MonsterController::DamageResult result = target.DamageHit(
            attacker, amount, static_cast<int32_t>(fix), static_cast<int32_t>(per), 1.0f, d.softss, d.hardss, reference,
            dir, d.ignoreShield, d.ignoreDefend, d.trueDamage, d.indirect,
            static_cast<MonsterController::DamageType>(d.category), true);
        // Damage reduced to nothing does not count as applied.
        applied = result.actual > 0;
    }
    if (d.force != 0) {
        engine::Vector3 f = d.forceDir == ForceDir::FaceDir          ? target.GetFaceDir()
                            : d.forceDir == ForceDir::FromSrcToTarDir ? PositionOf(&target) - PositionOf(source)
                                                                      : dir;
        // Normalising first makes the strength depend on d.force alone and not on the distance. A
        // negative force turns the vector round and pulls.
        f = f.normalized() * static_cast<float>(d.force);
        if (target.ApplyForce(f, d.active, d.interrupt, d.impluse)) applied = true;
    }
    if (d.buff.type != MonsterController::BuffType::None && InsertBuffs(target, d.buff, source)) applied = true;
    // Tested after all three steps, so a death brought on by the push or the buff is counted as
    // well.
    if (wasAlive && !target.Alive()) ++e.kills;
    return applied;
}

// Applies a nested skill to the actors within a circle, and optionally damages walls and doors
// there. It returns true when the nested skill applied to at least one actor; walls, doors,
// visuals and sound do not affect the result.
bool Spatter(T& e) {
    const auto& s = e.effect->spatter;
    // Written as a negated comparison so that a NaN radius is refused too. Without a skill the
    // visuals and the sound are skipped as well.
    if (!(s.radius > 0.0f) || !s.skill) return false;
    MonsterController* const source = e.Source();
    const engine::Vector3 point = s.center ? e.center : PositionOf(e.Target());
    bool applied = false;
    // One actor may own several colliders: each actor is splashed once.
    std::set<const MonsterController*> splashed;
    // The colliders are gathered as handles before anything is applied, because a nested skill may
    // remove objects that come later in the list. A handle that has become empty is skipped below.
    std::vector<engine::Ref<engine::Collider>> hits;
    if (GameManager* run = Run())
        run->QueryCircle(point.x, point.y, s.radius, [&](engine::Collider* c) {
            hits.emplace_back(c);
            return false;
        });
    for (const engine::Ref<engine::Collider>& ref : hits) {
        engine::Collider* c = ref.get();
        if (!c) continue;
        engine::GameObject* go = c->gameObject();
        // Drops colliders on the source's own object. The actor comparison further down also
        // catches colliders that belong to the source but sit on another object.
        if (!s.includeSource && source && go == source->gameObject()) continue;
        game::Monster* model = c->GetComponentInParent<game::Monster>();
        MonsterController* actor = model ? model->Controller() : nullptr;
        if (actor && !model->ignoreBullet.Attribute() && !splashed.count(actor) &&
            (s.includeSource || actor != source)) {
            // With no stands listed, the actor must be opposed to the source, so nobody qualifies
            // when there is no source. With stands listed, membership alone decides and no source
            // is needed.
            const bool qualifies = s.stands.empty()
                                       ? (source && source->IsOpposite(actor))
                                       : std::find(s.stands.begin(), s.stands.end(), actor->stand) != s.stands.end();
            if (qualifies) {
                splashed.insert(actor);
                // The splash point becomes the nested skill's centre, so a Damage effect in it
                // pushes outward from the splash. The call uses up one nesting level while it
                // runs.
                if (Skill::ApplySkill(s.skill, source, actor, point)) applied = true;
                if (s.explosion && source) source->OnExplosionHit(actor);
            }
        }
        // Stands outside the actor test, because walls and doors have no controller and would
        // otherwise be passed over.
        if (s.damageSolidWall)
            if (Voxel* voxel = c->GetComponentInParent<Voxel>()) voxel->DamageStrong(source);
        if (s.damageRoomEntrance)
            if (RoomEntrance* door = c->GetComponentInParent<RoomEntrance>()) door->OnDamage();
    }
    // The visual is scaled in proportion to the radius, with 20 as full size: a radius of 30 shows
    // it at 1.5 times.
    if (s.effect)
        if (GameManager* run = Run())
            if (engine::GameObject* fx = run->PlayEffect(*s.effect, point))
                fx->transform()->SetLocalScale(fx->transform()->localScale() * (s.radius / 20.0f));
    if (s.audio)
        if (AudioManager* audio = AudioManager::instance()) audio->PlayEffect(s.audio.shared(), point, 1.0f, 1.0f);
    // Runs once per explosion, after the hits on single actors, and also when nobody was hit.
    if (s.explosion && source && source->Summoner())
        Ability::ApplyPassiveAbilities(source->Summoner(), nullptr, Ability::When::OnSummonsExplosion, false, point);
    return applied;
}

// Heals by a fixed amount or by a percentage of the health stat, rounded down: 25 percent of 80
// gives 20. It counts as applied when the actor reports a gain above 0.
bool Health(T& e) {
    MonsterController& target = *e.Target();
    const auto& h = e.effect->health;
    const float max = static_cast<float>(target.health.Attribute());
    auto heal = static_cast<int32_t>(std::floor(Skill::ValueForType(h.valueType, static_cast<float>(h.value), max)));
    // The cap uses the same value type as the heal. With a stat of 80 and maximun 50 percent the
    // cap is 40: at HP 30 a heal of 20 shrinks to 10, and at HP 50 it becomes 0. Clamping also
    // turns a negative heal into 0, so a negative value gets through only when no cap is set.
    if (h.maximun > 0) {
        const auto cap = static_cast<int32_t>(std::floor(Skill::ValueForType(h.valueType, static_cast<float>(h.maximun), max)));
        // Above the cap already: nothing to heal (the bounds never invert).
        heal = std::clamp(heal, 0, std::max(cap - target.HP, 0));
    }
    return target.Health(heal, true, h.byPlant) > 0;
}

// The sign of the draw decides: 1 or more is a gain at the target's position, 0 or less is a cost
// to the player. The upper bound is excluded, so min 3 and max 6 draw 3, 4 or 5.
bool Coin(T& e) {
    const auto& c = e.effect->coin;
    const int32_t n = RangeExclusive(c.min, c.max);
    GameManager* run = Run();
    if (n >= 1) {
        if (run) run->PlayCoinEffect(PositionOf(e.Target()), n);
        return true;
    }
    PlayerController* player = Player();
    // With no player, a cost that must be covered fails and an optional one still counts as
    // applied.
    if (!player) return !c.requireEnough;
    if (!c.requireEnough) {
        player->DecCoin(-n, true);
        return true;
    }
    // A refused payment returns false, which lets the skill branch to its notAppliedSkill. The
    // amount is negated because n holds the loss as a negative number: a draw of -5 asks for 5.
    if (!player->DecCoin(-n, false)) return false;
    if (run) run->PlayLostCoinEffect(PositionOf(player), -n);
    return true;
}

// At least 1 health is requested, even when the record holds 0 or less.
bool Revive(T& e) { return e.Target()->Revive(std::max(e.effect->revive.hp, 1), e.effect->revive.invulnerableTime); }

bool Buff(T& e) { return InsertBuffs(*e.Target(), e.effect->buff, e.Source()); }

// The flat and the relative grant are independent and may both fire.
bool Bullet(T& e) {
    const auto& b = e.effect->bullet;
    GameManager* run = Run();
    if (!run) return true;
    if (b.count >= 1) run->PlayPowerEffect(PositionOf(e.Target()), static_cast<int16_t>(b.count));
    if (b.percent >= 1) {
        PlayerController* player = Player();
        const int32_t stat = player ? player->bullet.Attribute() : 0;
        // The field is named percent but is divided by 1000: 50 with a stat of 200 gives 10.
        // Integer division drops the remainder, and the result must fit in 16 bits.
        run->PlayPowerEffect(PositionOf(e.Target()), static_cast<int16_t>(b.percent * stat / 1000));
    }
    return true;
}

bool FlashInRoom(T& e) {
    Room* room = CurrentRoom();
    if (!room) return false;
    const auto& f = e.effect->flashInRoom;
    // A configured position is local to the room and must be transformed to world space. Only the
    // first entry is used, and an empty list means a random valid spot.
    const engine::Vector3 point = f.pos.empty() ? room->GetRandomValidPositionInWorldSpace()
                                                : room->transform()->TransformPoint(f.pos.front());
    return e.Target()->Goto(point, f.force, f.battleOnly, f.wait);
}

bool ClearBuff(T& e) { return e.Target()->RemoveBuff(static_cast<int32_t>(e.effect->clearBuff.buffToClear), false); }

bool LoadBullet(T& e) { return e.Target()->LoadBullet(e.effect->loadBullet.count); }

// The sign of percent selects the case. With a shield stat of 50, 25 restores 12 and -25 removes
// 12, both rounded down. Zero stands for a tenth of the stat with a minimum of 1, so a stat of 5
// still restores 1.
bool RecoverShield(T& e) {
    MonsterController& target = *e.Target();
    const int32_t p = e.effect->recoverShield.percent;
    const auto stat = static_cast<float>(target.shield.Attribute());
    if (p == 0) return target.IncShield(std::max(static_cast<int32_t>(std::floor(stat * 0.1f)), 1), true) > 0;
    if (p > 0) return target.IncShield(static_cast<int32_t>(std::floor(static_cast<float>(p) / 100.0f * stat)), true) > 0;
    return target.DecShield(static_cast<int32_t>(std::floor(static_cast<float>(-p) / 100.0f * stat)), nullptr) > 0;
}

bool StealCoin(T& e) {
    return e.Target()->StealCoin(RangeExclusive(e.effect->stealCoin.min, e.effect->stealCoin.max));
}

// The shots go to the source, not to the target, so the effect fails without a source.
bool PushBullet(T& e) {
    if (!e.Source()) return false;
    const auto& p = e.effect->pushBullet;
    int32_t k = 1;
    // Tries the highest count first with a fresh roll per entry. For the list {500, 200}, a roll
    // below 200 gives 2 pushes; otherwise a new roll below 500 gives 1. When no entry hits, or the
    // list is empty, 1 remains.
    for (int32_t i = static_cast<int32_t>(p.count.size()) - 1; i >= 0; --i)
        if (engine::Random::Range(1, 1000) < p.count[static_cast<size_t>(i)]) {
            k = i + 1;
            break;
        }
    for (int32_t i = 0; i < k; ++i) e.Source()->PushBullet(p.bullet);
    return true;
}

bool PushBulletEffect(T& e) {
    const auto& p = e.effect->pushBulletEffect;
    if (p.single)
        e.Target()->PushBulletEffectSingle(p.bullet);
    else
        e.Target()->PushBulletEffect(p.bullet);
    return true;
}

bool ExceedBullet(T& e) {
    MonsterController& target = *e.Target();
    const int32_t cost = target.Monster() ? target.Monster()->attackAction().cost : 0;
    // Adds a share that grows with the cost of the model's attack: count 2, countMulAAC 3 and cost
    // 4 give 14. Without a model the cost is 0 and count alone remains.
    target.IncExceedBullet(e.effect->exceedBullet.count + e.effect->exceedBullet.countMulAAC * cost);
    return true;
}

bool StoredBullet(T& e) {
    e.Target()->IncStoredBullet(e.effect->storedBullet.count);
    return true;
}

bool DropBullet(T& e) {
    const int32_t count = e.effect->dropBullet.count;
    // A negative count is the marker for dropping everything.
    if (count < 0) return e.Target()->DropAllBullets();
    return e.Target()->DropBullet(count, MonsterController::BulletDropRule::Default);
}

bool ClearStoredBullet(T& e) {
    e.Target()->ClearStoreBullet();
    return true;
}

bool ClearExceedBullet(T& e) { return e.Target()->DecExceedBullet(e.Target()->exceedBullets) != 0; }

bool AggregateSummons(T& e) {
    if (e.Source()) e.Source()->Aggregate(PositionOf(e.Target()));
    return true;
}

bool ReloadBullet(T& e) {
    e.Target()->ReloadAllBullet(false);
    return true;
}

// Kills outright, optionally only below a health limit that depends on the target's type.
bool Kill(T& e) {
    MonsterController& target = *e.Target();
    const std::vector<int32_t>& limits = e.effect->kill.requireHealthLowerThan;
    const auto rank = static_cast<size_t>(target.type);
    // The list is indexed by type, and a type past its end has no limit.
    if (rank < limits.size()) {
        const int32_t max = target.health.Attribute();
        // Health per mille, widened to 64 bits before the multiplication so that large HP cannot
        // overflow. HP 30 of 200 gives 150, which passes a limit of 150 and fails one of 149.
        const int32_t perMille = max == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(target.HP) * 1000 / max);
        if (perMille > limits[rank]) return false;
    }
    if (!target.Alive()) return false;
    target.Kill(e.Source());
    // Looks again after the call, since the kill counts only if the target really ended up dead.
    if (!target.Alive()) {
        ++e.kills;
        return true;
    }
    return false;
}

// Tries three ways in order: a given shot template, an instant attack with bulletCount, then the
// actor's normal shot. The template way also needs a run and a model, and falls through to the
// others without them.
bool Attack(T& e) {
    MonsterController& target = *e.Target();
    const auto& a = e.effect->attack;
    engine::Vector3 pos = a.useCenterAsBulletPosition ? e.center : PositionOf(&target);
    // A random position replaces the centre when both flags are set, provided there is a current
    // room.
    if (a.useRandomValidPosAsBulletPosition)
        if (Room* room = CurrentRoom()) pos = room->GetRandomValidPositionInWorldSpace();
    GameManager* const run = Run();
    MainBullet* const shot = !run            ? nullptr
                             : a.bulletRoot ? run->TemplateShot(*a.bulletRoot)
                             : a.bullet     ? run->TemplateShot(*a.bullet)
                                            : nullptr;
    if (game::Monster* model = target.Monster(); model && shot) {
        auto info = std::make_shared<game::Monster::ShotInfo>();
        info->shooter = &target;
        info->monster = &target;
        info->shotTemplate = shot;
        info->cost = shot->cost;
        if (a.useCenterAsBulletPosition) info->center = pos;
        info->angle = a.constantFaceDirection ? 0.0f : model->ActualFaceDegree();
        info->force = true;
        // A shot without cost goes straight to the model, while one with a cost goes through the
        // controller.
        if (info->cost < 1)
            model->DoShot(info);
        else
            target.ShotBullet(info);
        return true;
    }
    if (a.bulletCount >= 1) return target.InstantAttack(a.bulletCount, pos);
    // Guards just the normal shot; the template and instant attacks above go ahead while a shot is
    // in progress.
    if (target.doingShot) return false;
    if (a.useSummonerFaceDirection && target.Summoner()) {
        const engine::Vector3 f = target.Summoner()->GetFaceDir();
        target.Face(engine::Vector2(f.x, f.y), true, true);
        return target.Shoot(true, false, 1.0f);
    }
    return target.Shoot(true, true, 1.0f);
}

// Succeeds as soon as there is a source: the results of the two moves are not looked at.
bool ExchangePosition(T& e) {
    MonsterController* const source = e.Source();
    MonsterController& target = *e.Target();
    if (!source) return false;
    // Both places are read before either actor moves.
    const engine::Vector3 to = PositionOf(&target);
    const engine::Vector3 from = PositionOf(source);
    source->Goto(to, true, false, 0.0f);
    target.Goto(from, true, false, 0.0f);
    return true;
}

bool StealBullet(T& e) {
    const auto& s = e.effect->stealBullet;
    return e.Target()->StealBullet(RangeExclusive(s.min, s.max), s.requireEnough);
}

bool Face(T& e) {
    engine::Vector2 dir = e.effect->face.dir;
    // A direction of practically zero length stands for a random one. The factor turns whole
    // degrees into radians.
    if (dir.sqrMagnitude() < 1e-10f) {
        const float r = static_cast<float>(engine::Random::Range(0, 360)) * 0.017453292f;
        dir = engine::Vector2(std::cos(r), std::sin(r));
    }
    e.Target()->Face(dir, e.effect->face.instant, false);
    return true;
}

bool ConvertStoredToBullet(T& e) { return e.Target()->ConvertStoredToBullet(); }

bool MoveStop(T& e) { return e.Target()->Move(engine::Vector3()); }

// --- conditions ---

bool EnsureInBattle(T& e) { return e.Target()->InBattle(); }
// These tests change nothing themselves. A record gates the ones after it through
// breakIfNotApplied, which looks at the merged result, so its merge type matters too.
bool EnsureDefensing(T& e) { return e.Target()->Defensing(); }
bool EnsureUnControl(T& e) { return e.Target()->InBuff(MonsterController::BuffType::Contrl); }
bool EnsureDamageable(T& e) { return !e.Target()->ignoreDamage.Attribute(); }
bool EnsureNotDoingShot(T& e) { return !e.Target()->doingShot; }
// The limit is strict: with exactly 4 summons the test fails.
bool EnsureSummonLessThan4(T& e) { return e.Target()->summons.size() < 4; }
bool EnsureSummonLessThan2(T& e) { return e.Target()->summons.size() < 2; }
bool EnsureSummonLessThan6(T& e) { return e.Target()->summons.size() < 6; }
bool EnsureNoSummon(T& e) { return e.Target()->summons.empty(); }
bool EnsureBackToSource(T& e) {
    MonsterController* const source = e.Source();
    MonsterController& target = *e.Target();
    // Source and target being the same actor leaves no direction to judge by.
    if (!source || source == &target || !target.Monster()) return false;
    return target.Monster()->IsBack(PositionOf(&target) - PositionOf(source));
}
bool EnsureAlive(T& e) { return e.Target()->Alive(); }

// A handler takes effect through its row here; TargetEffect::Apply logs an error for a kind the
// registry does not know. The comma expression exists to run the registration while initialising a
// constant.
const bool registered = (SkillEffectRegistry::RegisterTarget({
                             {Kind::Damage, &Damage},
                             {Kind::Health, &Health},
                             {Kind::Coin, &Coin},
                             {Kind::Revive, &Revive},
                             {Kind::Buff, &Buff},
                             {Kind::Bullet, &Bullet},
                             {Kind::FlashInRoom, &FlashInRoom},
                             {Kind::ClearBuff, &ClearBuff},
                             {Kind::LoadBullet, &LoadBullet},
                             {Kind::Spatter, &Spatter},
                             {Kind::RecoverShield, &RecoverShield},
                             {Kind::StealCoin, &StealCoin},
                             {Kind::PushBullet, &PushBullet},
                             {Kind::PushBulletEffect, &PushBulletEffect},
                             {Kind::ExceedBullet, &ExceedBullet},
                             {Kind::StoredBullet, &StoredBullet},
                             {Kind::DropBullet, &DropBullet},
                             {Kind::ClearStoredBullet, &ClearStoredBullet},
                             {Kind::ClearExceedBullet, &ClearExceedBullet},
                             {Kind::AggregateSummons, &AggregateSummons},
                             {Kind::ReloadBullet, &ReloadBullet},
                             {Kind::Kill, &Kill},
                             {Kind::Attack, &Attack},
                             {Kind::ExchangePosition, &ExchangePosition},
                             {Kind::StealBullet, &StealBullet},
                             {Kind::Face, &Face},
                             {Kind::ConvertStoredToBullet, &ConvertStoredToBullet},
                             {Kind::MoveStop, &MoveStop},
                             {Kind::EnsureInBattle, &EnsureInBattle},
                             {Kind::EnsureDefensing, &EnsureDefensing},
                             {Kind::EnsureUnControl, &EnsureUnControl},
                             {Kind::EnsureDamageable, &EnsureDamageable},
                             {Kind::EnsureNotDoingShot, &EnsureNotDoingShot},
                             {Kind::EnsureSummonLessThan4, &EnsureSummonLessThan4},
                             {Kind::EnsureSummonLessThan2, &EnsureSummonLessThan2},
                             {Kind::EnsureSummonLessThan6, &EnsureSummonLessThan6},
                             {Kind::EnsureNoSummon, &EnsureNoSummon},
                             {Kind::EnsureBackToSource, &EnsureBackToSource},
                             {Kind::EnsureAlive, &EnsureAlive},
                         }),
                         true);

} // namespace
} // namespace game::skills
