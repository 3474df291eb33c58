#pragma once
#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Turns pointer input into events on the interface, as the engine's event
// system and touch input module do: a press goes to the top-most raycast
// target's nearest pointer-down handler (bubbling up), a release on the same
// object clicks it, moving past the drag threshold begins a drag on the
// nearest drag handler (which takes the press away from a button under it),
// entering and leaving objects raise enter and exit. A finger leaves
// everything when lifted; the mouse (negative ids) keeps hovering.
//
// Input is injected (tests, the scripted player) or read from the device
// and processed once per frame, after Update, by the scene's UISystem; all
// events injected in one frame are processed in order in that frame.
class EventSystem : public UIBehaviour {
public:
    static constexpr int kMouseId = -1;

    // The enabled event system (the last one enabled); none when there is none.
    static EventSystem* current();

    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;
    // Also takes the device's touches each frame (before injected input).
    bool readDeviceInput = true;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Deselects the old selection and selects the new one.
    void SetSelectedGameObject(GameObject* selected, PointerEventData* eventData = nullptr);
    bool alreadySelecting() const { return selecting_; }

    // The pointer is over an object of the interface (a raycast target). A
    // device touch that began this frame, asked before the frame's input is
    // processed, is answered by a raycast at its point.
    bool IsPointerOverGameObject(int pointerId) const;
    // Any pointer is over one.
    bool IsPointerOverGameObject() const;

    // Raycasts through every canvas with a raycaster, top-most first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // The top-most object of the interface under a screen point.
    GameObject* RaycastTop(const Vector2& screenPosition) const;

    void InjectPointerDown(int pointerId, const Vector2& screenPosition,
                           PointerEventData::InputButton button = PointerEventData::InputButton::Left);
    void InjectPointerMove(int pointerId, const Vector2& screenPosition);
    void InjectPointerUp(int pointerId, const Vector2& screenPosition);
    void InjectScroll(int pointerId, const Vector2& screenPosition, const Vector2& scrollDelta);
    int pendingInputCount() const { return static_cast<int>(queue_.size()); }

    // The state of a pointer known to the system; none for an unknown id.
    const PointerEventData* GetPointerData(int pointerId) const;

    // Processes the input of this frame (the UISystem calls it once a frame).
    void Process();
    // Process, unless this frame's input was already processed.
    void ProcessOncePerFrame();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("pixelDragThreshold", pixelDragThreshold);
        v("sendNavigationEvents", sendNavigationEvents);
        v("readDeviceInput", readDeviceInput);
    }

private:
    enum class Kind { Down, Move, Up, Scroll };
    struct QueuedInput {
        Kind kind;
        int pointerId;
        Vector2 position;
        PointerEventData::InputButton button;
        Vector2 scroll;
    };

    PointerEventData& Pointer(int pointerId, bool& created);
    void Locate(PointerEventData& data, const Vector2& position, bool keepDelta);
    void Press(PointerEventData& data);
    void Release(PointerEventData& data);
    void Move(PointerEventData& data);
    void Drag(PointerEventData& data);
    void Scroll(PointerEventData& data, const Vector2& delta);
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget);
    void DeselectIfSelectionChanged(GameObject* currentOverGo, PointerEventData& data);

    std::vector<QueuedInput> queue_;
    long long processedFrame_ = -1;
    std::map<int, PointerEventData> pointers_;
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

} // namespace engine
