// The actor's shots: the request of a plain attack, the moment a shot
// leaves, the shot loop the attack animation paces, scripted attacks,
// interrupts, joint attacks of summons and the ring attack.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeptBlocks.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"

namespace game {

namespace {

// Looks at layer 0 only. A missing model or animator counts as not attacking, so the waits built
// on this end instead of hanging.
bool InAttackState(const game::Monster* model) {
    const engine::Animator* const a = model ? model->animator.get() : nullptr;
    return a && a->GetCurrentAnimatorStateInfo(0).IsName("Attack");
}

bool PlaysCharged(const MainBullet* shot) {
    return shot && shot->playMode == MainBulletTypes::BulletPlayMode::Charge;
}

} // namespace

// --- the request and the moment a shot leaves ---

game::Monster::ShotInfoPtr MonsterController::GetShotInfo(game::Monster* model) {
    // A request per shot: its block is a kept one, freed when its last shot lets go.
    auto info = std::allocate_shared<game::Monster::ShotInfo>(engine::KeptAllocator<game::Monster::ShotInfo>());
    info->monster = this;
    MonsterController* const s = summoner.get();
    const bool summonerPays = summonInfo && (summonInfo->attackForSummoner || summonInfo->consumeSummonerBullet);
    // The shooter is the one who pays. `monster` above stays this actor, so a summon can fire a
    // shot whose bullets come from its summoner.
    info->shooter = (summonerPays && s) ? s : this;
    if (model) {
        info->cost = model->attackAction().cost;
        info->plus = model->attackAction().plus;
        info->shotTemplate = model->mainBullet();
    }
    info->local = true;
    info->dmgf = dmgf;
    info->shoots = s ? s->SummonBasicShoots() : basicShootCount.Attribute();
    return info;
}

// Carries out one shot in a fixed order: scripted callback, permission, payment, effects before
// the shot, the projectile, effects after it, then listeners and passives. The result is the
// number of reserve bullets used; it is also 0 when a callback ran or the attack was refused, so 0
// alone does not mean that nothing was fired.
int32_t MonsterController::ShotBullet(const game::Monster::ShotInfoPtr& info) {
    if (!info) return 0;
    if (onAttack) {
        // A scripted attack: its callback instead of a shot, and its Rage ends.
        for (const BuffPtr& b : onAttackClaimBuffs)
            if (b) b->MarkAsRemove();
        onAttackClaimBuffs.clear();
        // Moved out and cleared before it is called, so a callback that sets up another scripted
        // attack does not have it wiped on return. Raising scriptedAttack_ tells the waiting
        // ExpireScriptedAttack that its attack is over.
        auto callback = std::move(onAttack);
        onAttack = nullptr;
        ++scriptedAttack_;
        callback();
        return 0;
    }
    if (!CanAttack(info.get())) {
        TryDoingBullet();
        return 0;
    }
    game::Monster* const m = monster.get();
    if (m && m->attackAction().continueAiming) info->angle = m->ActualFaceDegree();
    // A caller may bring its own list, as the ring attack does; otherwise an empty one is made for
    // DropBullet to fill.
    if (!info->effects) info->effects = std::make_shared<BulletEffects>();
    MonsterController* const payer = info->shooter ? info->shooter.get() : this;
    int32_t used = 0;
    // `cost` comes out of the magazine and `plus` out of the reserve, both from the payer. A shot
    // with `bullet` false skips all payment.
    if (info->bullet) {
        payer->DropBullet(info->cost, *info->effects, BulletDropRule::Default);
        static const std::string halfEffectTag = "StoredBulletWithHalfBulletEffect";  // made once, not per shot
        if (HasAbilityTag(halfEffectTag)) GenBulletEffect(info->plus, *info->effects, -500);
        used = payer->DecStoreBullet(info->plus, false);
        // Only a paying player may fire beyond the reserve: with plus 3 and 1 stored, used is 1
        // and the other 2 are recorded as exceeding.
        if (used < info->plus && payer->IsPlayer()) {
            info->exceed = info->plus - used;
            IncExceedBullet(info->plus - used);
        }
    }
    // A copy: an effect's combo may not change the list it walks.
    const BulletEffects riding = *info->effects;
    for (const BulletEffectPtr& e : riding) {
        if (!e || !e->ability) continue;
        Ability::ApplyActiveAbilityOnShoot(*e->ability, payer, info->shoots, info->ignoreWall);
        if (e->ability->shotEffect && m) m->PlayEffectOnRoot(*e->ability->shotEffect);
    }
    static const std::string noOriginTag = "DisableOriginBullet";  // made once, not per shot
    // The tag suppresses only the actor's own projectile; the bullet effects before and after it
    // still run.
    if (m && !HasAbilityTag(noOriginTag)) m->DoShot(info);
    const engine::Vector3 center = info->center ? *info->center : payer->transform()->position();
    for (const BulletEffectPtr& e : riding)
        if (e && e->ability) Ability::ApplyActiveAbilityDidShoot(*e->ability, info->monster.get(), payer, center);
    payer->onShotBullet.Invoke(info->effects.get());
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnAttack);
    SendMessage("OnAttack");
    SendEventToBehavior("OnAttack");
    return used;
}

