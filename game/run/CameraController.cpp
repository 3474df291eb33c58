#include "game/run/CameraController.h"

#include <utility>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/run/ShakeableTransform.h"

namespace game {

void CameraController::Awake() {
    if (!animator) animator = GetComponent<engine::Animator>();
    if (!shake) shake = GetComponentInChildren<ShakeableTransform>();
}

void CameraController::LateUpdate() {
    if (engine::Time::timeScale() != timeScale) engine::Time::SetTimeScale(timeScale);
}

void CameraController::PlayBossDeadAnimation(MonsterController*, Callback onRemove, Callback onDone) {
    PlayLastScene("boss.dead", std::move(onRemove), std::move(onDone));
}

void CameraController::PlayHugeBossDeadAnimation(MonsterController*, Callback onRemove, Callback onDone) {
    PlayLastScene("boss.dead.huge", std::move(onRemove), std::move(onDone));
}

void CameraController::PlayAlphaEnterAnimation(MonsterController*, Callback onRemove, Callback onDone) {
    PlayLastScene("alpha.enter", std::move(onRemove), std::move(onDone));
}

void CameraController::PlayHugeNightmareTailBeastEnterAnimation(MonsterController*, Callback onRemove,
                                                                Callback onDone) {
    PlayLastScene("tailbeast.enter", std::move(onRemove), std::move(onDone));
}

void CameraController::PlayLastScene(std::string_view trigger, Callback onRemove, Callback onDone) {
    onRemove_ = std::move(onRemove);
    onDone_ = std::move(onDone);
    engine::Animator* rig = animator.get();
    if (!rig || !rig->isInitialized()) {
        // No clip to play, so no event would ever end the scene.
        ResetBossDeadAnimation();
        return;
    }
    const auto clips = rig->GetCurrentAnimatorClipInfo(0);
    if (!clips.empty() && clips.front().clip && clips.front().clip->name == "idle") rig->SetTrigger(trigger);
}

void CameraController::ResetBossDeadAnimation() {
    OnBossDeadRemove();
    OnBossDeadDone();
}

void CameraController::OnBossDeadRemove() {
    // Cleared before the call: the callback may start another scene.
    if (Callback call = std::exchange(onRemove_, nullptr)) call();
}

void CameraController::OnBossDeadDone() {
    if (Callback call = std::exchange(onDone_, nullptr)) call();
}

ENGINE_MESSAGES(CameraController, engine::Component,
                ENGINE_RECEIVER(CameraController, "OnBossDeadRemove", OnBossDeadRemove),
                ENGINE_RECEIVER(CameraController, "OnBossDeadDone", OnBossDeadDone))

ENGINE_REGISTER_COMPONENT(CameraController)

} // namespace game
