#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include "engine/io/JsonMath.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;

// Sets its canvas's scale factor from the screen: a constant factor, or the
// screen measured against a reference resolution (matching width, height or
// a blend of the two in log space, expanding or shrinking). Applied by the
// interface system every frame, before the canvas is sized to the screen.
class CanvasScaler : public UIBehaviour {
public:
    ENGINE_ENUM(ScaleMode, int, Numbers, ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2);
    ENGINE_ENUM(ScreenMatchMode, int, Numbers, MatchWidthOrHeight = 0, Expand = 1, Shrink = 2);

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0: match the width, 1: the height.
    float matchWidthOrHeight = 0.0f;
    float referencePixelsPerUnit = 100.0f;
    float defaultSpriteDPI = 96.0f;

    // The factor for the current screen.
    float ComputeScaleFactor() const;
    void Handle();
    // The same for the object's canvas, already found.
    void Handle(Canvas& canvas);

    void Awake() override;
    void OnEnable() override { Handle(); }
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("uiScaleMode", uiScaleMode);
        v("scaleFactor", scaleFactor);
        v("referenceResolution", referenceResolution);
        v("screenMatchMode", screenMatchMode);
        v("matchWidthOrHeight", matchWidthOrHeight);
        v("referencePixelsPerUnit", referencePixelsPerUnit);
        v("defaultSpriteDPI", defaultSpriteDPI);
    }
};

} // namespace engine
