/*
 * Turns a dodge into a timed physics push, an instant blink or a replacing skill, then waits out a
 * cooldown. Do settles the facing, starts the dash and runs DashStep once per fixed update until
 * sucess holds a value, after which EndDash undoes what StartDash set up. The three dash helpers
 * are static and keep their state in references passed by the caller, so another action can run
 * the same dash on its own fields. The pass-through zone is kept between dashes and switched on
 * and off.
 */
#include "game/player/PlayerDodge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

PlayerDodge::PlayerDodge(PlayerController* owner) : Dodge(owner), player(owner) {}

// Needs a duration above zero, since elapsed is divided by it; callers settle that case before the
// first step.
void PlayerDodge::DashStep(PlayerController* owner, const Dash& dash, float& elapsed, bool& controling,
                           std::optional<bool>& sucess) {
    const GameSetting& settings = *GameSetting::instance();
    // Ordinary movement is zeroed before the CanMove test, so a step that fails leaves no walking
    // input behind either.
    owner->Move(engine::Vector3::zero);
    if (!owner->CanMove()) {
        sucess = false;
        return;
    }
    // A setting of zero counts as 1, which keeps both divisions below finite.
    const float defendDistance = settings.defendDistance != 0.0f ? settings.defendDistance : 1.0f;
    const float moveInit = settings.attSetting.moveSpeed.init != 0.0f ? settings.attSetting.moveSpeed.init : 1.0f;
    // Progress is taken before this step's time is added, so the first push reads the curve at 0.
    // A 0.5 s dash gives steering back from about 0.35 s on, while the push itself carries on to
    // the end.
    const float t = engine::Mathf::Clamp01(elapsed / dash.duration);
    if (t >= 0.7f) controling = false;  // the player may steer for the rest
    // The curve value is scaled by the dash length and the current speed, each relative to its
    // setting. A distance of 6 against a defendDistance of 3, with move speed 6 against an initial
    // 5, gives 2 * 1.2 = 2.4 times the curve.
    const engine::Vector3 force = owner->faceDir.normalized() * (settings.playerDefendForceCurve.Evaluate(t) *
                                                                 (dash.distance / defendDistance) *
                                                                 (owner->moveSpeed.Attribute() / moveInit));
    if (engine::Rigidbody* body = owner->rigidBody.get()) body->AddForce(force, owner->moveForceMode);
    owner->Mov();
    elapsed += engine::Time::fixedDeltaTime();
    if (dash.duration <= elapsed) sucess = true;
}

void PlayerDodge::StartDash(PlayerController* owner, DynamicOrBoolAttribute::ZonePtr& passThrough,
                            engine::Ref<engine::GameObject>& trail) {
    if (Monster* m = owner->Monster()) {
        // Shots pass through the fighting monster while dashing; a switch
        // since the last dash moves the zone onto the new model.
        if (passThrough && passThrough->Owner() != &m->ignoreBullet) {
            passThrough->Clear();
            passThrough.reset();
        }
        if (!passThrough) passThrough = m->ignoreBullet.GetModifyZone();
        passThrough->Attribute(true);
        trail = m->PlayEffectOnRoot("Move");
    }
    owner->SetMoving(true);
}

// Also accepts a null owner, an empty zone or no trail, so it can follow a dodge that never went
// through StartDash, such as a blink.
void PlayerDodge::EndDash(PlayerController* owner, DynamicOrBoolAttribute::ZonePtr& passThrough,
                          engine::Ref<engine::GameObject>& trail) {
    if (passThrough) passThrough->Attribute(false);
    if (engine::GameObject* effect = trail.get()) {
        // The trail fades out where it is rather than riding along.
        GameManager* run = GameManager::instance();
        effect->transform()->SetParent(run ? run->effect.get() : nullptr, true);
    }
    // Dropping the reference keeps a second call from moving the same trail again.
    trail = nullptr;
    if (owner) owner->UpdateBuffs(Buff::RemoveType::FinishDefend);
}

void PlayerDodge::EndCutDash() {
    controling = false;
    EndDash(player.get(), ignoreBulletDuringDefend, fastMoveEffect);
}

engine::Routine PlayerDodge::Do(engine::Vector2 direction, float distance, float speed) {
    PlayerController* owner = player.get();
    if (!owner) co_return;
    const GameSetting& settings = *GameSetting::instance();
    Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::WillDefend);
    owner->InvokeGuideTrigger(PlayerController::GuideTrigger::PlayerDefend);
    const Dash dash{owner->GetDefendDistance(distance), owner->GetDefendDuration(speed)};
    float elapsed = 0.0f;
    // Leaves before doing is set and before any cooldown is charged, though the WillDefend
    // abilities and the guide trigger have already run.
    if (dash.duration <= 0.0f || dash.distance <= 0.0f) co_return;

    SmashContacts(owner);
    owner->Interrupt(false, true);
    owner->ClearForce();
    const engine::Vector2 input = direction;
    // An aiming tag takes priority over the input, which is then the fallback when no target is
    // found. Without a tag, a near-zero input or a disturbed player keeps the present facing.
    if (owner->HasAbilityTag("DefendAutoAim")) {
        if (!owner->FaceNearestTarget(false)) owner->Face(input, false, false);
    } else if (owner->HasAbilityTag("DefendReverseAutoAim")) {
        if (!owner->FaceNearestTarget(true)) owner->Face(input, false, false);
    } else if (input.sqrMagnitude() >= 1e-10f && !owner->disturbed.Attribute()) {
        owner->Face(input, false, false);
    }
    doing = true;
    controling = true;
    sucess.reset();
    // A replacing skill counts as an unsuccessful dodge: no dash starts and neither OnDefend nor
    // OnDefended is applied, but the cooldown wait at the end still runs on whatever cooldownTime
    // then holds.
    if (ReplaceBySkills(owner, cooldownTime)) {
        sucess = false;
    } else {
        if (owner->HasAbilityTag("DefendIsInstant")) {
            Blink(owner, owner->faceDir, dash.distance);
            // Having a result already makes the dash loop below run zero times, while OnDefended
            // and EndDash still follow.
            sucess = true;
        } else {
            StartDash(owner, ignoreBulletDuringDefend, fastMoveEffect);
        }
        // The increase is a fraction of the base: 2 s with -0.25 gives 1.5 s.
        cooldownTime = settings.playerDefenseCooldown * (1.0f + owner->dodgeCooldownInc.Attribute());
        owner->PlayEffect(0, 1.0f);
        Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::OnDefend);
    }

    while (!sucess.has_value()) {
        DashStep(owner, dash, elapsed, controling, sucess);
        if (sucess.has_value()) break;
        co_await engine::WaitForFixedUpdate{};
        // The player may be gone after a wait, so the pointer is fetched again before each further
        // step.
        owner = player.get();
        if (!owner) co_return;
    }
    doing = false;
    controling = false;
    if (*sucess) Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::OnDefended);
    EndDash(owner, ignoreBulletDuringDefend, fastMoveEffect);
    if (cooldownTime > 0.0f) {
        cooldownStart = engine::Time::unscaledTime();
        // The wait reads the current length, so a shortened cooldown ends it.
        co_await engine::WaitUntil{[this] { return engine::Time::unscaledTime() >= cooldownStart + cooldownTime; }};
        cooldownTime = 0.0f;
    }
}

} // namespace game
