/*
 * Each frame sets the orthographic size, half the view's height in world units, from the screen's
 * current shape.
 */
#include "game/run/Scale2dCamera.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace game {

void Scale2dCamera::Awake() {
    if (!targetCamera) targetCamera = GetComponent<engine::Camera>();
}

void Scale2dCamera::Update() {
    engine::Camera* cam = targetCamera.get();
    if (!cam) return;
    const float width = static_cast<float>(engine::Screen::width());
    // With the default 640 on a 1920 by 1080 screen this gives 360, so the size becomes 1.8.
    const float h = std::nearbyint(static_cast<float>(targetWidth) / width * static_cast<float>(engine::Screen::height()));
    cam->SetOrthographicSize(h / pixelsToUnits * 0.5f);
}

ENGINE_REGISTER_COMPONENT(Scale2dCamera)

} // namespace game
