// The damage pipeline: resistances, immunity, the number on screen,
// protection, health, and what attacker, target and abilities hear of a hit.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SummonInfo.h"
#include "game/skills/Skill.h"
#include "game/ui/hud/GameUI.h"

namespace game {

namespace {

using When = Ability::When;
using DamageArgs = MonsterController::DamageArgs;
using DamageResult = MonsterController::DamageResult;

// Yields null for a missing actor, so events about a hit with no source can still be raised with
// an empty model.
game::Monster* ModelOf(const MonsterController* actor) { return actor ? actor->monster.get() : nullptr; }

// The actor must not be null, but one without a model or an animator is simply skipped.
void Trigger(MonsterController* actor, int id) {
    game::Monster* m = actor->monster.get();
    if (engine::Animator* animator = m ? m->animator.get() : nullptr) animator->SetTrigger(id);
}

// A summon's recipe answers hits with a skill from its summoner, centred on
// the other party (on the summoner when there is none).
void ApplySummonSkill(MonsterController* summon, const AssetRef<Settings::SkillSetting>& skill,
                      MonsterController* other) {
    MonsterController* const summoner = summon->Summoner();
    // A recipe without a skill for this occasion, or a summon that has no summoner, gives no
    // answer at all.
    if (!skill || !summoner) return;
    const engine::Vector3 center = (other ? other : summoner)->transform()->position();
    Skill::ApplySkill(skill, summoner, other, center);
}

// A hit sent back to its source: the holder is the new source, and it is
// indirect so that it cannot bounce again.
void Rebound(MonsterController* holder, MonsterController* source, int32_t value) {
    // The two-argument form carries just the source and the value, so the returned hit does not
    // inherit the type, direction or ignore flags of the first one.
    DamageArgs back(holder, value);
    back.indirect = true;
    source->Damage(back);
    source->PlayEffect(15, 1.0f);
}

} // namespace

// --- hit records ---

MonsterController::DamageArgs::DamageArgs(MonsterController* source, int32_t value) : source(source), value(value) {}

MonsterController::DamageArgs::DamageArgs(MonsterController* source, int32_t value, float factor, float softss,
                                          float hardss, const engine::Vector3& dir, float bonus, bool trueDamage,
                                          bool indirect, bool ignoreShield, bool ignoreDefend, bool dropPower)
    : source(source),
      value(value),
      factor(factor),
      softss(softss),
      hardss(hardss),
      bonus(bonus),
      dir(dir),
      ignoreShield(ignoreShield),
      ignoreDefend(ignoreDefend),
      trueDamage(trueDamage),
      indirect(indirect),
      dropPower(dropPower) {}

// --- building a hit ---

MonsterController::DamageResult MonsterController::DamageHit(MonsterController* source, int32_t damage, int32_t fix,
                                                             int32_t per, float factor, float softss, float hardss,
                                                             int32_t origin, const engine::Vector3& dir,
                                                             bool ignoreShield, bool ignoreDefend, bool trueDamage,
                                                             bool indirect, DamageType type, bool dropPower) {
    // The percentage applies before the flat part: damage 200 with per 50 and fix 10 gives 150 *
    // 200 / 100 + 10 = 310. Against an origin of 200 the bonus is then 155, and factor plays no
    // part in it.
    const int32_t a = engine::Mathf::FloorToInt(static_cast<float>(per + 100) * static_cast<float>(damage) / 100.0f +
                                                static_cast<float>(fix));
    // Without a reference value the number shows the hit as plain.
    const float bonus = origin != 0 ? static_cast<float>(a) * 100.0f / static_cast<float>(origin) : 100.0f;
    // The factor scales the value and both pause lengths together, so a hit at 0.5 deals half and
    // also freezes half as long.
    DamageArgs args(source, engine::Mathf::FloorToInt(static_cast<float>(a) * factor), factor, factor * softss,
                    factor * hardss, dir, bonus, trueDamage, indirect, ignoreShield, ignoreDefend, dropPower);
    args.type = type;
    return Damage(args);
}

MonsterController::DamageResult MonsterController::DamageHit(MonsterController* source, int32_t damage, int32_t fix,
                                                             int32_t per, float factor, float softss, float hardss,
                                                             int32_t origin, const engine::Vector3& dir,
                                                             bool trueDamage, bool indirect, DamageType type,
                                                             bool dropPower) {
    // The two false values are ignoreShield and ignoreDefend, so hits built this way can be
    // stopped by both.
    return DamageHit(source, damage, fix, per, factor, softss, hardss, origin, dir, false, false, trueDamage, indirect,
                     type, dropPower);
}

// --- the pipeline ---

float MonsterController::CalDamageTypeResist(DamageType type) {
    // Resistance is in per mille, and a damage type without a tag here gets 0, which leaves the
    // hit whole.
    switch (type) {
    case DamageType::Terrain:
        return static_cast<float>(GetAbilityTagSum("TerrainDamageResist", false));
    case DamageType::Touch:
        return static_cast<float>(GetAbilityTagSum("TouchDamageResist", false));
    default:
        return 0.0f;
    }
}

// Turns one hit into lost health and tells everyone concerned. The steps run in a fixed order:
// resistance, refusal, the number, protection, health, reactions, then death. A null source is
// allowed, so each use of it is guarded.
MonsterController::DamageResult MonsterController::Damage(DamageArgs args) {
    MonsterController* const source = args.source.get();
    // True damage keeps the factor at 1. Otherwise the two resistances multiply: a type resistance
    // of 250 and a damageResist of 0.5 give 0.75 * 0.5 = 0.375, so a value of 200 becomes 75. A
    // type resistance above 1000 stops at 0.
    float resist = 1.0f;
    if (!args.trueDamage)
        resist = std::max(1.0f - CalDamageTypeResist(args.type) / 1000.0f, 0.0f) * damageResist.Attribute();
    // The lower bound turns a negative value into 0, so a hit cannot raise health by this route.
    int32_t damage = engine::Mathf::FloorToInt(
        std::clamp(resist * static_cast<float>(args.value), 0.0f, 2147483648.0f));
    DamageResult result(damage, 0, args.bonus);
    result.source = args.source;

    // Hits that cannot land are told to both sides as absorbed.
    const auto absorbed = [&] {
        // An absorbed hit ends here: it reaches neither OnDamaged nor OnBodyHit, and its actual
        // damage stays as the result was built. An indirect one is not reported to its source.
        if (!args.indirect && source) source->OnCauseDamage(this, result, args);
        OnImmueDamage(source, result, damage, args);
        return result;
    };
    game::Monster* const model = monster.get();
    const GameManager* const run = GameManager::instance();
    // These refusals come before the trueDamage test, so true damage is stopped by them as well.
    if (HP < 1 || (model && model->persist.Attribute()) || stand == Stand::Neutral ||
        (IsPlayer() && run && run->debug.kill))
        return absorbed();

    if (!args.trueDamage) {
        // ignoreDefend gets past ignoreBullet only; the ignoreDamage test below still applies to
        // such a hit.
        if (!args.ignoreDefend && model && model->ignoreBullet.Attribute()) return absorbed();
        // Unlike the absorbed cases, this one still counts as contact through OnBodyHit. A hit
        // that resistance cut to 0 skips the immunity report and animation.
        if (ignoreDamage.Attribute()) {
            if (!args.indirect && source) source->OnCauseDamage(this, result, args);
            if (damage >= 1) {
                OnImmueDamage(source, result, damage, args);
                Trigger(this, game::Monster::immueHash);
            }
            OnBodyHit(result, args);
            return result;
        }
    }

    // The number is shown before protection is worked out, so it includes what the shield or the
    // summons then take.
    if (!stealth.Attribute() && damage >= 1)
        if (GameUI* ui = GameUI::instance()) ui->ShowDamage(damage, args.bonus, transform()->position());

    // True damage goes straight to health, with no protection and no stop at the 30 % line.
    if (args.trueDamage) {
        result.actual = DamageTrue(damage, args);
    } else {
        const int32_t p = TryProtect(source, damage, args);
        damage -= p;
        // This stands when protection took everything; if damage is left, the health change below
        // overwrites it.
        result.actual = damage;
        if (p >= 1) OnImmueDamage(source, result, p, args);
        if (damage >= 1) {
            // A hit that crosses the 30 % line stops there first, so whatever
            // the line sets off (low health reactions) can still protect the rest.
            const int32_t line = engine::Mathf::FloorToInt(static_cast<float>(health.Attribute()) * 0.3f);
            // With a maximum of 100, HP 50 and damage 40, the line is 30: 20 lands first and the
            // other 20 is offered to protection again. If that takes 5, 15 more land and actual is
            // 35. A hit that starts at or below the line is applied in one go.
            if (HP > line && damage > HP - line) {
                const int32_t v = DamageTrue(HP - line, args);
                // This is a full second pass that reads ignoreDamage, the shield and the summons
                // afresh, which is how a reaction to the first step can still stop the rest.
                const int32_t q = TryProtect(source, damage - v, args);
                if (q >= 1) OnImmueDamage(source, result, q, args);
                result.actual = damage - v - q > 0 ? v + DamageTrue(damage - v - q, args) : v;
            } else {
                result.actual = DamageTrue(damage, args);
            }
        }
    }

    // HP is tested only after these reactions, so a change they make to it decides between death
    // and TryDoShield. They run even when protection left nothing.
    OnDamaged(result, args);
    if (HP <= 0) {
        DeadArgs dead;
        dead.trigger = true;
        dead.indirect = args.indirect;
        dead.dir = args.dir;
        dead.source = args.source;
        WillDead(dead);
    } else {
        TryDoShield(true);
    }
    OnBodyHit(result, args);
    return result;
}

// Any hit whose type is not Explosion clears killByBombOnly, even if its amount is 0.
int32_t MonsterController::DamageTrue(int32_t damage, const DamageArgs& args) {
    if (args.type != DamageType::Explosion) killByBombOnly = false;
    int32_t hp = HP - damage;
    // A Neutral actor is kept at 1 HP or more whoever calls this, although Damage already turns
    // such actors away.
    if (stand == Stand::Neutral) hp = std::max(hp, 1);
    // The negated change from SetHP is what callers count as health lost, so they must use this
    // return and not the damage asked for.
    return -SetHP(hp);
}

// Returns how much of the damage is taken by something other than health. Under ignoreDamage that
// is all of it, and neither the summons nor the shield are spent.
int32_t MonsterController::TryProtect(MonsterController* source, int32_t damage, const DamageArgs& args) {
    const bool immune = ignoreDamage.Attribute();
    int32_t p = immune ? damage : 0;
    // Guarding summons take what they can, in list order, before and after the shield.
    const auto guard = [&]() {
        if (args.trueDamage) return;
        // A summon's own Damage can run reactions that change the summons, so the walk goes over a
        // copy.
        for (const engine::Ref<game::Monster>& m : std::vector<engine::Ref<game::Monster>>(summons)) {
            if (p >= damage) break;
            MonsterController* c = m ? m->Controller() : nullptr;
            if (!c || !c->summonInfo || !c->summonInfo->protectOfSummoner) continue;
            DamageArgs share(source, damage - p);
            share.indirect = args.indirect;
            // Only health the summon really lost counts. If 40 is offered and its damageResist of
            // 0.5 halves that, 20 is covered and the other 20 passes to the next guard, the shield
            // or the summoner.
            p += c->Damage(share).actual;
        }
    };
    guard();
    if (!args.ignoreShield && p < damage && useShield && SD > 0) {
        // The shield is asked only for what the first guards left, and s is the part it took.
        const int32_t s = DecShield(damage - p, source);
        Ability::ApplyPassiveAbilities(this, source, When::OnShieldHit);
        OnShieldProtect(s, args);
        p += s;
    }
    guard();
    return immune ? damage : p;
}

// --- the attacker's side ---

void MonsterController::OnCauseDamage(MonsterController* target, const DamageResult& result, const DamageArgs& args) {
    // args.source stays the actor that struck while the call climbs from summon to summoner, so
    // the freeze depends on who struck, not on who is being told.
    const MonsterController* const hitter = args.source.get();
    if (hitter && hitter->IsPlayer()) {
        // Protection lengthens the pause: a softss of 0.1 with contrlProtection 500 becomes 0.15.
        // The pause of the whole run below does not depend on the target.
        if (target && target->Alive() && !target->ignoreInterrupt.Attribute())
            if (game::Monster* m = target->monster.get())
                m->StandStill(args.softss * (target->contrlProtection + 1000.0f) / 1000.0f);
        if (GameManager* run = GameManager::instance()) run->StandStill(args.hardss);
    }
    Ability::ApplyPassiveAbilities(this, target, When::OnCauseDamage);
    engine::bt::BehaviorTree* const tree = behavior.get();
    if (tree) tree->SendEvent("OnCauseDamage", result.bonus, target, args.dir);
    OnCauseDamageMsgArgs msg{engine::Ref<MonsterController>(target), result, args};
    SendMessage("OnCauseDamageMsg", msg);
    if (tree) {
        // The typed event follows the general one; types not listed get the general event alone.
        switch (args.type) {
        case DamageType::Common:
            tree->SendEvent("OnCauseCommonDamage", result.bonus, target, args.dir);
            break;
        case DamageType::Touch:
            tree->SendEvent("OnCauseTouchDamage", result.bonus, target, args.dir);
            break;
        case DamageType::Terrain:
            tree->SendEvent("OnCauseTerrainDamage", result.bonus, target, args.dir);
            break;
        default:
            break;
        }
    }
    onCauseDamage.Invoke(monster.get(), ModelOf(target), result);
    if (summonInfo) ApplySummonSkill(this, summonInfo->onCauseDamageSkill, target);
    // The same hit is reported up the chain until an actor has no summoner, so summoners must not
    // form a loop.
    if (MonsterController* up = summoner.get()) up->OnCauseDamage(target, result, args);
}

// --- the target's side ---

void MonsterController::OnDamaged(const DamageResult& result, const DamageArgs& args) {
    MonsterController* const source = args.source.get();
    onDamageResult.Invoke(ModelOf(source), monster.get(), result);
    // Indirect hits raise only the result event above and, if health was lost, the part below.
    // Skipping the rest keeps a rebound from setting off new answers.
    if (!args.indirect) {
        onDamaged.Invoke(ModelOf(source), monster.get(), result);
        if (summonInfo) ApplySummonSkill(this, summonInfo->onDamagedSkill, source);
        if (source) source->OnCauseDamage(this, result, args);
        Ability::ApplyPassiveAbilities(this, source, When::OnDamage);
        if (engine::bt::BehaviorTree* tree = behavior.get())
            tree->SendEvent("OnDamage",
                            static_cast<float>(result.origin) * 100.0f / static_cast<float>(health.Attribute()),
                            source, args.dir);
        OnDamagedMsgArgs msg{result, args};
        SendMessage("OnDamagedMsg", msg);
        lastBeAtkTime = engine::Time::time();
        // A direct hit ends stealth even when protection took all of it.
        UnStealth();
    }
    if (result.actual >= 1) {
        Trigger(this, game::Monster::hurtHash);
        OnRealDamage(result, args);
    }
}

void MonsterController::OnRealDamage(const DamageResult& result, const DamageArgs& args) {
    MonsterController* source = args.source.get();
    // Credit moves up one level, so damage by a player's summon counts as the player's for drops
    // and passives.
    if (source && source->summoner) source = source->summoner.get();

    if (args.dropPower && source && source->IsPlayer() && !IsPlayer() && stand == Stand::Harm) {
        powerDamageTokenTotal += result.actual;
        const int32_t top = std::max(health.Attribute(), 1);
        // Counts how many quarters of maximum health have been dealt in total: 110 of 200 is 550
        // per mille, so 2. The wide type keeps the product from overflowing. Healing does not
        // lower the total here, so the count can pass 4.
        const auto quarters =
            static_cast<int32_t>(static_cast<int64_t>(powerDamageTokenTotal) * 1000 / top / 250);
        if (quarters > curDropThresholdCount) {
            const int32_t crossed = curDropThresholdCount;
            // Stored before the draws, so damage caused by an ability in the loop cannot pay for
            // the same quarters again.
            curDropThresholdCount = quarters;
            const auto setting = GameSetting::instance();
            const std::vector<int32_t>* sacrifice = nullptr;
            if (setting && !setting->monTypeSetting.empty()) {
                // A negative type uses the first entry and one past the end uses the last. The
                // emptiness test above matters, because size() - 1 would wrap around on an empty
                // list.
                const size_t rank = std::min(static_cast<size_t>(std::max(static_cast<int32_t>(type), 0)),
                                             setting->monTypeSetting.size() - 1);
                sacrifice = &setting->monTypeSetting[rank].sacrificeProbability;
            }
            float power = 0.0f;
            // The deepest quarter draws first.
            for (int32_t i = quarters; i > crossed; --i) {
                const auto at = static_cast<size_t>(i - 1);
                // Quarter i uses entry i - 1, and quarters beyond the list give nothing. A count
                // of 500 is half the source's bullet value, so a bullet of 100 adds 50. The
                // sacrifice draw below is separate and can succeed without this one.
                if (drop.bullets.size() >= static_cast<size_t>(i) && drop.bullets[at].count > 0 &&
                    engine::Random::Range(0, 1000) < drop.bullets[at].probability)
                    power += static_cast<float>(drop.bullets[at].count) / 1000.0f *
                             static_cast<float>(source->bullet.Attribute());
                if (sacrifice && sacrifice->size() >= static_cast<size_t>(i) &&
                    engine::Random::Range(0, 1000) < (*sacrifice)[at])
                    Ability::ApplyPassiveAbilities(source, this, When::OnSacrifice, false, transform()->position());
            }
            const float bonus = dropBulletBonus.Attribute();
            // All the quarters crossed by one hit are paid in a single effect.
            if (power * bonus > 0.0f)
                if (GameManager* run = GameManager::instance())
                    run->PlayPowerEffect(transform()->position(), engine::Mathf::FloorToInt(power * bonus));
        }
    }

    Ability::ApplyPassiveAbilities(this, source, When::OnRealDamage);
    hpRealDamage50 += result.actual;
    // The remainder carries over: 30 kept plus a hit of 80 makes 110, which fires twice and leaves
    // 10. Subtracting before the call keeps damage nested inside an ability from counting the same
    // 50 again.
    while (hpRealDamage50 >= 50) {
        hpRealDamage50 -= 50;
        Ability::ApplyPassiveAbilities(this, source, When::OnRealDamage50);
        SendEventToBehavior("OnRealDamage50");
    }
    // A second counter with its own remainder, which Suicide hits do not feed; it fires passives
    // but sends no behavior event.
    if (args.type != DamageType::Suicide) {
        hpRealDamage50ExcludeSuicide += result.actual;
        while (hpRealDamage50ExcludeSuicide >= 50) {
            hpRealDamage50ExcludeSuicide -= 50;
            Ability::ApplyPassiveAbilities(this, source, When::OnRealDamage50ExcludeSuicide);
        }
    }
    onRealDamaged.Invoke(ModelOf(source), monster.get(), result);
}

// Here damage is only the part that was stopped, while result describes the whole hit; after
// partial protection the two differ.
void MonsterController::OnImmueDamage(MonsterController* source, const DamageResult& result, int32_t damage,
                                      const DamageArgs& args) {
    SendEventToBehavior("OnImmueDamage", source);
    onImmueDamage.Invoke(ModelOf(source), monster.get(), result);
    if (summonInfo) ApplySummonSkill(this, summonInfo->onImmuneDamageSkill, source);
    OnResistDamageArgs msg{damage, engine::Ref<MonsterController>(source)};
    SendMessage("OnResistDamage", msg);
    if (args.indirect || !source) return;
    const int32_t t = GetAbilityTag("ReboundImmuedDamage");
    // The tag is a percentage of the stopped part: 40 at 50 sends back 20, rounded down. Rebounds
    // are indirect, so the check above ends the exchange after one return.
    if (t >= 1) Rebound(this, source, static_cast<int32_t>(static_cast<int64_t>(damage) * t / 100));
}

void MonsterController::OnBodyHit(const DamageResult& result, const DamageArgs& args) {
    // This tests the hit's original size and not the health lost, so a blow fully taken by the
    // shield still counts as contact.
    if (result.origin <= 0 || args.indirect) return;
    MonsterController* const source = args.source.get();
    lastActTime = engine::Time::time();
    Ability::ApplyPassiveAbilities(this, source, When::OnBodyHit);
    SendEventToBehavior("OnBodyHit", source);
    // The event may lead a summon to change the list, hence the copy.
    for (const engine::Ref<game::Monster>& m : std::vector<engine::Ref<game::Monster>>(summons))
        if (MonsterController* c = m ? m->Controller() : nullptr) c->SendEventToBehavior("OnSummonerBodyHit", source);
}

// --- health ---

void MonsterController::OnHPChanges(int32_t now, int32_t old) {
    OnHPChangesArgs change{now, old};
    SendMessage("OnMonHPChanges", change);
    const int32_t top = health.Attribute();
    // The old state must be read before it is overwritten below, or the crossing into low health
    // could not be detected.
    const bool wasLow = inLowHealth.Base();
    // At a maximum of 2 or less every point is below the line.
    const bool low = 100 / LowHealthPercentage >= top ||
                     static_cast<float>(now) * 100.0f / static_cast<float>(top) <=
                         static_cast<float>(LowHealthPercentage);
    inLowHealth.Attribute(low);
    inFullHealth.Attribute(now >= top);
    // Fires on entering low health only, not on further losses below the line. Both flags are
    // already up to date when the passives run.
    if (!wasLow && low) Ability::ApplyPassiveAbilities(this, nullptr, When::OnLowHealth);
}

// --- restraint ---

int32_t MonsterController::CalBaseBonus(MonsterController* source) {
    if (!source || buffs.Count() == 0 || source->abilities.empty()) return 0;
    int32_t held = 0;
    // Gathers the held kinds into one mask, including buffs that are already due for removal.
    for (const auto& [kind, buff] : buffs) held |= static_cast<int32_t>(kind);
    int32_t bonus = 0;
    for (const AbilitySlotPtr& slot : source->abilities) {
        Ability* const ability = slot ? slot->ability.get() : nullptr;
        const Settings::AbilitySetting::Effect* const config = ability ? ability->config() : nullptr;
        if (!config) continue;
        for (const auto& restraint : config->restraint) {
            if (!restraint) continue;
            const auto kinds = static_cast<int32_t>(ParseBuffIntoSingle(restraint->buff));
            // A restraint adds its value once if any of its kinds is held, however many match.
            // Values from different restraints add up without a cap: 20 and 30 give 50.
            if ((kinds & held) != 0) bonus += restraint->value;
        }
    }
    return bonus;
}

} // namespace game
