/*
 * Works out what an ability's bullet setting does at each stage of a shot: before it is fired, as
 * it is fired, after it, before a hit and on a hit. The stages do not call each other; they pass
 * results back through reference parameters that the caller owns. The damage bonus comes from
 * CalculateBonus, which turns a quantity measured by Depand into a value along a curve. The
 * firing's parameters carry snapshots taken at the shot and a flag that lasts across its hits.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/player/PlayerController.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/skills/Skill.h"

namespace game {

namespace {

using BulletSetting = Settings::AbilitySetting::Effect::Bullet;

// The shot code hands the firing's parameters as their base type; every
// caller passes a MainBullet::BulletParam.
const MainBullet::BulletParam* ParamOf(const MainBulletTypes::BulletParamTypes* param) {
    return static_cast<const MainBullet::BulletParam*>(param);
}

// A zero maximum gives 0 instead of a division by zero. For example, 30 HP out of 120 gives 25.
float HpPer(MonsterController* m) {
    if (!m) return 0.0f;
    const int32_t max = m->health.Attribute();
    return max == 0 ? 0.0f : static_cast<float>(m->HP * 100 / max);
}

// Shield for a shooter that uses one, health for any other.
int32_t Gain(MonsterController* src, int32_t amount) {
    if (!src || amount <= 0) return 0;
    return src->useShield ? src->IncShield(amount, true) : src->Health(amount, true, false);
}

} // namespace

// Whatever cannot be measured reads as 0: a missing actor, missing firing parameters, or a player
// stat asked of a shooter that is not a player.
float Ability::Depand(BulletSetting::Depand depand, MonsterController* src, MonsterController* dst,
                      const FiringParam* firing) {
    using D = BulletSetting::Depand;
    const MainBullet::BulletParam* param = ParamOf(firing);
    auto* player = dynamic_cast<PlayerController*>(src);
    switch (depand) {
    case D::None: return 0.0f;
    case D::DstBulletCount: return dst ? static_cast<float>(dst->bullets.size()) : 0.0f;
    case D::SrcBulletCount: return src ? static_cast<float>(src->bullets.size()) : 0.0f;
    case D::DistanceBetweenSrcAndDst:
        return src && dst ? engine::Vector3::Distance(src->transform()->position(), dst->transform()->position())
                          : 0.0f;
    case D::SummonCount: return src ? static_cast<float>(src->summons.size()) : 0.0f;
    case D::DstHpPer: return HpPer(dst);
    case D::SrcHpPer: return HpPer(src);
    case D::DstBuffCount: return dst ? static_cast<float>(dst->buffs.size()) : 0.0f;
    case D::SrcBuffCount: return src ? static_cast<float>(src->buffs.size()) : 0.0f;
    case D::BulletCountOnShot: return param ? static_cast<float>(param->snapshotOnBulletShot.bulletCount) : 0.0f;
    case D::DstControlable: return dst && dst->controlable.Attribute() ? 1.0f : 0.0f;
    case D::DamageCountForSingleTarget:
        return param && dst ? static_cast<float>(param->GetDamageCountForTarget(dst->gameObject()->GetInstanceID()))
                            : 0.0f;
    case D::DstHpMax: return dst ? static_cast<float>(dst->health.Attribute()) : 0.0f;
    case D::SrcHpMax: return src ? static_cast<float>(src->health.Attribute()) : 0.0f;
    case D::SrcHealth: return player ? static_cast<float>(player->phealth.Attribute()) : 0.0f;
    case D::SrcAttack: return player ? static_cast<float>(player->pattack.Attribute()) : 0.0f;
    case D::SrcSpeed: return player ? static_cast<float>(player->pspeed.Attribute()) : 0.0f;
    case D::SrcTrade: return player ? static_cast<float>(player->ptrade.Attribute()) : 0.0f;
    case D::SrcShieldOnShot: return param ? param->snapshotOnBulletShot.shield : 0.0f;
    // The snapshot's extra count already holds the loaded bullets with the reserve.
    case D::SrcExtraBulletCountOnShot:
        return param ? static_cast<float>(param->snapshotOnBulletShot.extraBulletCount) : 0.0f;
    // Reads the current run's player, whoever fired the shot.
    case D::PlayerCoinCount: {
        const GameManager* run = GameManager::instance();
        const auto* p = run ? dynamic_cast<const PlayerController*>(run->player.get()) : nullptr;
        return p ? static_cast<float>(p->coin) : 0.0f;
    }
    }
    return 0.0f;
}

float Ability::CalculateBonus(const BulletSetting& setting, MonsterController* src, MonsterController* dst,
                              const FiringParam* param) {
    if (setting.depand == BulletSetting::Depand::None) return setting.start;
    const float q = Depand(setting.depand, src, dst, param);
    const float span = std::fabs(setting.depandEnd - setting.depandStart);
    // Equal bounds: the curve steps at the start instead of dividing by zero.
    const float t = span > 0.0f ? (q - setting.depandStart) / span : (q >= setting.depandStart ? 1.0f : 0.0f);
    return setting.bonusStart + setting.start + setting.curve.Evaluate(t) * (setting.bonusEnd - setting.bonusStart);
}

// speedup is a fraction of the current speed: 0.5 turns 2 into 3. The floor of 0.2 keeps a strong
// negative speedup from stopping or reversing the shot. slowdown is only ever switched on, so a
// setting without it leaves an earlier one's choice standing.
void Ability::ApplyActiveAbilityWillShoot(const BulletSetting& setting, int32_t, float& speed, bool& slowdown) {
    speed = std::max(0.2f, speed * (1.0f + setting.speedup));
    if (setting.slowdown) slowdown = true;
}

// The wall flag is set before the cost check, so it holds even when the extra shots cannot be paid
// for.
void Ability::ApplyActiveAbilityOnShoot(const BulletSetting& setting, MonsterController* src, int32_t& shoots,
                                        bool& ignoreWall) {
    if (setting.ignoreWall) ignoreWall = true;
    if (setting.comboCost > 0) {
        const game::Monster* const model = src ? src->Monster() : nullptr;
        if (!model) return;
        const int32_t c = setting.comboCost;
        // The cost is all or nothing: with comboCost 2 and plus 3, fewer than 6 stored bullets
        // means no extra shots and nothing spent. A comboCost of zero or less grants the combo for
        // free.
        if (src->GetDefaultStoredBullet() < c * model->attackAction().plus) return;
        src->IncExceedBullet(c * model->attackAction().cost);
        src->DecStoreBullet(c * model->attackAction().plus, false);
    }
    shoots += setting.combo;
}

// The shooter is passed as the skill's source and monster as its target, the reverse of their
// order in the parameter list.
void Ability::ApplyActiveAbilityDidShoot(const BulletSetting& setting, MonsterController* monster,
                                         MonsterController* shooter, const engine::Vector3& center) {
    if (setting.shotSkill) Skill::ApplySkill(setting.shotSkill, shooter, monster, center);
}

// Only one of fix and per is written, and it is overwritten rather than added to. A value type
// other than these two leaves both as the caller set them.
void Ability::ApplyActiveAbilityWillHit(const BulletSetting& setting, MonsterController* src, MonsterController* dst,
                                        const FiringParam* param, float& fix, float& per) {
    const float bonus = CalculateBonus(setting, src, dst, param);
    if (setting.value == BulletSetting::ValueType::Fix)
        fix = bonus;
    else if (setting.value == BulletSetting::ValueType::Per)
        per = bonus;
}

// The result says whether something took effect, except for the recover step, which heals without
// counting. force, active and spatters are added to and never reset, so the caller must initialise
// them.
bool Ability::ApplyActiveAbility(const BulletSetting& setting, MonsterController* src, MonsterController* dst,
                                 const FiringParam* firing, const engine::Vector3& intersection, int32_t damageToke,
                                 float& force, bool& active, std::vector<const BulletSetting::Spatter*>& spatters) {
    using Target = BulletSetting::Buff::Target;
    bool applied = false;
    for (const auto& r : setting.recover)
        if (src) Gain(src, static_cast<int32_t>(std::floor(static_cast<float>(r.percent) / 100.0f *
                                                           static_cast<float>(src->health.Attribute()))));
    for (const auto& b : setting.buff) {
        // Targets are gathered into a separate list first, so inserting a buff does not happen
        // while an actor's own summons list is being walked.
        std::vector<MonsterController*> to;
        const auto summonsOf = [&](MonsterController* m) {
            if (m)
                for (const engine::Ref<game::Monster>& s : m->summons)
                    if (s) to.push_back(s->Controller());
        };
        switch (b.target) {
        case Target::Dst: to.push_back(dst); break;
        case Target::Src: to.push_back(src); break;
        case Target::DstSummons: summonsOf(dst); break;
        case Target::SrcSummons: summonsOf(src); break;
        }
        // Null entries, such as a missing hit target, are skipped here. A stack below 1 is raised
        // to 1, and a buff counts as applied only if InsertBuff returns something.
        for (MonsterController* m : to)
            if (m && !m->InsertBuff(b.type, b.removeType, b.stackType, b.duration, b.rooms, std::max(b.stack, 1),
                                    false, false, nullptr)
                          .empty())
                applied = true;
    }
    // A shot summons at most once, over all its hits.
    auto* param = const_cast<MainBullet::BulletParam*>(ParamOf(firing));
    for (const auto& s : setting.summon) {
        if (!src || !param || param->hasSummoned) continue;
        const engine::Vector3 at =
            s.pos == BulletSetting::Summon::Pos::Intersection ? intersection : src->transform()->position();
        // A summon that yields no monster leaves the flag clear, so the next entry or a later hit
        // may still try.
        param->hasSummoned = !src->Summon(s.info, at, -1).empty();
        applied = applied || param->hasSummoned;
    }
    for (const auto& d : setting.dropBullet) {
        if (!dst) continue;
        // A count below 1 means every bullet the target holds.
        const int32_t count = d.count < 1 ? static_cast<int32_t>(dst->bullets.size()) : d.count;
        if (dst->DropBullet(count, MonsterController::BulletDropRule::Default)) applied = true;
    }
    for (const auto& d : setting.decPP)
        if (dst && dst->DecPP(d.percent / 100.0f * GameSetting::instance()->ppSetting.maxPP) > 0.0f) applied = true;
    // Heals from the damage dealt, rounded down: 20 percent of 34 is 6.8 and gives 6. A share that
    // rounds to 0 does not count as applied.
    for (const auto& h : setting.stealHeal)
        if (Gain(src, static_cast<int32_t>(std::floor(h.percent / 100.0f * static_cast<float>(damageToke)))) > 0)
            applied = true;
    for (const auto& f : setting.force) {
        force += f.value;
        if (f.active) active = true;
        applied = true;
    }
    for (const auto& u : setting.useSkill) {
        // Any value other than Src selects the hit actor, and the skill is skipped when either
        // side is missing.
        MonsterController* const from = u.source == BulletSetting::UseSkill::Target::Src ? src : dst;
        MonsterController* const onto = u.target == BulletSetting::UseSkill::Target::Src ? src : dst;
        if (from && onto && Skill::ApplySkill(u.skill, from, onto, from->transform()->position())) applied = true;
    }
    for (const auto& s : setting.spatter) {
        // These pointers refer into setting, which must outlive the caller's use of the list.
        spatters.push_back(&s);
        applied = true;
    }
    return applied;
}

} // namespace game
