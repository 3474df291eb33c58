/*
 * Carries a hit on the player from protection through feedback to death and the result. Damage
 * numbers the hits, so that a second protection request within one hit does not charge the shield
 * and the injury window again. That window sums damage over a limited time and grants brief
 * invulnerability once the sum passes a share of maximum health. Death first clears timers,
 * defence and input, then leaves the camera work and the end of the run to a delayed routine.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/common/EnumTraits.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerController.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"

namespace game {

namespace {
// Null when the run, its camera or the shake is missing, so callers test only this one result.
ShakeableTransform* RunShake() {
    GameManager* run = GameManager::instance();
    CameraController* camera = run ? run->camera.get() : nullptr;
    return camera ? camera->shake.get() : nullptr;
}
} // namespace

MonsterController::DamageResult PlayerController::Damage(DamageArgs args) {
    ++hit_;
    return MonsterController::Damage(std::move(args));
}

// The base protection goes first and the injury window sees only what is left: of 50 damage with
// 20 protected, the window is asked about 30. Suicide damage never reaches the window.
int32_t PlayerController::TryProtect(MonsterController* source, int32_t damage, const DamageArgs& args) {
    // The second ask of one hit: the shield and the window have had it all.
    if (protectedHit_ == hit_) return 0;
    protectedHit_ = hit_;
    const int32_t d = MonsterController::TryProtect(source, damage, args);
    if (args.type == DamageType::Suicide) return d;
    // The window's share is held between zero and the remaining damage, so it can't protect more
    // than the hit still has, even if the limit fell since the earlier hits.
    return d + std::min(InjuryProtect(damage - d), std::max(damage - d, 0));
}

// Returns the part of the sum above the limit. With a healthPercent of 20 and a maximum health of
// 50 the limit is 10: a hit of 6 returns 0, and a following 7 brings the sum to 13, returns 3 and
// starts the invulnerability. The limit is at least 1, so tiny health values still let some damage
// through.
int32_t PlayerController::InjuryProtect(int32_t damage) {
    if (disableInjuryProtection) return 0;
    InjuryProtectionBegin();
    InjuryProtection& ip = injuryProtection;
    ip.injuryDamage += std::max(damage, 0);
    const int32_t limit =
        std::max(static_cast<int32_t>(std::floor(ip.healthPercent * static_cast<float>(health.Attribute()) / 100.0f)), 1);
    if (ip.injuryDamage <= limit) return 0;
    InsertBuff(BuffType::Invulnerable, Buff::RemoveType::Duration, Buff::StackType::Stronger,
               ip.protectTime * health.Multiplier(), 0, 1, false, false);
    InjuryProtectionFinish();
    return ip.injuryDamage - limit;
}

// A running window is kept as it is, so its end is set by the first hit and later hits do not
// extend it.
void PlayerController::InjuryProtectionBegin() {
    if (injuryProtection.window) return;
    injuryProtection.injuryDamage = 0;
    injuryProtection.window = StartCoroutine(InjuryProtecting());
}

engine::Routine PlayerController::InjuryProtecting() {
    co_await engine::WaitForSeconds{injuryProtection.injuryDuration};
    // The handle is dropped first, so InjuryProtectionFinish finds no window and does not try to
    // stop the very routine that is calling it.
    injuryProtection.window.Reset();
    InjuryProtectionFinish();
}

void PlayerController::DropOnTouch(GameManager& run) {
    Wall::RollDrop(touchDrops, "TouchDamageDrop", transform()->position(), run.CurrentRoom());
}

// Shake, sound and slowdown are for a player in control and are skipped in auto battle; the roar,
// the guide and the records are not.
void PlayerController::OnRealDamage(const DamageResult& result, const DamageArgs& args) {
    MonsterController::OnRealDamage(result, args);
    GameManager* run = GameManager::instance();
    if (args.type == DamageType::Touch && run) DropOnTouch(*run);
    if (!autoBattle) {
        if (Alive()) {
            // A zero maximum health shakes at the most instead of dividing by nothing.
            const int32_t max = health.Attribute();
            // Losing 20 of 100 health gives a stress of 1, and losing all of it gives the cap of
            // 5.
            const float stress =
                max > 0 ? std::min(static_cast<float>(result.actual) * 5.0f / static_cast<float>(max), 5.0f) : 5.0f;
            lastStress = stress;
            if (ShakeableTransform* shake = RunShake()) shake->ShakePlayerHurt(stress);
            if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(23, stress, 1.0f);
            // A hit that took nothing has zero stress and must not become the divisor here. A
            // harder hit passes a smaller value to SlowDown.
            if (run && stress > 0.0f) run->SlowDown(injuryProtection.slowdownSpeed / stress);
        } else if (run) {
            run->LongTimeSlowDown();
        }
    }
    if (!args.disableRoar)
        if (game::Monster* m = monster.get()) m->Roar();
    InvokeGuideTrigger(GuideTrigger::OnRealDamage);
    if (!run) return;
    // Suicide damage counts as caused by the player and updates a per-play maximum; other damage
    // is recorded as taken.
    if (args.type == DamageType::Suicide) {
        run->save->damageCausedByPlayer += result.actual;
        run->RecordTaskData("DamageCausedByPlayerMaxPerPlay", run->save->damageCausedByPlayer,
                            DataManagerTypes::RecordMergeType::MAX, 0, true);
    } else {
        run->RecordPlayerDamageTaken(result.actual);
    }
}

void PlayerController::OnImmueDamage(MonsterController* source, const DamageResult& result, int32_t damage,
                                     const DamageArgs& args) {
    MonsterController::OnImmueDamage(source, result, damage, args);
    if (ShakeableTransform* shake = RunShake()) shake->ShakePlayerHurt(0.5f);
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(26, 1.0f, 1.0f);
}

int32_t PlayerController::Health(int32_t amount, bool effected, bool byPlant) {
    const auto scaled = static_cast<int32_t>(std::floor((1.0f - healthRecoverDec.Attribute()) * static_cast<float>(amount)));
    const int32_t restored = MonsterController::Health(std::max(scaled, 0), effected, byPlant);
    if (restored > 0)
        if (GameManager* run = GameManager::instance())
            run->RecordTaskData("RecoverHPCount", restored, DataManagerTypes::RecordMergeType::COUNT, 0, true);
    return restored;
}

void PlayerController::WillDead(const DeadArgs& args) {
    GameManager* run = GameManager::instance();
    if (run && run->save && run->save->mode == 0) {
        // The tutorial never ends in death. Nothing of the fight stays stuck for the revive.
        Defended(false, false);
        Interrupt(false, true);
        InjuryProtectionFinish();
        if (GameInput* input = gameInput.get()) input->ClearInputCommands();
        ReviveFull(0.0f);
        run->BackToPrevRoom();
        // Returning here keeps the base class from going on with the death after the revive.
        return;
    }
    InjuryProtectionFinish();
    MonsterController::WillDead(args);
}

void PlayerController::OnDead(const DeadArgs& args) {
    GameManager* run = GameManager::instance();
    MonsterController* source = args.source.get();
    if (source && source->stand == Stand::Harm && run) {
        game::Monster* killer = source->Monster();
        run->SendTEvent("ON_KILL_PLAYER", {{"id", std::to_string(killer ? killer->idx : 0)},
                                           {"type", std::string(EnumTraits<Type>::Name(source->type))},
                                           {"variation", std::to_string(killer ? killer->variation : -1)}});
    }
    game::Monster* m = monster.get();
    // Listeners are told while the model is still active and has not yet been taken out of the
    // room below.
    onDead.Invoke(m);
    if (run) run->PlayEffect("Dead", transform()->position() + engine::Vector3(0.0f, 0.0f, -12.0f), 0.0f, false, 0.1f);
    if (m) {
        m->ResetPose();
        ClearForce();
        if (rigidBody) SetVelocity(engine::Vector2());
        if (Room* room = run ? run->CurrentRoom() : nullptr) room->RemoveMonster(m);
        m->gameObject()->SetActive(false);
    }
    // Nothing of the fight stays for a revive from the result screen.
    // (The death sequence that calls this runs on this component too, so
    // the player's own timed sequences are stopped one by one.)
    InjuryProtectionFinish();
    // The delayed return of control would be lost with the stopped routine, so control is given
    // back directly a few lines further down.
    if (controlDelay_) StopCoroutine(controlDelay_);
    controlDelay_.Reset();
    Defended(false, false);
    controlable.Attribute(true);
    if (GameInput* input = gameInput.get()) input->ClearInputCommands();
    StartCoroutine(DoResult(args.source));
    PlayEffect(19, 1.0f);
}

// The killer is held by a reference and looked up again after the wait, as it may be gone by then.
engine::Routine PlayerController::DoResult(engine::Ref<MonsterController> source) {
    co_await engine::WaitForSeconds{0.5f};
    GameManager* run = GameManager::instance();
    CameraController* camera = run ? run->camera.get() : nullptr;
    // The camera follows the killer, or whoever summoned it, while the killer is still in the room.
    MonsterController* killer = source.get();
    if (camera && killer && killer->Monster())
        if (Room* room = run->CurrentRoom(); room && room->HasMonster(killer->Monster()))
            camera->SetTarget((killer->Summoner() ? killer->Summoner() : killer)->transform(), true);
    // The result opens when the camera's death animation is over; without a
    // camera there is nothing to wait for.
    const engine::Ref<GameManager> owner(run);
    // The run is checked again when the animation ends, because this may be called well after the
    // routine has finished.
    const auto over = [owner] {
        if (GameManager* r = owner.get()) r->GameOver(false);
    };
    if (camera)
        camera->PlayPlayerDeadAnimation(transform(), over);
    else if (run)
        over();
    // Last: nothing of this sequence runs after its own object goes inactive.
    gameObject()->SetActive(false);
}

} // namespace game
