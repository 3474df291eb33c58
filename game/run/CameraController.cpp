#include "game/run/CameraController.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void CameraController::Awake() {
    if (!animator) animator = GetComponent<engine::Animator>();
}

void CameraController::LateUpdate() {
    if (engine::Time::timeScale() != timeScale) engine::Time::SetTimeScale(timeScale);
}

ENGINE_REGISTER_COMPONENT(CameraController)

} // namespace game