// --- attack speed and the firing's record ---

float MonsterController::GetAttackSpeed(float multiplier) {
    // Slowing is a percentage kept between none and full: speedDec 30 gives 0.7, so a speed of 2
    // becomes 1.4. Values above 100 give 0 and not a negative speed, and negative ones give no
    // bonus.
    const float slow = std::clamp((100.0f - speedDec.Attribute()) / 100.0f, 0.0f, 1.0f);
    return attackSpeed.Attribute() * slow * multiplier;
}

void MonsterController::Snapshot(MainBulletTypes::BulletParamTypes::AttributeSnapshot& snapshot) {
    MonsterController* const s = summoner.get();
    // Inheriting covers only damage and its rate; bullets, shield and attack speed below are still
    // this actor's own.
    const bool inherit = s && summonInfo && summonInfo->inheritSummerDamage;
    snapshot.damage = inherit ? s->damage.Attribute() : damage.Attribute();
    snapshot.damageRate = inherit ? s->damageRate.Attribute() : damageRate.Attribute();
    snapshot.bulletCount = static_cast<int32_t>(bullets.size());
    snapshot.extraBulletCount = static_cast<int32_t>(bullets.size()) + storedBullets;
    snapshot.shield = static_cast<float>(SD);
    const float base = attackSpeed.Base();
    // Current speed relative to the base: 3 over a base of 2 gives 1.5. A base of 0 yields 0
    // instead of a division by zero.
    snapshot.attackSpeedFactor = base != 0.0f ? GetAttackSpeed(1.0f) / base : 0.0f;
}

// --- the shot loop ---

bool MonsterController::Shoot(bool once, bool autoaim, float speed) {
    bool reached = false;
    // Walks a copy, because a summon's Shoot can lead to code that changes the list.
    for (const engine::Ref<game::Monster>& ref : std::vector<engine::Ref<game::Monster>>(summons)) {
        MonsterController* const c = ref ? ref->Controller() : nullptr;
        if (c && c->summonInfo && c->summonInfo->attackForSummoner) {
            c->Shoot(once, autoaim, 1.0f);
            reached = true;
        }
    }
    if (disableShoot.Attribute() || reached) {
        // Set even though this actor does not fire itself: StopShoot returns early without the
        // flag and would then never reach the summons that were started here.
        shooting = !once;
        return false;
    }
    // An actor that cannot attack at all is refused like one that may not act.
    if (shooting || !CanAct() || (onAttack && once) || !(GetAttackSpeed(speed) > 0.0f)) {
        onShootFailed.Invoke(monster.get());
        return false;
    }
    Defended(false, true);
    // With the flag down, DoShot leaves its loop at the first check, which gives exactly one shot.
    if (once) {
        shooting = false;
    } else {
        shooting = true;
        // The loop from an earlier request is still finishing its shot; raising `shooting` again
        // is enough to keep it going, and a second routine would fire alongside it.
        if (doingShot) return false;
    }
    doingShot = true;
    if (game::Monster* const m = monster.get())
        if (engine::Animator* const a = m->animator.get()) a->SetBool(game::Monster::movingHash, false);
    shotRoutine_ = StartCoroutine(DoShot(autoaim, speed));
    return true;
}

