#pragma once
#include <vector>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;
class Camera;
class Graphic;

// Finds the graphics of its canvas under a pointer: active, enabled raycast
// targets whose rectangle holds the point and whose filters (masks, canvas
// groups, custom shapes) let it through, top-most (latest drawn) first.
// Nested canvases that override sorting need their own raycaster.
class GraphicRaycaster : public UIBehaviour {
public:
    // Graphics facing away from the screen are not hit.
    bool ignoreReversedGraphics = true;

    Canvas* canvas() const;
    const Camera* eventCamera() const { return nullptr; }
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList);

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("ignoreReversedGraphics", ignoreReversedGraphics);
    }

    // The raycasters of every loaded scene, in the order they were enabled.
    static std::vector<GraphicRaycaster*> All();

private:
    std::vector<Graphic*> candidates_;  // reused by each raycast
};

} // namespace engine
