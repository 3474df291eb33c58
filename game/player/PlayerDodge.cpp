#include "game/player/PlayerDodge.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/player/PlayerController.h"
#include "game/settings/GameSetting.h"

namespace game {

PlayerDodge::PlayerDodge(PlayerController* owner) : Dodge(owner), player(owner) {}

PlayerDodge::~PlayerDodge() { Dispose(); }

void PlayerDodge::Dispose() {
    if (PlayerController* owner = player.get(); owner && sequence_) owner->StopCoroutine(sequence_);
    sequence_.Reset();
    Dodge::Dispose();
}

bool PlayerDodge::Press(const engine::Vector2& direction, float distance, float speed) {
    if (!Valid()) return false;
    sequence_ = player->StartCoroutine(Do(direction, distance, speed));
    return true;
}

engine::Routine PlayerDodge::Do(engine::Vector2 direction, float distance, float speed) {
    PlayerController* owner = player.get();
    if (!owner) co_return;
    const GameSetting& settings = *GameSetting::instance();
    Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::WillDefend);
    const float dist = owner->GetDefendDistance(distance);
    const float duration = owner->GetDefendDuration(speed);
    float elapsed = 0.0f;
    if (duration <= 0.0f || dist <= 0.0f) co_return;

    owner->Interrupt(false, true);
    owner->ClearForce();
    const engine::Vector2 input = direction;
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
    if (Monster* m = owner->Monster()) {
        // Shots pass through the fighting monster while dashing; a switch
        // since the last dodge moves the zone onto the new model.
        if (ignoreBulletDuringDefend && ignoreBulletDuringDefend->Owner() != &m->ignoreBullet) {
            ignoreBulletDuringDefend->Clear();
            ignoreBulletDuringDefend.reset();
        }
        if (!ignoreBulletDuringDefend) ignoreBulletDuringDefend = m->ignoreBullet.GetModifyZone();
        ignoreBulletDuringDefend->Attribute(true);
    }
    cooldownTime = settings.playerDefenseCooldown * (1.0f + owner->dodgeCooldownInc.Attribute());
    owner->PlayEffect(0, 1.0f);
    Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::OnDefend);

    const float defendDistance = settings.defendDistance != 0.0f ? settings.defendDistance : 1.0f;
    const float moveInit = settings.attSetting.moveSpeed.init != 0.0f ? settings.attSetting.moveSpeed.init : 1.0f;
    for (;;) {
        owner = player.get();
        if (!owner) co_return;
        if (sucess.has_value()) break;
        owner->Move(engine::Vector3::zero);
        if (!owner->CanMove()) {
            sucess = false;
        } else {
            const float t = engine::Mathf::Clamp01(elapsed / duration);
            if (t >= 0.7f) controling = false;  // the player may steer for the rest
            const engine::Vector3 force = owner->faceDir.normalized() * (settings.playerDefendForceCurve.Evaluate(t) *
                                          (dist / defendDistance) * (owner->moveSpeed.Attribute() / moveInit));
            if (engine::Rigidbody* body = owner->rigidBody.get()) body->AddForce(force, owner->moveForceMode);
            owner->Mov();
            elapsed += engine::Time::fixedDeltaTime();
            if (duration <= elapsed) sucess = true;
        }
        co_await engine::WaitForFixedUpdate{};
    }
    Finish();
    if (*sucess) Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::OnDefended);
    owner->UpdateBuffs(Buff::RemoveType::FinishDefend);
    if (cooldownTime > 0.0f) {
        cooldownStart = engine::Time::unscaledTime();
        // The wait reads the current length, so a shortened cooldown ends it.
        co_await engine::WaitUntil{[this] { return engine::Time::unscaledTime() >= cooldownStart + cooldownTime; }};
        cooldownTime = 0.0f;
    }
}

void PlayerDodge::Finish() {
    doing = false;
    controling = false;
    if (ignoreBulletDuringDefend) ignoreBulletDuringDefend->Attribute(false);
}

} // namespace game