// Plays one attack after another until the check at the end of a pass fails. That check comes only
// after the attack's time has run, so StopShoot lets the current one finish, while Interrupt kills
// the routine itself.
engine::Routine MonsterController::DoShot(bool autoaim, float speed) {
    AtkBegin();
    while (true) {
        Atk();
        game::Monster* const m = monster.get();
        if (m && PlaysCharged(m->mainBullet())) {
            if (!chargingBullet) PlayShot(autoaim, speed);
            // Gives the animator a frame to enter the Attack state; polled at once, the wait below
            // could end before the attack has begun.
            co_await engine::WaitForEndOfFrame{};
            co_await engine::WaitWhile{[this] { return InAttackState(monster.get()); }};
        } else {
            co_await engine::WaitForSeconds{PlayShot(autoaim, speed)};
        }
        if (HP <= 0 || !shooting || Defensing() || disableShoot.Attribute()) {
            doingShot = false;
            Atk();
            co_return;
        }
    }
}

// Starts one attack and returns how long it lasts in seconds, which DoShot waits out. It pays for
// nothing; the bullets are only read here, and ShotBullet takes them when the shot leaves.
float MonsterController::PlayShot(bool autoaim, float speed) {
    SummonsShoot();
    if (summonInfo && summonInfo->triggerOtherSummonsShoot)
        if (MonsterController* const s = summoner.get()) s->SummonsShoot();
    if (autoaim) FaceNearestTarget(false);
    const game::Monster::ShotInfoPtr info = GetShotInfo();
    float v = speed;
    bool slow = false;
    int32_t keys = 0;
    MonsterController* const payer = info->shooter ? info->shooter.get() : this;
    // Looks no further than the magazine reaches: with a cost of 3 and 2 bullets loaded, 2 are
    // examined.
    const int32_t n = std::min<int32_t>(info->cost, static_cast<int32_t>(payer->bullets.size()));
    for (int32_t i = 0; i < n; ++i) {
        for (const BulletEffectPtr& e : payer->bullets[static_cast<size_t>(i)]) {
            if (!e || !e->ability) continue;
            // The effects may change the speed `v` and ask for slow motion, so this has to run
            // before the duration is worked out.
            Ability::ApplyActiveAbilityWillShoot(*e->ability, info->cost, v, slow);
            if (e->key) ++keys;
        }
    }
    game::Monster* const m = monster.get();
    const float length = m ? m->GetAttackAnimationLength() : 0.0f;
    // A player's attack with an extra reserve cost runs from the base speed, so neither speed
    // bonuses nor slowing apply to it.
    float a = (IsPlayer() && m && m->attackAction().plus > 0) ? attackSpeed.Base() * v : GetAttackSpeed(v);
    // A zero (or negative) attack speed would never end the attack.
    if (!(a > MinAttackSpeed)) a = MinAttackSpeed;
    // The clip is played at length / d so that it fits the duration: at speed 2, d is 0.5 s and a
    // clip of 1 s plays at rate 2.
    const float d = 1.0f / a;
    const int32_t keyshoot = CanAttack(info.get()) ? keys : 0;
    if (m) {
        MainBullet* const prepared = m->PlayShot(length / d, keyshoot, payer->Monster());
        // Remembered so that DoShot does not begin a second charge over it and StopShoot can
        // release it.
        if (prepared && PlaysCharged(info->shotTemplate.get())) chargingBullet = prepared;
    }
    SendMessage("OnMonsterPlayShot");
    onPlayShoot.Invoke();
    UnStealth();
    GameManager* const gm = GameManager::instance();
    if (slow && gm && !(gm->save && gm->save->disablePlayerBullet)) gm->SlowDown(1.0f);
    return d;
}

