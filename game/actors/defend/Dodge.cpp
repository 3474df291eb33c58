/*
 * Runs a dodge as a coroutine that moves its owner along a curve, with a blink or replacement
 * skills as other ways through. Press checks Valid and starts Do, which prepares the owner, lets
 * Begin or ReplaceBySkills open the dodge, steps it on fixed updates and closes it with Finish.
 * The optional sucess steers the loop: empty means undecided, and setting it ends the dash. The
 * cooldown gets its length at the start but counts from the end.
 */
#include "game/actors/defend/Dodge.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/skills/Skill.h"
#include "game/dungeon/Voxel.h"
#include "engine/physics/Physics.h"
#include "engine/core/LayerMask.h"

namespace game {

std::unique_ptr<IDefend> IDefendFactory::Create(Type type, MonsterController* controller) {
    if (type == Type::Dodge) return std::make_unique<Dodge>(controller);
    // These two kinds are built by the controller itself, so without one there is nothing to
    // return.
    if (type == Type::PlayerDodge || type == Type::RocksHold)
        return controller ? controller->CreateOwnDefend(type) : nullptr;
    return nullptr;
}

Dodge::Dodge(MonsterController* owner) : controller(owner) {
    if (Monster* m = owner ? owner->Monster() : nullptr) {
        // The zone is opened once and kept for the dodge's whole life; each dash only switches its
        // value.
        ignoreBulletDuringDefend = m->ignoreBullet.GetModifyZone();
        ignoreBulletDuringDefend->Attribute(false);
    }
}

Dodge::~Dodge() { Dispose(); }

void Dodge::Dispose() {
    // The dash runs on this dodge: it ends with it.
    if (MonsterController* owner = controller.get(); owner && sequence_) owner->StopCoroutine(sequence_);
    sequence_.Reset();
    // The destructor calls this too, so a second run must find the zone already gone and stop
    // here.
    if (!ignoreBulletDuringDefend) return;
    ignoreBulletDuringDefend->Clear();
    ignoreBulletDuringDefend.reset();
}

bool Dodge::StillDoing() {
    // doing still set while the routine no longer runs means the dash was cut from outside, so its
    // state is put right here. The check is made lazily, when someone asks.
    if (doing && started_ && !sequence_.Running()) {
        started_ = false;
        doing = false;
        sucess = false;
        EndCutDash();
    }
    return doing;
}

void Dodge::EndCutDash() {
    // A cut dash does not get as far as Finish, so bullets would go on being ignored without this.
    if (ignoreBulletDuringDefend) ignoreBulletDuringDefend->Attribute(false);
}

bool Dodge::Valid() {
    MonsterController* owner = controller.get();
    if (!owner || !owner->CanMove() || StillDoing()) return false;
    if (cooldownTime <= 0.0f) return true;
    return (engine::Time::unscaledTime() - cooldownStart) / cooldownTime >= 1.0f;
}

bool Dodge::Press(const engine::Vector2& direction, float distance, float speed) {
    if (!Valid()) return false;
    // Do may run its first steps inside StartCoroutine, before sequence_ holds the new handle.
    // With started_ false, StillDoing does not mistake that moment for a cut dash.
    started_ = false;
    sequence_ = controller->StartCoroutine(Do(direction, distance, speed));
    started_ = true;
    return true;
}

bool Dodge::Interrupt() {
    if (sucess.has_value()) return false;
    // Do sees the value at its next loop test and ends without the OnDefended abilities. Once an
    // outcome is set, there is nothing to interrupt.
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
    // Shortens the length and leaves the start alone. One second into a cooldown of 2 is 50
    // percent; taking off 0.5 makes it 1 / 1.5, about 67 percent.
    cooldownTime -= dt;
    return true;
}

float Dodge::CooldownPercentage() {
    if (cooldownTime <= 0.0f) return 1.0f;
    // The start time is not set until the dash ends, so a running dash reports 0 and not a share
    // of an older start.
    if (doing) return 0.0f;
    return (engine::Time::unscaledTime() - cooldownStart) / cooldownTime;
}


void Dodge::SmashContacts(MonsterController* owner) {
    owner->QueryContacts([owner](engine::Collider* c) {
        // The cell is looked for first, so a collider under both a cell and a monster counts as a
        // cell.
        if (Voxel* cell = c->GetComponentInParent<Voxel>()) {
            cell->DamageWeak(Voxel::SmashDamage, owner);
        } else if (Monster* model = c->GetComponentInParent<Monster>()) {
            MonsterController* other = model->Controller();
            if (other && owner->IsOpposite(other))
                Ability::ApplyPassiveAbilities(owner, other, Ability::When::OnDefendHit);
        }
        return false;
    });
}

bool Dodge::ReplaceBySkills(MonsterController* owner, float& cooldown) {
    const auto skills = owner->DefendReplaceSkills();
    if (skills.empty()) return false;
    // The cooldown is built from the skills that really apply: rooms of 3 and 2 give 0.5 seconds.
    // If none applies it stays 0, yet the dash is still replaced.
    cooldown = 0.0f;
    for (const auto& sk : skills)
        if (Skill::ApplySkill(sk, owner, owner, owner->transform()->position()))
            cooldown += 0.1f * static_cast<float>(sk->rooms);
    // Begin is skipped on this path, so the OnDefend abilities are applied here instead.
    Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::OnDefend);
    return true;
}

