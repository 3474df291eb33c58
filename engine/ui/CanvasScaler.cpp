/*
 * Works out a scale factor from the screen or its dpi and pushes it to the root screen-space
 * canvas on the same object. SetScaleFactor there resizes the canvas, so Handle calls it only when
 * the factor differs. Waking and destruction clear the canvas's cached scaler.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        return scaleFactor;
    case ScaleMode::ConstantPhysicalSize: {
        // A reported dpi of zero or less gives a factor of 1; 192 dpi against 96 gives 2.
        const float dpi = Screen::dpi() > 0.0f ? Screen::dpi() : defaultSpriteDPI;
        return dpi / defaultSpriteDPI;
    }
    case ScaleMode::ScaleWithScreenSize:
        break;
    }
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float rw = w / referenceResolution.x;
    const float rh = h / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        // 1600x600 against 800x600 has ratios 2 and 1: Expand takes 1, Shrink takes 2.
        return Mathf::Min(rw, rh);
    case ScreenMatchMode::Shrink:
        return Mathf::Max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // Blending logarithms keeps opposite ratios balanced: 2 and 0.5 at match 0.5 average to 0,
    // giving 1, where a plain mean gives 1.25.
    const float logWidth = std::log2(rw);
    const float logHeight = std::log2(rh);
    const float weighted = Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight);
    return std::pow(2.0f, weighted);
}

void CanvasScaler::Handle() {
    if (Canvas* canvas = GetComponent<Canvas>()) Handle(*canvas);
}

void CanvasScaler::Handle(Canvas& canvas) {
    if (!canvas.isRootCanvas() || canvas.renderMode == Canvas::RenderMode::WorldSpace) return;
    const float f = ComputeScaleFactor();
    if (f != canvas.scaleFactor()) canvas.SetScaleFactor(f);
    canvas.referencePixelsPerUnit = referencePixelsPerUnit;
}

// The canvas keeps its scaler between frames: tell it when one joins or goes.
void CanvasScaler::Awake() {
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->ForgetScaler();
}

void CanvasScaler::OnDestroy() {
    if (Canvas* canvas = GetComponent<Canvas>()) canvas->ForgetScaler();
}

ENGINE_REGISTER_COMPONENT(CanvasScaler)

} // namespace engine