// Ends the wish to shoot, not the current attack: the loop sees the lowered flag at its next
// check. Only a charging bullet is broken off here, since its attack would otherwise go on
// holding.
bool MonsterController::StopShoot() {
    if (!shooting) return false;
    for (const engine::Ref<game::Monster>& ref : std::vector<engine::Ref<game::Monster>>(summons)) {
        MonsterController* const c = ref ? ref->Controller() : nullptr;
        if (c && c->summonInfo && c->summonInfo->attackForSummoner) c->StopShoot();
    }
    shooting = false;
    if (MainBullet* const charging = chargingBullet.get()) {
        engine::GameObject* const r = charging->root ? charging->root.get() : charging->gameObject();
        r->BroadcastMessage("StopCharge");
        chargingBullet.reset();
        if (game::Monster* const m = monster.get()) m->InterruptPrepare();
    }
    return true;
}

void MonsterController::Interrupt(bool force, bool active) {
    // A pending scripted attack cannot be interrupted, not even with force; CancelScriptedAttack
    // is the way to drop one.
    if (onAttack) return;
    // The actor's immunity counts only against a plain interrupt; force or an action of its own
    // passes it.
    if (!force && !active && ignoreInterrupt.Attribute()) return;
    if (doingShot) {
        // A stopped routine never reaches its own exit, so doingShot has to be lowered here or
        // later continuous requests would be taken as already running.
        if (shotRoutine_) StopCoroutine(shotRoutine_);
        shotRoutine_.Reset();
        doingShot = false;
    }
    SendEventToBehavior("OnInterrupt");
    if (game::Monster* const m = monster.get()) m->InterruptShot(force);
    StopShoot();
}

// --- the scripted attack ---

void MonsterController::Shoot(std::function<void()> callback, float speed) {
    Defended(false, false);
    // Has to come before onAttack is set, because Interrupt returns at once while a scripted
    // attack is pending.
    Interrupt(false, true);
    game::Monster* const m = monster.get();
    if (m)
        if (engine::Animator* const a = m->animator.get()) {
            // Leftover triggers are cleared first; otherwise an old interrupt could cut off the
            // attack triggered below.
            a->ResetTrigger(game::Monster::interruptHash);
            a->ResetTrigger(m->AttackHash());
            a->SetTrigger(m->AttackHash());
            a->SetFloat(game::Monster::attackSpeedHash, speed);
        }
    onAttack = std::move(callback);
    // Rage is claimed only when the actor is not already in it. The list then holds just the buffs
    // made here, and ending the attack does not remove a Rage that came from elsewhere.
    if (!InBuff(BuffType::Rage))
        onAttackClaimBuffs = InsertBuff(BuffType::Rage, Buff::RemoveType::Never, Buff::StackType::Auto, 0.0f, 0, 1);
    else
        onAttackClaimBuffs.clear();
    // The Attack event may never come (no clip, a rebound model): the
    // attack is then dropped after its clip's length and a grace.
    const float length = m ? m->GetAttackAnimationLength() : 0.0f;
    // A speed of zero or less counts as 1 to keep the division valid. A clip of 1.2 s at speed 2
    // gives 0.6 s plus the grace.
    const float s = speed > 0.0f ? speed : 1.0f;
    StartCoroutine(ExpireScriptedAttack(length / s + ScriptedAttackGrace, m));
}

engine::Routine MonsterController::ExpireScriptedAttack(float seconds, game::Monster* model) {
    // Identifies the attack being watched. ShotBullet and CancelScriptedAttack raise the counter,
    // so a late timer does not cancel an attack that has replaced the one it was started for.
    const int32_t mine = scriptedAttack_;
    engine::Ref<game::Monster> bound(model);
    co_await engine::WaitForSeconds{seconds};
    // A clip that is still playing after the timeout gets more time, as long as the same model is
    // bound and the actor lives.
    while (onAttack && mine == scriptedAttack_ && monster == bound && InAttackState(bound.get()) && HP > 0)
        co_await engine::WaitForEndOfFrame{};
    if (onAttack && mine == scriptedAttack_) CancelScriptedAttack();
}

// Drops the callback without calling it, and takes back the Rage claimed for it.
void MonsterController::CancelScriptedAttack() {
    if (!onAttack) return;
    for (const BuffPtr& b : onAttackClaimBuffs)
        if (b) b->MarkAsRemove();
    onAttackClaimBuffs.clear();
    onAttack = nullptr;
    ++scriptedAttack_;
}

