#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class GraphicRaycaster;

// One hit of a raycast through the canvases, top-most first in a list.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<GraphicRaycaster> module;
    float distance = 0.0f;
    int index = 0;
    // Draw order within its canvas (later is on top).
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector2 screenPosition;
    Vector3 worldPosition;

    bool isValid() const { return gameObject && module; }
    void Clear() { *this = RaycastResult{}; }
};

// What one pointer (a finger or the mouse) is doing, handed to every pointer
// handler: where it is, where it was pressed, what it entered, pressed and
// drags. The objects are read through methods (they read none once freed).
class PointerEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    explicit PointerEventData(int id = -1) : pointerId(id) {}

    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;

    GameObject* pointerEnter() const { return pointerEnter_.get(); }
    GameObject* pointerPress() const { return pointerPress_.get(); }
    GameObject* lastPress() const { return lastPress_.get(); }
    GameObject* rawPointerPress() const { return rawPointerPress_.get(); }
    GameObject* pointerDrag() const { return pointerDrag_.get(); }
    void SetPointerEnter(GameObject* go) { pointerEnter_ = go; }
    // The previous press is kept as lastPress (double taps compare with it).
    void SetPointerPress(GameObject* go) {
        if (pointerPress_.get() == go) return;
        lastPress_ = pointerPress_;
        pointerPress_ = go;
    }
    void SetRawPointerPress(GameObject* go) { rawPointerPress_ = go; }
    void SetPointerDrag(GameObject* go) { pointerDrag_ = go; }
    // The objects the pointer is inside, innermost first.
    std::vector<GameObject*> hovered() const;
    std::vector<Ref<GameObject>>& hoveredList() { return hovered_; }

    // A handler that used the event stops it going further.
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }

private:
    Ref<GameObject> pointerEnter_;
    Ref<GameObject> pointerPress_;
    Ref<GameObject> lastPress_;
    Ref<GameObject> rawPointerPress_;
    Ref<GameObject> pointerDrag_;
    std::vector<Ref<GameObject>> hovered_;
    bool used_ = false;
};

inline std::vector<GameObject*> PointerEventData::hovered() const {
    std::vector<GameObject*> out;
    for (const auto& h : hovered_)
        if (h) out.push_back(h.get());
    return out;
}

} // namespace engine
