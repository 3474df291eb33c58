#include "game/actors/defend/Dodge.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerDodge.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

std::unique_ptr<IDefend> IDefendFactory::Create(Type type, MonsterController* controller) {
    if (type == Type::Dodge) return std::make_unique<Dodge>(controller);
    if (type == Type::PlayerDodge)
        if (auto* player = dynamic_cast<PlayerController*>(controller)) return std::make_unique<PlayerDodge>(player);
    return nullptr;
}

Dodge::Dodge(MonsterController* owner) : controller(owner) {
    if (Monster* m = owner ? owner->Monster() : nullptr) {
        ignoreBulletDuringDefend = m->ignoreBullet.GetModifyZone();
        ignoreBulletDuringDefend->Attribute(false);
    }
}

Dodge::~Dodge() { Dispose(); }

void Dodge::Dispose() {
    if (!ignoreBulletDuringDefend) return;
    ignoreBulletDuringDefend->Clear();
    ignoreBulletDuringDefend.reset();
}

bool Dodge::Valid() {
    MonsterController* owner = controller.get();
    if (!owner || !owner->CanMove() || doing) return false;
    if (cooldownTime <= 0.0f) return true;
    return (engine::Time::unscaledTime() - cooldownStart) / cooldownTime >= 1.0f;
}

bool Dodge::Press(const engine::Vector2& direction, float distance, float speed) {
    if (!Valid()) return false;
    controller->StartCoroutine(Do(direction, distance, speed));
    return true;
}

bool Dodge::Interrupt() {
    if (sucess.has_value()) return false;
    sucess = false;
    return true;
}

bool Dodge::ResetCooldown() {
    if (cooldownTime <= 0.0f) return false;
    cooldownTime = 0.0f;
    return true;
}

bool Dodge::CooldownElapse(float dt) {
    if (cooldownTime <= 0.0f) return false;
    cooldownTime -= dt;
    return true;
}

float Dodge::CooldownPercentage() {
    if (cooldownTime <= 0.0f) return 1.0f;
    if (doing) return 0.0f;
    return (engine::Time::unscaledTime() - cooldownStart) / cooldownTime;
}


engine::Routine Dodge::Do(engine::Vector2 direction, float distance, float speed) {
    MonsterController* owner = controller.get();
    if (!owner) co_return;
    const GameSetting& settings = *GameSetting::instance();
    Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::WillDefend);

    const float defendDistance = owner->GetDefendDistance(distance);
    // The fixed 0.4 here, not the setting the duration query reads.
    const float defendDuration = 0.4f / (speed * owner->moveSpeed.Attribute() / settings.attSetting.moveSpeed.init);
    float defendElapsed = 0.0f;
    if (!(defendDuration > 0.0f) || defendDistance <= 0.0f) co_return;

    owner->Interrupt(false, true);
    owner->ClearForce();
    const engine::Vector3 wanted(direction.x, direction.y, 0.0f);
    if (wanted.sqrMagnitude() >= 1e-10f && !owner->disturbed.Attribute()) owner->faceDir = wanted;
    const engine::Vector3 faceDir = owner->faceDir;
    doing = true;
    sucess.reset();

    defendElapsed = 0.0f;
    lastDefendPosition = engine::Vector3::zero;
    if (ignoreBulletDuringDefend)
        ignoreBulletDuringDefend->Attribute(owner->IsPlayer() ||
                                            owner->GetAbilityTagSum("DefendIgnoreCollision", false) > 0);
    owner->SetMoving(true);
    if (Monster* m = owner->Monster()) fastMoveEffect = m->PlayEffectOnRoot("Move");

    cooldownTime = owner->IsPlayer() ? settings.playerDefenseCooldown : 0.0f;
    owner->PlayEffect(0, 1.0f);
    Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::OnDefend);

    const engine::Vector3 heading = faceDir.normalized();
    for (;;) {
        owner = controller.get();
        if (!owner) co_return;
        if (sucess.has_value()) break;
        owner->Move(engine::Vector3::zero);
        if (!owner->CanMove()) {
            sucess = false;
        } else {
            const float c = settings.defendCurve.Evaluate(engine::Mathf::Clamp01(defendElapsed / defendDuration));
            const engine::Vector3 offset = heading * (c * defendDistance);
            if (engine::Rigidbody* body = owner->rigidBody.get()) {
                if (body->isKinematic()) {
                    body->MovePosition(body->position() + offset - lastDefendPosition);
                } else {
                    body->SetVelocity((offset - lastDefendPosition) / engine::Time::fixedDeltaTime());
                }
            }
            lastDefendPosition = offset;
            owner->Mov();
            defendElapsed += engine::Time::fixedDeltaTime();
            if (defendElapsed >= defendDuration) sucess = true;
        }
        co_await engine::WaitForFixedUpdate{};
    }

    doing = false;
    if (*sucess) Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::OnDefended);
    Finish();
    owner->UpdateBuffs(Buff::RemoveType::FinishDefend);
    if (cooldownTime > 0.0f) {
        cooldownStart = engine::Time::unscaledTime();
        const float until = cooldownStart + cooldownTime;
        co_await engine::WaitUntil{[until] { return engine::Time::unscaledTime() >= until; }};
        cooldownTime = 0.0f;
    }
}

void Dodge::Finish() {
    if (ignoreBulletDuringDefend) ignoreBulletDuringDefend->Attribute(false);
    if (engine::GameObject* effect = fastMoveEffect.get()) {
        // Plays out in place rather than riding along.
        GameManager* run = GameManager::instance();
        effect->transform()->SetParent(run ? run->effect.get() : nullptr, true);
    }
    fastMoveEffect = nullptr;
    if (MonsterController* owner = controller.get()) owner->SetMoving(false);
}

} // namespace game