void Dodge::Blink(MonsterController* owner, const engine::Vector3& facing, float distance) {
    Monster* m = owner->Monster();
    const engine::Vector3 from = m ? m->transform()->position() : owner->transform()->position();
    const engine::Vector3 heading = facing.normalized();
    engine::RaycastHit hit;
    // The cast uses a sphere of radius 1, so the owner stops short of the wall: contact after 3 of
    // 5 units moves it 3.
    const float reach = engine::Physics::SphereCast(from, 1.0f, heading, hit, std::fabs(distance),
                                                    engine::LayerMask::GetMask({"Wall"}))
                            ? hit.distance
                            : distance;
    owner->Goto(from + heading * reach, false, false, 0.0f);
    if (m) m->PlayEffectOnWorld("Appear");
}

engine::Routine Dodge::Do(engine::Vector2 direction, float distance, float speed) {
    MonsterController* owner = controller.get();
    if (!owner) co_return;
    const GameSetting& settings = *GameSetting::instance();
    // Comes before the distance and speed are read, so changes these abilities make to them count
    // for this dash.
    Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::WillDefend);

    const float defendDistance = owner->GetDefendDistance(distance);
    // The fixed 0.4 here, not the setting the duration query reads.
    const float defendDuration = 0.4f / (speed * owner->moveSpeed.Attribute() / settings.attSetting.moveSpeed.init);
    float defendElapsed = 0.0f;
    // Written as a negation so that NaN is refused too. Nothing has been marked as dodging yet, so
    // there is nothing to undo.
    if (!(defendDuration > 0.0f) || defendDistance <= 0.0f) co_return;

    SmashContacts(owner);
    owner->Interrupt(false, true);
    owner->ClearForce();
    const engine::Vector2 wanted = direction;
    if (owner->HasAbilityTag("DefendAutoAim")) {
        if (!owner->FaceNearestTarget(false)) owner->Face(wanted, false, false);
    } else if (owner->HasAbilityTag("DefendReverseAutoAim")) {
        if (!owner->FaceNearestTarget(true)) owner->Face(wanted, false, false);
    } else if (wanted.sqrMagnitude() >= 1e-10f && !owner->disturbed.Attribute()) {
        owner->Face(wanted, false, false);
    }
    // A copy, so turning during the dash does not bend its path.
    const engine::Vector3 faceDir = owner->faceDir;
    doing = true;
    owner->Dodging(true);
    sucess.reset();

    if (ReplaceBySkills(owner, cooldownTime)) {
        // Decided at once: the loop is skipped and OnDefended is not applied, but the closing
        // steps and the cooldown still follow.
        sucess = false;
    } else {
        Begin(owner, faceDir, defendDistance);
    }
    const engine::Vector3 heading = faceDir.normalized();
    while (!sucess.has_value()) {
        // Read again on every pass, since the owner may have gone during the wait.
        owner = controller.get();
        if (!owner) co_return;
        owner->Move(engine::Vector3::zero);
        if (!owner->CanMove()) {
            sucess = false;
        } else {
            const float c = settings.defendCurve.Evaluate(engine::Mathf::Clamp01(defendElapsed / defendDuration));
            const engine::Vector3 offset = heading * (c * defendDistance);
            if (engine::Rigidbody* body = owner->rigidBody.get()) {
                if (body->isKinematic()) {
                    // offset is measured from the start of the dash, so the previous one is taken
                    // off to get this step. With distance 5 and the curve going from 0.2 to 0.5,
                    // the offsets are 1 and 2.5, a step of 1.5.
                    body->MovePosition(body->position() + offset - lastDefendPosition);
                } else {
                    // A dynamic body gets the same step as a velocity: 1.5 units in 0.02 seconds
                    // is 75 units per second.
                    body->SetVelocity((offset - lastDefendPosition) / engine::Time::fixedDeltaTime());
                }
            }
            lastDefendPosition = offset;
            owner->Mov();
            defendElapsed += engine::Time::fixedDeltaTime();
            if (defendElapsed >= defendDuration) sucess = true;
        }
        // No wait once the outcome is known, so the closing steps run in the same fixed update.
        if (!sucess.has_value()) co_await engine::WaitForFixedUpdate{};
    }
    if (!controller) co_return;
    owner = controller.get();
    // Cleared before the abilities and buffs below, so that they find the dodge already over.
    doing = false;
    owner->Dodging(false);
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

void Dodge::Begin(MonsterController* owner, const engine::Vector3& faceDir, float defendDistance) {
    const GameSetting& settings = *GameSetting::instance();
    if (owner->HasAbilityTag("DefendIsInstant")) {
        Blink(owner, faceDir, defendDistance);
        // The blink is complete here, so the loop does not run, while OnDefended still applies.
        sucess = true;
    } else {
        // Each dash measures from zero; a leftover offset would throw the first step backwards.
        lastDefendPosition = engine::Vector3::zero;
        if (ignoreBulletDuringDefend)
            ignoreBulletDuringDefend->Attribute(owner->IsPlayer() ||
                                                owner->GetAbilityTagSum("DefendIgnoreCollision", false) > 0);
        owner->SetMoving(true);
        if (Monster* m = owner->Monster()) fastMoveEffect = m->PlayEffectOnRoot("Move");
    }
    // Zero for others, which lets them dodge again as soon as this one ends.
    cooldownTime = owner->IsPlayer() ? settings.playerDefenseCooldown : 0.0f;
    owner->PlayEffect(0, 1.0f);
    Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::OnDefend);
}

void Dodge::Finish() {
    if (ignoreBulletDuringDefend) ignoreBulletDuringDefend->Attribute(false);
    if (engine::GameObject* effect = fastMoveEffect.get()) {
        // Plays out in place rather than riding along.
        GameManager* run = GameManager::instance();
        effect->transform()->SetParent(run ? run->effect.get() : nullptr, true);
    }
    // Forgotten after the hand-over, so a later Finish does not touch an effect it no longer owns.
    fastMoveEffect = nullptr;
    if (MonsterController* owner = controller.get()) owner->SetMoving(false);
}

} // namespace game
