/*
 * Turns queued input commands and the stick's direction into the player's actions on each Update,
 * and moves the player between fighting and walking. A command handler answers true to keep its
 * command queued for the next Update and false to drop it, which is how a shot waits for a refused
 * monster exchange. Shoot and PlayShot share one check before firing, and that check also stops
 * the shooting and gives the feedback when it refuses. The fight callbacks let the base class act
 * first, then reset what the new state needs, such as the distance walked, the panels and the
 * injury window.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/abilities/Ability.h"
#include "game/dungeon/Room.h"
#include "game/player/GameInput.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerDodge.h"
#include "game/player/PlayerPowerUp.h"
#include "game/player/RocksHold.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/settings/AbilitySetting.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "game/run/ShakeableTransform.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"

namespace game {

namespace {
using Command = GameInput::InputCommand;

GameData::Save* RunSave() {
    GameManager* run = GameManager::instance();
    return run && run->save ? run->save.get() : nullptr;
}

void UISound(int32_t index, float volume = 1.0f) {
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(index, volume, 1.0f);
}
} // namespace

void PlayerController::PutOnFightingModel() {
    if (game::Monster* m = monster.get()) transform()->SetPosition(m->transform()->position());
}

// The defence cooldown is shown before the monster check, so it keeps running on screen while no
// monster fights. Movement comes before the queue, so a Defend command worked in the same frame
// uses the direction just read.
void PlayerController::Update() {
    GameInput* input = gameInput.get();
    if (defend && input) {
        input->SetDefenseCooldown(defend->CooldownPercentage());
        // The flag remembers that the fill was seen below 1, so the ready trigger fires once on
        // the frame it fills up and not on every frame after.
        if (input->defenseCooldownFill < 1.0f) {
            defendCooldownNotify = true;
        } else if (defendCooldownNotify) {
            defendCooldownNotify = false;
            if (GameUI* ui = UI()) ui->SetTrigger("defense.valid");
        }
    }
    if (!monster) return;  // the queue waits for a fighting monster

    const engine::Vector2 moving = input ? input->GetMovingDirection() : engine::Vector2();
    direction = engine::Vector3(moving.x, moving.y, 0.0f);
    // In battle the stick gives only a direction: (0.3, 0.4) becomes (0.6, 0.8). A zero stick is
    // passed as a zero vector, since it has no direction to normalize, and under auto battle the
    // stick does not move the player here.
    if (!battle) {
        Move(direction);  // a half-pushed stick walks slower
    } else if (!autoBattle) {
        Move(direction.sqrMagnitude() > 0.0f ? direction.normalized() : engine::Vector3());
    }
    // When the controller sits on an object of its own, it is placed on the fighting model each
    // frame, so code that reads this transform finds the player where the model stands.
    if (gameObject() != monster->gameObject()) PutOnFightingModel();
    if (battle) {
        const engine::Vector3 now = monster->transform()->position();
        movedDistance += (now - lastPosition).magnitude();
        lastPosition = now;
        // The remainder is carried over and a long jump counts fully: 250 units apply the passive
        // abilities twice and leave 50 for the next time.
        while (movedDistance >= 100.0f) {
            movedDistance -= 100.0f;
            Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnPlayerMoved100MInBattle);
        }
    }
    WorkInputCommands();
    // Set ahead of the base update, so that the update already works with this frame's power-up
    // state.
    inPowerUp.Attribute(powerUp && powerUp->InPowerUp());
    MonsterController::Update();
}

// Works through the commands in their order and writes back the ones that must wait, still in that
// order. A waiting command does not hold up those behind it; they are tried in the same pass.
void PlayerController::WorkInputCommands() {
    GameInput* input = gameInput.get();
    if (!input || input->inputs.empty()) return;
    std::vector<Command> work = input->GetInputCommand();
    std::vector<Command> stay;
    stay.reserve(work.size());
    for (Command c : work)
        if (WorkCommand(static_cast<int32_t>(c))) stay.push_back(c);
    input->SetInputCommand(std::move(stay));
}

// Tries to fire with the monster in the given slot. While waitForGo runs, the press confirms the
// move instead and the shot stays queued. Under constraints the shot is dropped, not kept for
// later.
bool PlayerController::WorkShoot(int32_t slot) {
    if (waitForGo > 0.0f) {
        ConfirmGoto();
        return true;
    }
    // A lone monster's second button never waits.
    if (slot == 1 && GetTeamMemCount() == 1) {
        if (fighting == 1 || fighting == -1) {
            Shoot(false, false, 1.0f);
            Act();
        }
        return false;
    }
    if (HasConstraints()) return false;
    // The order of the tests matters: Exchange is called only when the other slot is fighting, so
    // shooting with the current monster never swaps it.
    if (fighting == slot || fighting < 0 || Exchange()) {
        Shoot(false, false, 1.0f);
        Act();
        return false;
    }
    return true;  // the exchange was refused: the shot waits
}

// A release for the slot that is not fighting waits in the queue, as its shot may still be waiting
// for the exchange. Dropping it would leave that shot without its stop once the exchange succeeds.
bool PlayerController::WorkStopShoot(int32_t slot) {
    if (slot == 1 && GetTeamMemCount() == 1) {
        if (fighting == 1) {
            StopShoot();
            Act();
        }
        return false;
    }
    if (fighting != slot && fighting >= 0) return true;
    StopShoot();
    Act();
    return false;
}

// True keeps the command for the next Update, false ends it. Only the shooting commands and Defend
// can answer true.
bool PlayerController::WorkCommand(int32_t command) {
    switch (static_cast<Command>(command)) {
    case Command::UseSkill:
        UsePlayerSkill(true);
        Act();
        return false;
    case Command::Shoot:
        return WorkShoot(0);
    case Command::ShootSec:
        return WorkShoot(1);
    case Command::StopShoot:
        return WorkStopShoot(0);
    case Command::StopShootSec:
        return WorkStopShoot(1);
    case Command::Defend:
        if (waitForGo > 0.0f) {
            ConfirmGoto();
            return true;
        }
        // Without a defend object, or when the press is refused, the player hears a sound. Auto
        // battle stays silent, since no one pressed a button.
        if (!(defend && defend->Press(engine::Vector2(direction.x, direction.y), 1.0f, 1.0f)) && !autoBattle)
            UISound(12);
        return false;
    case Command::StopDefend:
        if (defend) defend->Release();
        return false;
    case Command::NextSkill:
        if (GameUI* ui = UI()) ui->OnClickNextPlayerAvailableSkill();
        Act();
        return false;
    case Command::MainSkill:
        if (GameUI* ui = UI()) ui->OnClickMainPlayerSkill();
        Act();
        return false;
    case Command::PowerUp:
        if (PlayerPowerUp* p = powerUp.get(); p && p->PowerUpAvailable()) {
            // The button's click is bound to the power-up; without a button it is pressed directly.
            if (engine::Button* button = p->powerUpButton.get())
                button->onClick.Invoke();
            else
                p->PowerUp();
        }
        return false;
    }
    return false;
}

bool PlayerController::Move(const engine::Vector3& dir) {
    const bool changed = MonsterController::Move(dir);
    if (changed) InvokeGuideTrigger(GuideTrigger::Move);
    return changed;
}

// With movement disabled for battle by the save, this returns before any force is added and before
// Mov.
void PlayerController::ApplyMove() {
    if (battle) {
        if (const GameData::Save* s = RunSave(); s && s->disablePlayerMoveInBattle) return;
    }
    engine::Rigidbody* body = rigidBody.get();
    const engine::Vector3 v = moveDir * GetMoveSpeed();
    if (body) {
        // Braking opposes the current velocity, so a zero speed never speeds the body up.
        if (v == engine::Vector3::zero)
            body->AddForce(body->velocity() * -moveBra.Attribute(), engine::ForceMode::VelocityChange);
        else
            body->AddForce(v * moveAcc.Attribute(), moveForceMode);
    }
    Mov();
}

// The given value is ignored: the player always faces with the full factor of 1.
void PlayerController::ApplyFace(float) { MonsterController::ApplyFace(1.0f); }

// Searches from the back of the list, so the last ability that names a defence wins over earlier
// ones. With none, the player dodges.
MonsterController::DefendKind PlayerController::DefendType() {
    for (auto it = abilities.rbegin(); it != abilities.rend(); ++it) {
        const Ability* a = *it ? (*it)->ability.get() : nullptr;
        if (a && a->setting && a->setting->defend != DefendKind::None) return a->setting->defend;
    }
    return DefendKind::PlayerDodge;
}

// Null for a kind not built here, so a caller has to cope with getting no defence.
std::unique_ptr<IDefend> PlayerController::CreateOwnDefend(DefendKind type) {
    if (type == DefendKind::PlayerDodge) return std::make_unique<PlayerDodge>(this);
    if (type == DefendKind::RocksHold) return std::make_unique<RocksHold>(this);
    return nullptr;
}

game::Monster::ShotInfoPtr PlayerController::GetShotInfo(game::Monster* model) {
    game::Monster::ShotInfoPtr info = MonsterController::GetShotInfo(model);
    if (!info) return info;
    // Each point of the reduction takes a quarter of the cost.
    const int32_t r = bulletCostReduce.Attribute();
    // The reduction is rounded down before it is taken off. A cost of 10 becomes 8 at one point
    // and 0 at four; five points would give -2, which is held at 0. A cost of 1 stays 1 until the
    // fourth point.
    const auto cut = [r](int32_t c) { return std::max(c - static_cast<int32_t>(std::floor(c * 0.25 * r)), 0); };
    info->cost = cut(info->cost);
    info->plus = cut(info->plus);
    return info;
}

// True does not promise enough bullets: disabled shooting, missing shot info or a zero plus also
// pass, which leaves the decision to the base class. A false answer has side effects, as it stops
// the current shooting and plays the refusal sound, so it is no plain query.
bool PlayerController::CanPlayShot() {
    game::Monster::ShotInfoPtr info = GetShotInfo();
    const GameData::Save* s = RunSave();
    if (disableShoot.Attribute() || exceedBullets < 1 || !info || info->plus == 0 || CanAttack(info.get()) ||
        (s && s->disablePlayerBullet))
        return true;
    StopShoot();
    UISound(12);
    if (!BulletEnough(info.get())) ShakeStoredBulletIndicator();
    return false;
}

void PlayerController::ShakeStoredBulletIndicator() {
    game::Monster* m = monster.get();
    FollowedHeadBar* follower = m ? m->headBar.get() : nullptr;
    HeadBar* bar = follower ? follower->ui.get() : nullptr;
    if (ShakeableTransform* shaker = bar ? bar->storeIndicatorShaker.get() : nullptr) shaker->InduceStress(1.0f);
}

// Returns true only when the base class really shot, and only then do the room and the guide hear
// of it. With shooting disabled the summons shoot instead, yet the answer is still false.
bool PlayerController::Shoot(bool once, bool, float speed) {
    if (CanPlayShot() && MonsterController::Shoot(once, true, speed)) {
        GameManager* run = GameManager::instance();
        if (Room* current = run ? run->CurrentRoom() : nullptr) current->SendEventToBehavior("OnPlayerAttack", this, true);
        InvokeGuideTrigger(GuideTrigger::PlayerAttack);
        return true;
    }
    if (disableShoot.Attribute()) SummonsShoot();
    return false;
}

float PlayerController::PlayShot(bool autoaim, float speed) {
    return CanPlayShot() ? MonsterController::PlayShot(autoaim, speed) : 0.0f;
}

int32_t PlayerController::ShotBullet(const game::Monster::ShotInfoPtr& info) {
    const int32_t fired = MonsterController::ShotBullet(info);
    // Only the monster's main bullet gives this feedback; a shot made from another template stays
    // quiet.
    if (fired > 0 && info && monster && info->shotTemplate.get() == monster->mainBullet()) {
        ShakeStoredBulletIndicator();
        UISound(24, 0.5f);
    }
    return fired;
}

// Takes control away and gives it back after a delay. An earlier delay is stopped first, or it
// would return control too soon for this activation.
void PlayerController::OnActive() {
    MonsterController::OnActive();
    SetInteractTarget(nullptr);
    controlable.Attribute(false);
    if (controlDelay_) StopCoroutine(controlDelay_);
    // Held by a cut-scene the player is disabled; enabling gives control back.
    if (isActiveAndEnabled()) controlDelay_ = StartCoroutine(DelayControl());
}

engine::Routine PlayerController::DelayControl() {
    co_await engine::WaitForSeconds{ControlDelay};
    controlable.Attribute(true);
}

void PlayerController::OnStartFight() {
    MonsterController::OnStartFight();
    if (game::Monster* m = monster.get()) m->InterruptOnEnterBattle();
    movedDistance = 0.0f;
    // Measuring starts from where the fight begins; otherwise the way walked since the last fight
    // would count as distance moved in battle.
    if (monster) lastPosition = monster->transform()->position();
    SetInteractable(false);
    if (GameUI* ui = UI()) {
        ui->HideAllPop(false);
        ui->SetBool("main.visible", false);
    }
    AutoBattle();
    InjuryProtectionFinish();
}

// Out of the fight: the main panel and the interaction come back.
void PlayerController::ShowMainOutOfBattle() {
    GameUI* ui = UI();
    if (ui) ui->SetBool("main.visible", true);
    if (engine::Collider* trigger = interact.get()) trigger->SetEnabled(true);
    if (ui) ui->Dirty();
}

void PlayerController::OnPauseFight() {
    MonsterController::OnPauseFight();
    // During a switch only the base class reacts, so the main panel and the interaction stay as
    // they were.
    if (inSwitch) return;
    ShowMainOutOfBattle();
    AutoBattle();
}

void PlayerController::OnClearFight() {
    MonsterController::OnClearFight();
    if (inSwitch) return;
    ShowMainOutOfBattle();
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnPlayerClearFight);
    InvokeGuideTrigger(GuideTrigger::ClearFight);
    if (GameUI* ui = UI()) ui->PlayEffectDone();
    AutoBattle();
}

// Closes the window but leaves the summed damage alone, because InjuryProtect still reads it after
// this call. InjuryProtectionBegin clears the sum when a new window opens.
void PlayerController::InjuryProtectionFinish() {
    if (injuryProtection.window) StopCoroutine(injuryProtection.window);
    injuryProtection.window.Reset();
}

} // namespace game
