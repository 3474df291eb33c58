#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace engine {

class Canvas;
class GraphicRaycaster;
class RectTransform;

// The interface's per-scene service. After Update it sizes the screen
// canvases (scalers first), rebuilds marked layouts and lets the event
// system process the frame's pointer input (once a frame, whichever scene
// holds it); after LateUpdate it rebuilds the
// layouts again so what is drawn is laid out. It draws the scene's canvases
// into pictures: overlays over the screen, camera canvases into their
// camera's picture.
class UISystem : public SceneSystem, public PictureLayer {
public:
    int Order() const override { return 100; }
    void AfterUpdate(float deltaTime) override;
    void AfterLateUpdate(float deltaTime) override;
    void DrawPicture(Canvas2D& canvas, const Camera* camera, Phase phase) override;

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // Enabled canvases of the scene, in the order they were enabled.
    std::vector<Canvas*> canvases() const;

    void AddRaycaster(GraphicRaycaster* raycaster);
    void RemoveRaycaster(GraphicRaycaster* raycaster);
    std::vector<GraphicRaycaster*> raycasters() const;

    void MarkLayoutRoot(RectTransform* root);
    void RebuildLayouts();
    bool hasPendingLayouts() const { return !pending_.empty(); }
    // Scalers, then root sizes.
    void UpdateCanvases();

private:
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<GraphicRaycaster>> raycasters_;
    std::vector<Ref<RectTransform>> pending_;
};

} // namespace engine
