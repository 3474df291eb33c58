/*
 * Runs a guard that drains stored bullets and then a dash, both inside one coroutine that Press
 * starts on the player. While the guard is up, Guard raises the player's modifier zones and
 * listens for prevented hits, each of which can fire a counter-shot back at its source. Release or
 * Interrupt clears holding, which ends the guard at its next frame and lets the dash follow. The
 * dash borrows PlayerDodge's static helpers with this object's own fields, and its cooldown starts
 * once it is over. Dispose must run before the object goes, because the listener and the coroutine
 * both use it.
 */
#include "game/player/RocksHold.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/physics/Collider.h"
#include "game/projectiles/MainBullet.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/dungeon/Voxel.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerDodge.h"
#include "game/run/ShakeableTransform.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {
constexpr float kSmashRadius = 10.0f;
// One stored bullet is paid every this many frames of the hold.
constexpr int kFramesPerBullet = 10;
} // namespace

// Takes the zones once and gives them neutral values, so nothing changes for the player until
// Guard raises them. The bullet pass-through zone is left to StartDash, which takes it on the
// first dash.
RocksHold::RocksHold(PlayerController* owner) : controller(owner) {
    if (!owner) return;
    ignoreDamage = owner->ignoreDamage.GetModifyZone();
    ignoreDamage->Attribute(false);
    disableShoot = owner->disableShoot.GetModifyZone();
    disableShoot->Attribute(false);
    globalMoveSpeed = owner->globalMoveSpeed.GetModifyZone();
    globalMoveSpeed->Attribute(1.0f);
    if (game::Monster* m = owner->Monster()) {
        colliderRadius = m->colliderRadius.GetModifyZone();
        colliderRadius->Attribute(0.0f);
    }
}

RocksHold::~RocksHold() { Dispose(); }

// Can be called repeatedly, as the destructor does after an explicit call: each zone, handle and
// reference is emptied once released. The listener goes first because it captures this object.
void RocksHold::Dispose() {
    PlayerController* owner = controller.get();
    if (owner && listener_) owner->onImmueDamage.Remove(listener_);
    listener_ = 0;
    for (auto* zone : {&ignoreDamage, &disableShoot, &ignoreBulletDuringDefend})
        if (*zone) {
            (*zone)->Clear();
            zone->reset();
        }
    if (colliderRadius) colliderRadius->Clear();
    colliderRadius.reset();
    if (globalMoveSpeed) globalMoveSpeed->Clear();
    globalMoveSpeed.reset();
    if (engine::GameObject* shown = effectObject_.get()) engine::Destroy(shown);
    effectObject_ = nullptr;
    effect_ = nullptr;
    if (owner && sequence_) owner->StopCoroutine(sequence_);
    sequence_.Reset();
}

// Refuses a press during the guard, the dash or the cooldown. A length of zero or less reads as
// ready, so ResetCooldown takes effect at once.
bool RocksHold::Valid() {
    PlayerController* owner = controller.get();
    return owner && owner->CanMove() && !holding && !doing && CooldownPercentage() >= 1.0f;
}

bool RocksHold::Press(const engine::Vector2& direction, float distance, float speed) {
    PlayerController* owner = controller.get();
    if (!owner) return false;
    // Abilities run before the Valid test, so a change they make to the player or the cooldown
    // counts for this press.
    Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::WillDefend);
    if (!Valid()) return false;
    holding = true;
    startTime = engine::Time::unscaledTime();
    sequence_ = owner->StartCoroutine(Do(direction, distance, speed));
    return true;
}

// During the guard this only lowers it, since Do clears sucess before dashing. During the dash the
// value set here ends the loop as a failure, so OnDefended is not applied. Once only the cooldown
// is left it returns false.
bool RocksHold::Interrupt() {
    if (!holding && !doing) return false;
    holding = false;
    sucess = false;
    return true;
}

bool RocksHold::ResetCooldown() {
    if (cooldown <= 0.0f) return false;
    cooldown = 0.0f;
    return true;
}

