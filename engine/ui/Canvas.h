#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <vector>

#include "engine/core/Object.h"
#include "engine/io/JsonMath.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;
class CanvasScaler;

// A surface the interface is drawn on. A root canvas in screen space covers
// the screen: its rectangle is the screen size divided by the scale factor
// and it is scaled by that factor, so world coordinates under it are screen
// pixels (origin bottom-left). Canvases are drawn and hit in sorting order,
// then in hierarchy order (later on top); a nested canvas counts as its own
// only with overrideSorting.
//
// Headless, a camera canvas is laid out and hit like an overlay; it differs
// only in being drawn into its camera's picture rather than over the screen.
class Canvas : public UIBehaviour {
public:
    ENGINE_ENUM(RenderMode, int, Numbers, ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    int sortingLayerID = 0;
    float planeDistance = 100.0f;
    float referencePixelsPerUnit = 100.0f;
    bool pixelPerfect = false;
    Ref<Camera> worldCamera;

    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float value);

    bool isRootCanvas() const;
    // The outermost canvas above (or this one).
    Canvas* rootCanvas() const;
    // The canvas whose sorting this one's graphics follow: itself when root
    // or overriding, else its parent's.
    const Canvas* sortingCanvas() const;
    // The sorting order in effect (a nested canvas without override takes its parent's).
    int effectiveSortingOrder() const { return sortingCanvas()->sortingOrder; }

    // Lays out every marked layout at once (the engine's Canvas.ForceUpdateCanvases).
    static void ForceUpdateCanvases();

    // Sizes a root screen canvas to the screen (the interface system calls it each frame).
    void UpdateRootRect();

    // The object's first scaler, kept from one search to the next; a
    // scaler waking or going on the object makes the next ask search again.
    CanvasScaler* scaler() const;
    void ForgetScaler() { scalerKnown_ = false; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("renderMode", renderMode);
        v("sortingOrder", sortingOrder);
        v("overrideSorting", overrideSorting);
        v("sortingLayerID", sortingLayerID);
        v("planeDistance", planeDistance);
        v("referencePixelsPerUnit", referencePixelsPerUnit);
        v("pixelPerfect", pixelPerfect);
        v("worldCamera", worldCamera);
    }

private:
    float scaleFactor_ = 1.0f;
    mutable Ref<CanvasScaler> scaler_;
    mutable bool scalerKnown_ = false;
    mutable bool scalerHeld_ = false;  // the search found one
};

// Hierarchy order for sorting: a canvas or graphic further down the scene's
// tree (depth first) comes later and so lies on top.
std::vector<int> HierarchyPath(const GameObject* object);

} // namespace engine
