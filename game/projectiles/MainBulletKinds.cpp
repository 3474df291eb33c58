/*
 * Adapts the main shot to particular shooters by overriding single steps of its life: arming,
 * preparing, playing, the frame update, hits and interruption. Most overrides add their own work
 * around the base step, so whether it stands before or after the base call matters. The charge
 * shot, the meteorite rain and the counter-attack keep state between calls, and their Interrupt
 * has to put it back because a shot object is reused. CheckInUse is extended where a shot is busy
 * beyond what the base can see.
 */
#include "game/projectiles/MainBulletKinds.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Template.h"
#include "engine/physics/Physics.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"
#include "game/settings/SkillSetting.h"

namespace game {

namespace {

MonsterController* ControllerOf(Monster* m) { return m ? m->Controller() : nullptr; }

MonsterController* Player() {
    GameManager* const gm = GameManager::instance();
    return gm ? gm->player.get() : nullptr;
}

// Turns the facing angle from degrees into a unit vector in the XY plane: 90 degrees gives (0, 1,
// 0).
engine::Vector3 Facing(const Monster* owner) {
    const float a = owner->ActualFaceDegree() * 0.017453292f;
    return engine::Vector3(std::cos(a), std::sin(a), 0.0f);
}

} // namespace

// --- the aiming marker ---

void MBMaskShadow::Aim(Monster* owner, engine::GameObject* marker, const engine::Vector3& from, float reach, int mask) {
    if (!owner || !marker) return;
    engine::RaycastHit hit;
    // A miss counts as the full reach, so the marker rests at the nearest obstacle or at the end
    // of the range.
    const float d = engine::Physics::Raycast(from, Facing(owner), hit, reach, mask) ? hit.distance : reach;
    engine::Transform* const t = marker->transform();
    const engine::Vector3 local = t->localPosition();
    // The marker runs out along local -y: a hit at distance 3 puts it at y = -3. Its local x and z
    // stay as authored.
    t->SetLocalPosition(engine::Vector3(local.x, -d, local.z));
}

void MBMaskShadow::Prepare() {
    MainBullet::Prepare();
    Monster* const owner = mon.get();
    // Without an owner the marker stays where it was.
    if (owner)
        Aim(owner, targetRoot.get(), owner->transform()->position(), maxTargetDis,
            layermask | engine::LayerMask::GetMask({"Wall"}));
}

// --- the miner's hoe ---

void MBMinersHoe::OnHitVoxel(Voxel* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                             bool strong, float damageValue, SphereHit* sphere, const AssetRef<Settings::SkillSetting>& skill,
                             const engine::Template* effect) {
    const MonsterController* const source = ControllerOf(src.get());
    // Outside battle, or with no source, a strong hit is lowered to a weak one. The base hook's
    // forceDestroyWall rule still applies afterwards.
    MainBullet::OnHitVoxel(dst, direction, intersection, strong && source && source->battle, damageValue, sphere,
                           skill, effect);
}

// --- the charge shot ---

void MBRockTurtle::Init(bool detachValue, Monster* srcValue, Monster* monValue) {
    MainBullet::Init(detachValue, srcValue, monValue);
    // The zone is taken from the owner once and kept for later firings; taking it at every Init
    // would ask the owner for another each time.
    if (!animationSpeed && monValue) animationSpeed = monValue->animationSpeed.GetModifyZone();
}

void MBRockTurtle::SetZone(float value) {
    // Charge sets the zone to 0, so each way out of charging (Attack, Interrupt) and each new
    // Prepare sets it back to 1.
    if (animationSpeed) animationSpeed->Attribute(value);
}

float MBRockTurtle::OwnerEffectSpeed() const {
    MonsterController* const owner = ControllerOf(mon.get());
    if (!owner) return 1.0f;
    const float base = owner->attackSpeed.Base();
    // The ratio of present to base attack speed: 3 against a base of 2 gives 1.5. A base of zero
    // falls back to 1 instead of dividing.
    return base != 0.0f ? owner->GetAttackSpeed(1.0f) / base : 1.0f;
}

void MBRockTurtle::AimFrom(const engine::Vector3& from) {
    MBMaskShadow::Aim(mon.get(), targetRoot.get(), from, MaxTargetDis, engine::LayerMask::GetMask({"Wall", "Harm"}));
}

void MBRockTurtle::Prepare() {
    MainBullet::Prepare();
    SetZone(1.0f);
    charging = true;
    attackWhenAvailable = false;
    // Charging starts below zero, and the negative stretch is the shortest charge allowed. With
    // MinChargeTime at 0.5, the shot can leave only after the clock has gained 0.5.
    chargedTime = -MinChargeTime;
    if (targetRoot) targetRoot->transform()->SetLocalScale(engine::Vector3::one);
    effectSpeed = OwnerEffectSpeed();
    if (Monster* const owner = mon.get()) AimFrom(owner->transform()->position());
}

// Grows the marker in two straight pieces that meet at level one. With times 1 and 3 and scales
// 1.5 and 2, a charge of 0.5 gives 1.25 and a charge of 2 gives 1.75. The order of the tests also
// keeps equal thresholds from dividing by zero.
float MBRockTurtle::TargetScale() const {
    if (chargedTime < 0.0f) return 1.0f;
    if (chargedTime < ChargeTimeLv1) return 1.0f + chargedTime / ChargeTimeLv1 * (TargetScaleLv1 - 1.0f);
    if (chargedTime < ChargeTimeLv2)
        return TargetScaleLv1 + (chargedTime - ChargeTimeLv1) / (ChargeTimeLv2 - ChargeTimeLv1) *
                                    (TargetScaleLv2 - TargetScaleLv1);
    return TargetScaleLv2;
}

void MBRockTurtle::Update() {
    MainBullet::Update();
    if (!charging) return;
    const float old = chargedTime;
    chargedTime = old + engine::Time::deltaTime() * EffectSpeed();
    // Carries out a release that came during the minimum charge. Attack ends the charging, so the
    // rest of the frame must not run.
    if (attackWhenAvailable && chargedTime >= 0.0f) {
        Attack();
        return;
    }
    Monster* const owner = mon.get();
    MonsterController* const controller = ControllerOf(owner);
    const engine::Animator* const a = owner ? owner->animator.get() : nullptr;
    if (a && a->GetCurrentAnimatorStateInfo(0).IsName("Attack")) {
        // True only in the frame that passes the mark, going from 0.9 to 1.1 for a mark of 1, so
        // each level is paid for once however long frames are.
        const auto crossed = [&](float at) { return old < at && at <= chargedTime; };
        // A frame that passes both marks still calls Charge once, and Charge then takes the level
        // two branch.
        if (crossed(ChargeTimeLv2) || crossed(ChargeTimeLv1)) Charge();
        if (crossed(0.2f) && controller && chargeUpAudio) controller->PlayAudio(chargeUpAudio.shared(), 1.0f);
    }
    const float s = TargetScale();
    if (targetRoot) {
        targetRoot->transform()->SetLocalScale(engine::Vector3(s, s, s));
        if (owner && controller) {
            const engine::Vector3 d = targetRoot->transform()->position() - owner->transform()->position();
            // The owner is kept turned towards its marker while the charge lasts.
            controller->Face(engine::Vector2(d.x, d.y), true, true);
        }
    }
}

void MBRockTurtle::Pay(int32_t count) {
    MonsterController* const shooter = param->info ? param->info->shooter.get() : nullptr;
    if (!shooter || count <= 0) return;
    // DropBullet takes this list by reference, so it must exist before the call; it stays with the
    // shot's info.
    if (!param->info->effects) param->info->effects = std::make_shared<BulletEffects>();
    const int32_t shortfall =
        shooter->DropBullet(count, *param->info->effects, MonsterController::BulletDropRule::Default);
    // What DropBullet returns is taken from the store instead: if 4 are asked for and it returns
    // 1, the store is charged 1.
    shooter->DecStoreBullet(shortfall, false);
}

void MBRockTurtle::Charge() {
    Monster* const owner = mon.get();
    if (chargedTime >= ChargeTimeLv2) {
        if (owner && onChargeFullEff) owner->PlayEffectOnRoot(*onChargeFullEff);
        // Comes on top of what level one cost: with cost 2, reaching level one pays 2 and level
        // two pays 4 more.
        Pay(2 * cost);
    } else if (chargedTime >= ChargeTimeLv1) {
        if (owner) owner->PlayEffectOnRoot(std::string("LoadBullet"));
        Pay(cost);
    }
    SetZone(0.0f);
}

// Reached through the "StopCharge" message. Below zero the release is only noted and Update fires
// it when the clock reaches zero; repeated calls meanwhile do nothing.
void MBRockTurtle::StopCharge() {
    if (!charging || attackWhenAvailable) return;
    if (chargedTime >= 0.0f)
        Attack();
    else
        attackWhenAvailable = true;
}

void MBRockTurtle::Attack() {
    Monster* const owner = mon.get();
    // Restarts the owner's current animation state at 0.7 of its length, skipping the part that
    // was held during the charge.
    if (engine::Animator* const a = owner ? owner->animator.get() : nullptr)
        a->Play(a->GetCurrentAnimatorStateInfo(0).fullPathHash, 0, 0.7f);
    if (MonsterController* const controller = ControllerOf(owner))
        if (param->info) controller->ShotBullet(param->info);
    SetZone(1.0f);
    charging = false;
    chargedTime = 0.0f;
}

MainBullet* MBRockTurtle::Setup(int n, const engine::Vector3& position, const engine::Quaternion& rotation,
                                const Monster::ShotInfoPtr& info, Monster* srcValue, Monster* monValue) {
    // A firing that was not charged starts from a plain marker and a zero clock; during a charge
    // these values must survive the arming.
    if (!charging) {
        if (targetRoot) targetRoot->transform()->SetLocalScale(engine::Vector3::one);
        chargedTime = 0.0f;
        effectSpeed = OwnerEffectSpeed();
        AimFrom(position);
    }
    return MainBullet::Setup(n, position, rotation, info, srcValue, monValue);
}

std::string MBRockTurtle::AnimationClipName() {
    if (!charging) return MainBullet::AnimationClipName();
    // The higher level is tested first, since a charge that reaches it also passes the level one
    // test.
    if (chargedTime >= ChargeTimeLv2) return "bullet_lv3";
    if (chargedTime >= ChargeTimeLv1) return "bullet_lv2";
    return "bullet_lv1";
}

// Charging counts as use, so the shot is not taken for idle before anything has been played.
bool MBRockTurtle::CheckInUse() { return charging || MainBullet::CheckInUse(); }

void MBRockTurtle::Interrupt() {
    MainBullet::Interrupt();
    SetZone(1.0f);
    // A pending attackWhenAvailable may stay set: Update does not read it without charging, and
    // Prepare clears it.
    charging = false;
}

// --- the sweeping shot ---

void MBEnemy047::Update() {
    MainBullet::Update();
    if (!_inuse) return;
    Monster* const source = src.get();
    MonsterController* const controller = ControllerOf(source);
    const MonsterController* const player = Player();
    if (!source || !controller) return;
    if (player) {
        const engine::Vector3 d = player->transform()->position() - source->transform()->position();
        const float want = std::atan2(d.y, d.x) * 57.29578f;
        const float have = source->ActualFaceDegree();
        // Wraps the turn into the short way round: from -170 to 170 the plain difference is 340,
        // which becomes -20. fmod keeps the sign, so the difference must not fall below -540.
        float delta = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
        // The limit is in degrees per Update: with rotationSpeed 5, a wanted turn of -20 becomes
        // -5.
        delta = std::clamp(delta, -rotationSpeed, rotationSpeed);
        const float a = (have + delta) * 0.017453292f;
        controller->Face(engine::Vector2(std::cos(a), std::sin(a)), true, true);
    }
    const MainBullet* const shotTemplate = source->mainBullet();
    engine::GameObject* const r = root.get();
    if (!r || !shotTemplate) return;
    const engine::GameObject* const templateRoot = shotTemplate->root ? shotTemplate->root.get() : shotTemplate->gameObject();
    // Starts again from the template's rotation each frame; otherwise the turn below would add up
    // from frame to frame.
    r->transform()->SetRotation(templateRoot->transform()->rotation());
    // The extra 90 degrees bring local -y, the direction shots run in, onto the facing: at 0
    // degrees it ends up along +x when the template is unrotated.
    r->transform()->RotateAround(r->transform()->position(), engine::Vector3::forward, source->ActualFaceDegree() + 90.0f);
}

void MBEnemy049_1::DoPlay() {
    // The root moves onto the player before the base starts playing, so the shot begins there.
    // Without a player it plays where it stands.
    if (const MonsterController* const player = Player())
        if (engine::GameObject* const r = root.get()) r->transform()->SetPosition(player->transform()->position());
    MainBullet::DoPlay();
}

// --- the growing hits ---

void MBExoticEnergy::OnHitMonster(Monster* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                                  float factor, float softssValue, float hardssValue, float forceValue,
                                  bool impulseValue, bool trueDamage, bool indirectValue, bool defendedValue,
                                  SphereHit* sphere, const AssetRef<Settings::SkillSetting>& skill,
                                  const engine::Template* effect) {
    // Read before the base hook records this hit, so the count covers earlier hits only: 0 gives a
    // factor of 1, 3 gives 4, and from 4 on it stays at 5.
    const int n = param->GetDamageTimes();
    MainBullet::OnHitMonster(dst, direction, intersection, factor * static_cast<float>(std::min(n + 1, 5)),
                             softssValue, hardssValue, forceValue, impulseValue, trueDamage, indirectValue,
                             defendedValue, sphere, skill, effect);
}

// --- the meteorite rain ---

void MBFireHit::DoPlay() {
    elapsed = 0.0f;
    dropcount = 0;
    for (const auto& m : meteorites)
        if (m) m->gameObject()->SetActive(false);
    MainBullet::DoPlay();
    // A rain left from an earlier play is stopped first, or two coroutines would advance the same
    // clock.
    if (rain_) StopCoroutine(rain_);
    rain_ = StartCoroutine(Rain());
}

// Counts time in whole intervals: with duration 3 and interval 1 it drops at 0, 1 and 2, then
// ends.
engine::Routine MBFireHit::Rain() {
    while (elapsed >= 0.0f && elapsed < duration) {
        Drop();
        co_await engine::WaitForSeconds{interval};
        // Interrupt may have set the clock to -1 during the wait. Leaving before the addition
        // matters: with an interval of 1 the sum would be 0 and the rain would go on.
        if (elapsed < 0.0f) co_return;
        elapsed += interval;
    }
}

void MBFireHit::Drop() {
    if (meteorites.empty()) return;
    ++dropcount;
    // The counter is raised first, so three meteorites are used in the order 1, 2, 0, 1, each
    // being reused in turn.
    engine::Animation* const m = meteorites[static_cast<size_t>(dropcount) % meteorites.size()].get();
    if (!m) return;
    const engine::Vector2 p = engine::Random::insideUnitCircle() * distance;
    m->transform()->SetLocalPosition(engine::Vector3(p.x, p.y, 0.0f));
    m->gameObject()->SetActive(true);
    m->Play();
}

// The shot stays in use until the last interval has run out, even when the base has nothing left
// to play.
bool MBFireHit::CheckInUse() { return (elapsed >= 0.0f && elapsed < duration) || MainBullet::CheckInUse(); }

void MBFireHit::Interrupt() {
    MainBullet::Interrupt();
    for (const auto& m : meteorites)
        if (m) m->gameObject()->SetActive(false);
    // A negative clock marks that no rain is running, for both CheckInUse and the coroutine.
    elapsed = -1.0f;
    dropcount = 0;
    if (rain_) StopCoroutine(rain_);
    rain_.Reset();
}

// --- the counter-attack ---

void MBForestGiant::Listen(bool on) {
    // Unsubscribes from the actor it had subscribed to, which need not be the present source.
    // Doing so first also keeps a second Listen(true) from counting damage twice.
    if (MonsterController* const was = listened.get()) was->onRealDamaged.Remove(listenId);
    listened.reset();
    if (!on) return;
    MonsterController* const source = ControllerOf(src.get());
    if (!source) return;
    listened = source;
    listenId = source->onRealDamaged.Add([this](Monster*, Monster*, const MonsterController::DamageResult& r) {
        // Only damage taken between Prepare and Attack counts; each such hit also renews the Rage
        // buff.
        if (status != Status::Prepare) return;
        damageCount += r.actual;
        if (MonsterController* const s = listened.get())
            s->InsertBuff(MonsterController::BuffType::Rage, Buff::RemoveType::Duration, Buff::StackType::Auto, 1.0f,
                          0, 1);
    });
}

void MBForestGiant::Prepare() {
    Listen(true);
    MainBullet::Prepare();
    // Set after the base call, so damage arriving during that call is not counted.
    status = Status::Prepare;
    damageCount = 0;
}

void MBForestGiant::Attack() {
    if (SphereHit* const h = hit.get()) {
        // A strong counter when the source was hurt while preparing: its
        // terrain hits break strongly.
        const int authored = h->strongDamageProbability;
        if (damageCount > 0) h->strongDamageProbability = 1000;
        // The hit may end the sphere, so it is held weakly, and its authored probability is put
        // back only if it is still there. Without that, later attacks would keep the raised value.
        engine::Ref<SphereHit> keep(h);
        MakeSphereHit(h, h->WorldCenter());
        if (keep) keep->strongDamageProbability = authored;
    }
    status = Status::Recover;
}

void MBForestGiant::OnHitMonster(Monster* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                                 float factor, float softssValue, float hardssValue, float forceValue,
                                 bool impulseValue, bool trueDamage, bool indirectValue, bool defendedValue,
                                 SphereHit* sphere, const AssetRef<Settings::SkillSetting>& skill,
                                 const engine::Template* effect) {
    // Having been hurt while preparing doubles the factor: 1.5 becomes 3.
    MainBullet::OnHitMonster(dst, direction, intersection, damageCount > 0 ? factor * 2.0f : factor, softssValue,
                             hardssValue, forceValue, impulseValue, trueDamage, indirectValue, defendedValue, sphere,
                             skill, effect);
}

void MBForestGiant::OnUsed() {
    Listen(false);
    MainBullet::OnUsed();
    if (damageCount > 0) {
        if (MonsterController* const source = ControllerOf(src.get())) {
            // Heals a share of the damage dealt, but no more than was taken: 0.5 of 25 is rounded
            // down to 12, and with 10 taken the heal is 10.
            const int32_t heal = std::min(
                static_cast<int32_t>(std::floor(RecoverPercentage * static_cast<float>(param->GetDamageCount()))),
                damageCount);
            source->Health(heal, true, false);
        }
        // Cleared once paid out, so another call does not heal again.
        damageCount = 0;
    }
    status = Status::Idle;
}

void MBForestGiant::Interrupt() {
    Listen(false);
    MainBullet::Interrupt();
    // An interrupted counter forfeits both the heal and the doubled damage.
    damageCount = 0;
    status = Status::Idle;
}

// --- the icy airflow ---

void MBIcyAirflow::OnHitMonster(Monster* dst, const engine::Vector3& direction, const engine::Vector3& intersection,
                                float factor, float softssValue, float hardssValue, float forceValue,
                                bool impulseValue, bool trueDamage, bool indirectValue, bool defendedValue,
                                SphereHit* sphere, const AssetRef<Settings::SkillSetting>& skill,
                                const engine::Template* effect) {
    // The base hit may end the target, so it is held weakly and looked up again before the buff.
    engine::Ref<Monster> target(dst);
    MainBullet::OnHitMonster(dst, direction, intersection, factor, softssValue, hardssValue, forceValue,
                             impulseValue, trueDamage, indirectValue, defendedValue, sphere, skill, effect);
    MonsterController* const t = ControllerOf(target.get());
    if (!t) return;
    // The first hit chills for 2; a hit while the target is still Cold freezes it for 1 instead.
    const bool cold = t->InBuff(MonsterController::BuffType::Cold);
    t->InsertBuff(cold ? MonsterController::BuffType::Frozen : MonsterController::BuffType::Cold,
                  Buff::RemoveType::Duration, Buff::StackType::Auto, cold ? 1.0f : 2.0f, 0, 1);
}

// Binds the message name to the method; senders use the string, so both must be changed together.
ENGINE_MESSAGES(MBRockTurtle, MainBullet, ENGINE_RECEIVER(MBRockTurtle, "StopCharge", StopCharge))

ENGINE_REGISTER_COMPONENT(MBMaskShadow)
ENGINE_REGISTER_COMPONENT(MBMinersHoe)
ENGINE_REGISTER_COMPONENT(MBRockTurtle)
ENGINE_REGISTER_COMPONENT(MBEnemy047)
ENGINE_REGISTER_COMPONENT(MBEnemy049_1)
ENGINE_REGISTER_COMPONENT(MBExoticEnergy)
ENGINE_REGISTER_COMPONENT(MBFireHit)
ENGINE_REGISTER_COMPONENT(MBForestGiant)
ENGINE_REGISTER_COMPONENT(MBIcyAirflow)

} // namespace game