bool RocksHold::CooldownElapse(float dt) {
    if (cooldown <= 0.0f) return false;
    // Shortens the length instead of moving the start time, and the waiting coroutine reads that
    // length afresh. A 2 s cooldown cut by 0.5 ends 1.5 s after its start.
    cooldown -= dt;
    return true;
}

// Does double duty: during the guard it falls from 1 to 0 as the hold time is used up, for
// instance 0.75 after 0.25 s. It then stays at 0 for the dash and climbs back towards 1 over the
// cooldown, without being capped at 1.
float RocksHold::CooldownPercentage() {
    if (cooldown <= 0.0f) return 1.0f;
    const float now = engine::Time::unscaledTime();
    if (holding) return (MaxHoldingTime - (now - startTime)) / MaxHoldingTime;
    if (doing) return 0.0f;
    return (now - cooldownTime) / cooldown;
}

// Gives null when there is no fighting model or the effect could not be made, so callers test the
// result.
ShakeableTransform* RocksHold::effect() {
    if (effect_) return effect_.get();
    PlayerController* owner = controller.get();
    game::Monster* m = owner ? owner->Monster() : nullptr;
    engine::GameObject* made = m ? m->PlayEffectOnRoot("岩守@常驻") : nullptr;
    if (!made) return nullptr;
    effectObject_ = made;
    // The search includes inactive children, so a hidden shaker is found as well.
    effect_ = made->GetComponentInChildren<ShakeableTransform>(true);
    made->SetActive(false);
    return effect_.get();
}

// Raising and lowering are mirror images and must be paired: the listener added on the way up is
// removed on the way down, and each zone returns to its neutral value.
void RocksHold::Guard(bool up) {
    PlayerController* owner = controller.get();
    if (!owner) return;
    if (up) {
        // A switch of the fighting model since the action was made moves the radius zone onto it.
        game::Monster* m = owner->Monster();
        if (m && (!colliderRadius || colliderRadius->Owner() != &m->colliderRadius)) {
            if (colliderRadius) colliderRadius->Clear();
            colliderRadius = m->colliderRadius.GetModifyZone();
        }
        if (m) m->PlayEffectOnRoot("岩守@发动");
        effect();
        if (engine::GameObject* shown = effectObject_.get()) shown->SetActive(true);
        listener_ = owner->onImmueDamage.Add(
            [this](game::Monster* source, game::Monster* target, const MonsterController::DamageResult& result) {
                OnControllerImmueDamage(source, target, result);
            });
    } else {
        if (listener_) owner->onImmueDamage.Remove(listener_);
        listener_ = 0;
        if (engine::GameObject* shown = effectObject_.get()) shown->SetActive(false);
    }
    if (ignoreDamage) ignoreDamage->Attribute(up);
    // While up, the radius zone holds 4 and movement runs at a tenth of its speed; 0 and 1 are the
    // neutral values.
    if (colliderRadius) colliderRadius->Attribute(up ? 4.0f : 0.0f);
    if (globalMoveSpeed) globalMoveSpeed->Attribute(up ? 0.1f : 1.0f);
    if (disableShoot) disableShoot->Attribute(up);
}

