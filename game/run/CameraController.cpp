/*
 * Moves the camera rig, sets its zoom, controls game time and stages cutscenes. Each LateUpdate
 * runs Step, which applies timeScale to the engine and eases the zoom and the rig toward their
 * goals. A cutscene stores its callbacks, hides the interface, triggers the rig's animator and
 * moves a focus point; the On... receivers then run those callbacks and show the interface again.
 * Where no clip could start, the boss scenes call the same receivers directly, so their callers
 * still get both callbacks.
 */
#include "game/run/CameraController.h"

#include <algorithm>
#include <utility>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LocalizedText.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"
#include "game/settings/GameSetting.h"

namespace game {

// References left unset are looked up on this object and its children. The original zoom has to be
// read before the last statement changes it, because Step derives its goal from that value.
void CameraController::Awake() {
    if (!animator) animator = GetComponent<engine::Animator>();
    if (!shake) shake = GetComponentInChildren<ShakeableTransform>();
    if (!followCamera) followCamera = GetComponentInChildren<engine::Camera>();
    if (!followTransform) followTransform = transform();
    engine::Camera* main = followCamera.get();
    if (main) originOrthographicSize = main->orthographicSize();
    const auto setting = GameSetting::instance();
    const int screenW = engine::Screen::width(), screenH = engine::Screen::height();
    if (setting && setting->designWidth > 0 && setting->designHeight > 0 && screenW > 0 && screenH > 0) {
        const float design = static_cast<float>(setting->designWidth) / static_cast<float>(setting->designHeight);
        const float screen = static_cast<float>(screenW) / static_cast<float>(screenH);
        // On a screen narrower than the design the view is enlarged to keep the designed width
        // visible. A 1600x900 design on a 1200x900 screen gives 1.778 / 1.333, a ratio of about
        // 1.33. On a wider screen the quotient falls below 1 and the ratio stays at 1.
        designAdjustRatio = std::max(1.0f, design / screen);
    }
    if (main && main->orthographic())
        main->SetOrthographicSize(sizeScale * designAdjustRatio * originOrthographicSize);
}

void CameraController::LateUpdate() { Step(); }

void CameraController::Step() {
    // The timeScale field is the authority: a scale set directly on the engine is replaced here at
    // the next step. The clamp keeps the applied value between 0 and 100.
    if (engine::Time::timeScale() != timeScale) engine::Time::SetTimeScale(std::clamp(timeScale, 0.0f, 100.0f));
    // The fixed step, not the frame time: the glide rate is the rig's own.
    const float factor = engine::Mathf::Clamp01(engine::Time::fixedDeltaTime() * dampTime);
    if (engine::Camera* main = followCamera.get()) {
        const float goal = originOrthographicSize * designAdjustRatio * sizeScale;
        if (main->orthographicSize() != goal)
            main->SetOrthographicSize(engine::Mathf::Lerp(main->orthographicSize(), goal, factor));
    }
    const engine::Transform* target = targetToFollow.get();
    engine::Transform* rig = followTransform.get();
    if (target && rig) {
        const engine::Vector3 at = rig->position();
        rig->SetPosition(at + (target->position() - at) * factor);
    }
}

// When animated, only the target changes and Step glides there; otherwise the rig also jumps to it
// now. A null target leaves the rig where it stands.
void CameraController::SetTarget(engine::Transform* target, bool animated) {
    if (targetToFollow.get() != target) targetToFollow = target;
    if (target && !animated)
        if (engine::Transform* rig = followTransform.get()) rig->SetPosition(target->position());
}

void CameraController::UseSkyBox(bool value) {
    useSkyBox_ = value;
    const auto flags = value ? engine::CameraClearFlags::Skybox : engine::CameraClearFlags::SolidColor;
    for (engine::Camera* cam : {followCamera.get(), focusCamera.get()})
        if (cam) cam->SetClearFlags(flags);
}

void CameraController::HideCanvas() { ShowCanvas(false); }

void CameraController::ShowCanvas() { ShowCanvas(true); }

// Alpha alone would leave invisible controls that still take clicks, so interaction and raycast
// blocking change along with it. Without a running game there are no canvases to change.
void CameraController::ShowCanvas(bool shown) {
    const GameManager* run = GameManager::instance();
    if (!run) return;
    for (const engine::Ref<engine::CanvasGroup>& group : run->canvases)
        if (engine::CanvasGroup* g = group.get()) {
            g->SetAlpha(shown ? 1.0f : 0.0f);
            g->SetInteractable(shown);
            g->SetBlocksRaycasts(shown);
        }
}

// True only when the first clip on layer 0 is named "idle", so renaming that clip would keep the
// scenes that check this from starting. A true result also proves the animator exists, which lets
// callers use it without a further check.
bool CameraController::InIdle() const {
    const engine::Animator* rig = animator.get();
    if (!rig || !rig->isInitialized()) return false;
    const auto clips = rig->GetCurrentAnimatorClipInfo(0);
    return !clips.empty() && clips.front().clip && clips.front().clip->name == "idle";
}

void CameraController::EnablePlayer(bool enabled) {
    const GameManager* run = GameManager::instance();
    if (MonsterController* player = run ? run->player.get() : nullptr) player->SetEnabled(enabled);
}

// Copies the position once; the point doesn't follow a target that moves later. If either is null,
// the point stays where it was.
void CameraController::PlaceOn(engine::Transform* point, const engine::Transform* target) {
    if (point && target) point->SetPosition(target->position());
}

// Unlike the scenes played through PlayLastScene, this one doesn't require the rig to be idle. The
// callbacks are stored before the check at the end, because that path runs them at once.
void CameraController::PlayBossEnterAnimation(const std::string& name, engine::Transform* target, Callback onRoar,
                                              Callback onDone) {
    EnablePlayer(false);
    if (engine::Animator* rig = animator.get()) rig->SetTrigger("boss.enter");
    PlaceOn(focusTransform.get(), target);
    bossEnterOnRoarCallback = std::move(onRoar);
    bossEnterOnDoneCallback = std::move(onDone);
    HideCanvas();
    if (engine::LocalizedText* label = bossName.get()) label->SetKey(name);
    // A rig without clips sends no events: the scene ends where it starts.
    if (!animator || !animator->isInitialized()) {
        OnBossEnterRoar();
        OnBossEnterDone();
    }
}

void CameraController::PlayBossDeadAnimation(MonsterController* target, Callback onRemove, Callback onDone) {
    PlayLastScene("boss.dead", target, std::move(onRemove), std::move(onDone));
}

void CameraController::PlayHugeBossDeadAnimation(MonsterController* target, Callback onRemove, Callback onDone) {
    PlayLastScene("boss.dead.huge", target, std::move(onRemove), std::move(onDone));
}

void CameraController::PlayAlphaEnterAnimation(MonsterController* target, Callback onRemove, Callback onDone) {
    PlayLastScene("alpha.enter", target, std::move(onRemove), std::move(onDone));
}

void CameraController::PlayHugeNightmareTailBeastEnterAnimation(MonsterController* target, Callback onRemove,
                                                                Callback onDone) {
    PlayLastScene("tailbeast.enter", target, std::move(onRemove), std::move(onDone));
}

// Shared by the boss death, alpha and tail beast scenes, which differ only in their trigger.
// Control and interface are taken away before the idle check, and on the early exit OnBossDeadDone
// gives both back.
void CameraController::PlayLastScene(std::string_view trigger, MonsterController* target, Callback onRemove,
                                     Callback onDone) {
    EnablePlayer(false);
    bossDeadOnRemoveCallback = std::move(onRemove);
    bossDeadOnDoneCallback = std::move(onDone);
    HideCanvas();
    if (!InIdle()) {
        // No clip would start, so no event would ever end the scene: it
        // ends now, and the player's control and the interface come back.
        ResetBossDeadAnimation();
        return;
    }
    animator->SetTrigger(trigger);
    // Without a target the focus point keeps its last position, and the scene still plays.
    PlaceOn(focusTransform.get(), target ? target->transform() : nullptr);
}

// Takes neither control nor interface away and has no callback, so it can simply be dropped when
// the rig is busy.
void CameraController::PlayPowerUpAnimation(engine::Transform* target) {
    if (!InIdle()) return;
    animator->SetTrigger("powerup");
    PlaceOn(focusAndFollowTransform.get(), target);
}

// OnPlayerDeadFinished shows the interface again and runs the callback, but unlike the boss scenes
// it doesn't enable the player.
void CameraController::PlayPlayerDeadAnimation(engine::Transform* target, Callback callback) {
    if (engine::Animator* rig = animator.get()) rig->SetTrigger("player.dead");
    PlaceOn(focusAndFollowTransform.get(), target);
    playerDeadFinishCallback = std::move(callback);
    HideCanvas();
}

// Runs both halves in the order of the scene, removal before completion. Each callback is emptied
// as it is taken, so an animation event arriving afterwards doesn't run it a second time.
void CameraController::ResetBossDeadAnimation() {
    OnBossDeadRemove();
    OnBossDeadDone();
}

void CameraController::OnBossEnterRoar() {
    if (bossEnterOnRoarCallback) bossEnterOnRoarCallback();
}

void CameraController::OnBossEnterDone() {
    ShowCanvas();
    EnablePlayer(true);
    if (bossEnterOnDoneCallback) bossEnterOnDoneCallback();
}

void CameraController::OnBossDeadRemove() {
    // Forgotten before the call: the callback may start another scene.
    if (Callback call = std::exchange(bossDeadOnRemoveCallback, nullptr)) call();
}

// Interface and control come back before the callback runs. If the callback starts another scene,
// that scene's own hiding and disabling then come last and hold.
void CameraController::OnBossDeadDone() {
    ShowCanvas();
    EnablePlayer(true);
    if (Callback call = std::exchange(bossDeadOnDoneCallback, nullptr)) call();
}

void CameraController::OnPlayerDeadFinished() {
    ShowCanvas();
    if (playerDeadFinishCallback) playerDeadFinishCallback();
}

// Calling Step here stops the engine's time now instead of at the next LateUpdate. It also
// advances the zoom and the glide by one extra step.
void CameraController::PauseTime() {
    if (engine::Animator* rig = animator.get()) rig->SetBool("pause", true);
    timeScale = 0.0f;
    Step();
}

// A gradual resume only clears the animator's flag and leaves timeScale alone, so time stays
// stopped until that field is raised elsewhere. An instant resume also sends the rig a reset and
// sets the scale to 1 itself.
void CameraController::ResumeTime(bool instant) {
    engine::Animator* rig = animator.get();
    if (!instant) {
        if (rig) rig->SetBool("pause", false);
        return;
    }
    if (rig) {
        rig->SetTrigger("reset");
        rig->SetBool("pause", false);
    }
    timeScale = 1.0f;
    Step();
}

// The strings are the names by which messages reach these methods. Renaming a method without
// keeping its string would leave a scene waiting for an end that never comes.
ENGINE_MESSAGES(CameraController, engine::Component,
                ENGINE_RECEIVER(CameraController, "OnBossEnterRoar", OnBossEnterRoar),
                ENGINE_RECEIVER(CameraController, "OnBossEnterDone", OnBossEnterDone),
                ENGINE_RECEIVER(CameraController, "OnBossDeadRemove", OnBossDeadRemove),
                ENGINE_RECEIVER(CameraController, "OnBossDeadDone", OnBossDeadDone),
                ENGINE_RECEIVER(CameraController, "OnPlayerDeadFinished", OnPlayerDeadFinished))

ENGINE_REGISTER_COMPONENT(CameraController)

} // namespace game