// --- joint attacks ---

void MonsterController::SummonsShoot() {
    MonsterController* const s = summoner.get();
    // A summon that attacks for its summoner passes the call up first, so the summoner's other
    // summons join in.
    if (summonInfo && summonInfo->attackForSummoner && s) s->SummonsShoot();
    for (const engine::Ref<game::Monster>& ref : std::vector<engine::Ref<game::Monster>>(summons)) {
        MonsterController* const c = ref ? ref->Controller() : nullptr;
        // A negative cooldown opts a summon out of joint attacks. The doingShot test also stops
        // recursion: it is raised before the summon's own PlayShot calls back into this method.
        if (!c || !c->summonInfo || c->summonInfo->attackWithSummonerCooldown < 0 || c->doingShot) continue;
        // A negative last time means it has not yet attacked jointly, so the first attack needs no
        // cooldown.
        if (c->lastAttackWithSummonerTime >= 0.0f && !c->CanAttackWithSummoner()) continue;
        c->Shoot(true, true, 1.0f);
        c->lastAttackWithSummonerTime = engine::Time::time();
    }
}

bool MonsterController::CanAttackWithSummoner() {
    const float cooldown = summonInfo ? static_cast<float>(summonInfo->attackWithSummonerCooldown) : 0.0f;
    // frequencyUp scales the cooldown as a percentage: a cooldown of 5 waits 5 s at 100 and 2.5 s
    // at 50.
    return engine::Time::time() >= lastAttackWithSummonerTime + frequencyUp.Attribute() * cooldown / 100.0f;
}

// --- the ring attack ---

bool MonsterController::InstantAttack(int32_t bulletCount, const engine::Vector3& pos) {
    const game::Monster::ShotInfoPtr info = GetShotInfo();
    MonsterController* const payer = info->shooter ? info->shooter.get() : this;
    const game::Monster* const payerModel = payer->Monster();
    const float length = payerModel ? payerModel->GetAttackAnimationLength() : 0.0f;
    info->speed = length * payer->GetAttackSpeed(1.0f);
    info->center = pos;
    info->bullet = false;
    info->force = true;
    // A free shot counts as one bullet, so a free ring has a shot per bullet.
    const int32_t n = std::max(info->cost + info->plus, 1);
    const int32_t k = static_cast<int32_t>(std::ceil(static_cast<float>(bulletCount) / static_cast<float>(n)));
    // Only whole shots can be fired: 10 bullets at 4 per shot round up to 3 shots, and the missing
    // 2 go to the payer as exceeding. If some are already outstanding, the ring is refused before
    // anything changes.
    if (n * k != bulletCount && payer->exceedBullets != 0) return false;
    payer->IncExceedBullet(n * k - bulletCount);
    const engine::Vector3 saved = faceDir;
    // At least one shot leaves, even for a bullet count of 0.
    const int32_t shots = std::max(k, 1);
    for (int32_t j = 0; j < shots; ++j) {
        engine::Vector2 dir(saved.x, saved.y);
        if (j >= 1) {
            // The first shot keeps the facing, and the rest spread evenly round the circle: with 4
            // shots they lie at 270, 180 and 90 degrees from it.
            const float angle = std::atan2(saved.y, saved.x) * 57.29578f +
                                static_cast<float>(shots - j) * 360.0f / static_cast<float>(shots);
            dir = engine::Vector2(std::cos(angle * 0.017453292f), std::sin(angle * 0.017453292f));
        }
        Face(dir, true, true);
        if (game::Monster* const m = monster.get()) info->angle = m->ActualFaceDegree();
        // A new list for each shot, since ShotBullet reuses the one it finds and effects would
        // pile up from shot to shot. They are generated because an unpaid shot draws none from the
        // magazine.
        info->effects = std::make_shared<BulletEffects>();
        payer->GenBulletEffect(n, *info->effects, 0);
        ShotBullet(info);
    }
    // Face turned the actor for each shot, so the original direction is put back.
    faceDir = engine::Vector3(saved.x, saved.y, 0.0f);
    return true;
}

} // namespace game