engine::Routine RocksHold::Do(engine::Vector2, float distance, float speed) {
    PlayerController* owner = controller.get();
    if (!owner) co_return;
    const GameSetting& settings = *GameSetting::instance();
    owner->InvokeGuideTrigger(PlayerController::GuideTrigger::PlayerDefend);
    Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::OnDefend);
    owner->SetMoving(false);
    // Weak voxels within the smash radius are damaged once, before the guard and even when there
    // are no bullets to hold it.
    owner->QuerySurround(kSmashRadius, [owner](engine::Collider* c) {
        if (Voxel* cell = c->GetComponentInParent<Voxel>()) cell->DamageWeak(Voxel::SmashDamage, owner);
        return false;
    });

    // With an empty reserve the guard is skipped and the press goes straight to the dash.
    if (owner->storedBullets > 0) {
        Guard(true);
        // Ends on release, interrupt, the time limit or an empty reserve, whichever comes first.
        // Payment falls on frames 0, 10, 20 and so on, so even a brief tap costs one bullet. The
        // price follows the frame rate: a full second at 60 frames per second takes about 6
        // bullets, at 30 about 3.
        for (int frame = 0; holding && engine::Time::unscaledTime() < startTime + MaxHoldingTime &&
                            owner->storedBullets > 0;
             ++frame) {
            if (frame % kFramesPerBullet == 0) owner->DecStoreBullet(1, true);
            co_await engine::NextFrame{};
            owner = controller.get();
            if (!owner) co_return;
        }
        holding = false;
        Guard(false);
    }
    holding = false;

    // The dash; an interrupt of the guard does not cancel it.
    const PlayerDodge::Dash dash{owner->GetDefendDistance(distance), owner->GetDefendDuration(speed)};
    float elapsed = 0.0f;
    // Clears the false that an interrupt of the guard may have left, which would otherwise end the
    // dash before its first step.
    sucess.reset();
    doing = true;
    controling = true;
    PlayerDodge::StartDash(owner, ignoreBulletDuringDefend, fastMoveEffect);
    // The length is fixed here, but its clock starts only after the dash; until then doing keeps
    // CooldownPercentage at 0.
    cooldown = settings.playerDefenseCooldown * (1.0f + owner->dodgeCooldownInc.Attribute());
    owner->PlayEffect(0, 1.0f);
    // DashStep divides by the duration, so an empty dash is settled as failed before the loop.
    if (dash.duration <= 0.0f) sucess = false;
    while (!sucess.has_value()) {
        PlayerDodge::DashStep(owner, dash, elapsed, controling, sucess);
        if (sucess.has_value()) break;
        co_await engine::WaitForFixedUpdate{};
        owner = controller.get();
        if (!owner) co_return;
    }
    doing = false;
    controling = false;
    if (*sucess) Ability::ApplyPassiveAbilities(owner, nullptr, Ability::When::OnDefended);
    PlayerDodge::EndDash(owner, ignoreBulletDuringDefend, fastMoveEffect);
    if (cooldown > 0.0f) {
        cooldownTime = engine::Time::unscaledTime();
        // The wait reads the current length, so a shortened cooldown ends it.
        co_await engine::WaitUntil{[this] { return engine::Time::unscaledTime() >= cooldownTime + cooldown; }};
        cooldownTime = 0.0f;
    }
}

// Returns null without a player or a configured template, and the caller then answers the hit
// without a shot.
MainBullet* RocksHold::CounterShot() {
    if (counterShot_) return counterShot_.get();
    PlayerController* owner = controller.get();
    const auto& counter = GameSetting::instance()->defendRocksHoldAttack;
    if (!owner || !counter) return nullptr;
    // One live copy of the template, kept under the player, is what the shots are made from.
    engine::GameObject* made = engine::Instantiate(*counter, owner->transform(), false);
    counterShot_ = made ? made->GetComponentInChildren<MainBullet>(true) : nullptr;
    // A copy without a MainBullet is useless as a template and is destroyed, so repeated hits do
    // not pile up copies under the player.
    if (!counterShot_ && made) engine::Destroy(made);
    return counterShot_.get();
}

// Needs a living source to aim at; a prevented hit without one gets no ability, shot or shake.
void RocksHold::OnControllerImmueDamage(game::Monster* source, game::Monster*,
                                        const MonsterController::DamageResult&) {
    PlayerController* owner = controller.get();
    game::Monster* m = owner ? owner->Monster() : nullptr;
    if (!source || !owner || !m) return;
    Ability::ApplyPassiveAbilities(owner, source->Controller(), Ability::When::OnShieldHit);
    if (MainBullet* shot = CounterShot()) {
        auto info = std::make_shared<game::Monster::ShotInfo>();
        info->shooter = owner;
        info->monster = owner;
        info->shotTemplate = shot;
        info->force = true;
        const engine::Vector3 from = owner->transform()->position();
        const engine::Vector3 to = source->transform()->position();
        // Converts radians to degrees: a source one unit right and one unit up gives about 0.785 *
        // 57.3 = 45.
        info->angle = std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
        m->DoShot(info);
    }
    if (ShakeableTransform* shake = effect()) shake->InduceStress(1.0f);
    m->PlayEffectOnRoot("岩守@触发");
}

} // namespace game
