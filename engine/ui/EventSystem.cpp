/*
 * Turns touches and injected input into pointer events on scene objects and keeps the current
 * selection. Process gathers one batch; for each entry Locate raycasts at the position, then
 * Press, Move, Drag, Release or Scroll notify handlers through ExecuteEvents. What is pressed,
 * dragged and hovered lasts between frames in one PointerEventData per pointer id, so later steps
 * depend on what Press stored. Handlers can destroy objects or disable this system midway, which
 * is why targets are held in Ref and read again after calls. Enabled systems share one static
 * list.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {
// Kept in the order of enabling, latest last, which current relies on. Entries may have died, so
// users of the list prune empty refs first.
std::vector<Ref<EventSystem>>& Enabled() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

// Overlays lie over camera canvases, which lie over world canvases.
int ModeRank(const Canvas* c) {
    // The outermost canvas decides, so a nested canvas ranks with its root whatever its own
    // renderMode says.
    switch (c->rootCanvas()->renderMode) {
    case Canvas::RenderMode::ScreenSpaceOverlay:
        return 2;
    case Canvas::RenderMode::ScreenSpaceCamera:
        return 1;
    case Canvas::RenderMode::WorldSpace:
        return 0;
    }
    return 0;
}

// The nearest ancestor the two share, where an object counts as its own ancestor. Null if either
// is null or they sit in separate trees.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* ta = a->transform(); ta; ta = ta->parent())
        for (Transform* tb = b->transform(); tb; tb = tb->parent())
            if (ta == tb) return ta->gameObject();
    return nullptr;
}

// In seconds of unscaled time, so changing the time scale doesn't alter it.
constexpr float kDoubleClickTime = 0.3f;
} // namespace

EventSystem* EventSystem::current() {
    auto& list = Enabled();
    std::erase_if(list, [](const Ref<EventSystem>& e) { return !e; });
    // Searched from the back: the system enabled last wins, and an earlier one takes over when it
    // is gone or inactive.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return it->get();
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& list = Enabled();
    // Removing an existing entry for this system first keeps it listed once and moves it to the
    // end.
    std::erase_if(list, [this](const Ref<EventSystem>& e) { return !e || e.get() == this; });
    list.emplace_back(this);
    pointers_.clear();
    gameObject()->scene()->GetOrAddSystem<UISystem>();
}

void EventSystem::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& e) { return !e || e.get() == this; });
    // Presses in progress end without a click; the pointers start afresh when enabled again.
    queue_.clear();
}

void EventSystem::SetSelectedGameObject(GameObject* selected, PointerEventData* eventData) {
    // Handlers called below may try to change the selection again; such nested calls are dropped,
    // which prevents endless recursion.
    if (selecting_) return;
    if (selected == selected_.get()) return;
    selecting_ = true;
    ExecuteEvents::Execute<IDeselectHandler>(selected_.get(), eventData, &IDeselectHandler::OnDeselect);
    // Set between the two calls: OnDeselect still sees the old selection, OnSelect already sees
    // the new one.
    selected_ = selected;
    ExecuteEvents::Execute<ISelectHandler>(selected, eventData, &ISelectHandler::OnSelect);
    selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // A finger that touched down this frame, asked before the frame's input is
    // processed (the joystick asks in Update): where it touched decides.
    const Application* app = Application::Current();
    if (readDeviceInput && (!app || app->frameIndex() != processedFrame_))
        for (int i = 0; i < Input::touchCount(); ++i)
            if (const Touch t = Input::GetTouch(i); t.fingerId == pointerId && t.phase == TouchPhase::Began)
                return RaycastTop(t.position) != nullptr;
    const auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter() != nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
    for (const auto& [id, data] : pointers_)
        if (data.pointerEnter()) return true;
    return false;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// Collects the hits of all raycasters and sorts them topmost first, so the front result is the one
// a pointer acts on.
void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    for (GraphicRaycaster* r : GraphicRaycaster::All()) r->Raycast(eventData, results);
    // Sort key for a raycaster's canvas, built once per raycaster so that the comparison needn't
    // walk the hierarchy for every pair.
    struct Key {
        int rank, layer, order;
        std::vector<int> path;
    };
    std::map<const GraphicRaycaster*, Key> keys;
    for (const RaycastResult& r : results) {
        const GraphicRaycaster* m = r.module.get();
        if (keys.count(m)) continue;
        const Canvas* c = m->canvas();
        keys[m] = Key{ModeRank(c), SortingLayer::GetLayerValueFromID(r.sortingLayer), r.sortingOrder,
                      HierarchyPath(c->gameObject())};
    }
    std::stable_sort(results.begin(), results.end(), [&](const RaycastResult& a, const RaycastResult& b) {
        const GraphicRaycaster* ma = a.module.get();
        const GraphicRaycaster* mb = b.module.get();
        if (ma != mb) {
            const Key& ka = keys.at(ma);
            const Key& kb = keys.at(mb);
            // Mode, then layer, then order: a hit on layer value 1 with order 0 beats one on layer
            // value 0 with order 99.
            if (ka.rank != kb.rank) return ka.rank > kb.rank;
            if (ka.layer != kb.layer) return ka.layer > kb.layer;
            if (ka.order != kb.order) return ka.order > kb.order;
            // Same order: the canvas later in the hierarchy draws on top.
            return ka.path > kb.path;
        }
        // Within one raycaster greater depth comes first, and equal depths fall back to the lower
        // index.
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.index < b.index;
    });
}

GameObject* EventSystem::RaycastTop(const Vector2& screenPosition) const {
    PointerEventData probe;
    probe.position = screenPosition;
    std::vector<RaycastResult> results;
    RaycastAll(probe, results);
    return results.empty() ? nullptr : results.front().gameObject.get();
}

// The Inject methods only queue; nothing is raycast or sent until Process runs.
void EventSystem::InjectPointerDown(int pointerId, const Vector2& p, PointerEventData::InputButton button) {
    queue_.push_back({Kind::Down, pointerId, p, button, {}});
}
void EventSystem::InjectPointerMove(int pointerId, const Vector2& p) {
    queue_.push_back({Kind::Move, pointerId, p, PointerEventData::InputButton::Left, {}});
}
void EventSystem::InjectPointerUp(int pointerId, const Vector2& p) {
    queue_.push_back({Kind::Up, pointerId, p, PointerEventData::InputButton::Left, {}});
}
void EventSystem::InjectScroll(int pointerId, const Vector2& p, const Vector2& delta) {
    queue_.push_back({Kind::Scroll, pointerId, p, PointerEventData::InputButton::Left, delta});
}

// Reports through created whether the id is new. Callers need this because a new pointer has no
// earlier position to measure a delta from.
PointerEventData& EventSystem::Pointer(int pointerId, bool& created) {
    auto it = pointers_.find(pointerId);
    created = it == pointers_.end();
    if (created) it = pointers_.emplace(pointerId, PointerEventData(pointerId)).first;
    return it->second;
}

void EventSystem::Locate(PointerEventData& data, const Vector2& position, bool keepDelta) {
    // Must come before position is overwritten: going from (100, 50) to (110, 50) gives (10, 0),
    // while a new pointer gets zero instead of a jump from its default position.
    data.delta = keepDelta ? position - data.position : Vector2::zero;
    data.position = position;
    data.scrollDelta = Vector2::zero;
    data.Reset();
    std::vector<RaycastResult> results;
    RaycastAll(data, results);
    if (results.empty()) data.pointerCurrentRaycast.Clear();
    else data.pointerCurrentRaycast = results.front();
}

void EventSystem::ProcessOncePerFrame() {
    const Application* app = Application::Current();
    const long long frame = app ? app->frameIndex() : -1;
    // Further calls with the same frame index return here, so a frame's touches aren't handled
    // twice.
    if (frame == processedFrame_) return;
    processedFrame_ = frame;
    Process();
}

void EventSystem::Process() {
    // Handlers may inject more input; that waits for the next frame.
    std::vector<QueuedInput> batch;
    if (readDeviceInput) {
        for (const Touch& t : engine::Input::touches()) {
            switch (t.phase) {
            case TouchPhase::Began:
                batch.push_back({Kind::Down, t.fingerId, t.position, PointerEventData::InputButton::Left, {}});
                break;
            case TouchPhase::Moved:
                batch.push_back({Kind::Move, t.fingerId, t.position, PointerEventData::InputButton::Left, {}});
                break;
            case TouchPhase::Ended:
            // A cancelled touch takes the same path as a lifted one, so its press, drag and hover
            // are closed as well.
            case TouchPhase::Canceled:
                batch.push_back({Kind::Up, t.fingerId, t.position, PointerEventData::InputButton::Left, {}});
                break;
            case TouchPhase::Stationary:
                break;
            }
        }
    }
    // Device touches go first, then injected input in the order it was queued.
    batch.insert(batch.end(), queue_.begin(), queue_.end());
    queue_.clear();
    const Ref<EventSystem> self(this);
    for (const QueuedInput& in : batch) {
        // A handler of the previous entry may have destroyed or disabled this system. The ref is
        // tested before any member is used, and the rest of the batch is dropped.
        if (!self || !isActiveAndEnabled()) return;
        bool created = false;
        PointerEventData& data = Pointer(in.pointerId, created);
        switch (in.kind) {
        case Kind::Down:
            data.button = in.button;
            Locate(data, in.position, !created);
            Press(data);
            Move(data);
            Drag(data);
            break;
        case Kind::Move:
            Locate(data, in.position, !created);
            Move(data);
            Drag(data);
            break;
        case Kind::Up:
            Locate(data, in.position, !created);
            Release(data);
            // A lifted finger is gone; the mouse stays where it is.
            if (in.pointerId >= 0) {
                HandlePointerExitAndEnter(data, nullptr);
                // Erasing ends the life of data, so it has to be the last use, after the exit
                // events have been sent.
                pointers_.erase(in.pointerId);
            }
            break;
        case Kind::Scroll:
            Locate(data, in.position, !created);
            Move(data);
            Scroll(data, in.scroll);
            // A scroll from an unknown finger id made this pointer only for itself, so it goes
            // again; one already touching stays.
            if (created && in.pointerId >= 0) {
                HandlePointerExitAndEnter(data, nullptr);
                pointers_.erase(in.pointerId);
            }
            break;
        }
    }
}

void EventSystem::DeselectIfSelectionChanged(GameObject* currentOverGo, PointerEventData& data) {
    // Pressing the selected control, or a child that resolves to it, keeps the selection. A press
    // elsewhere, empty space included, clears it.
    GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (handler != selected_.get()) SetSelectedGameObject(nullptr, &data);
}

// Starts a press: resets the click and drag state, updates selection and hover, sends the down
// event, then records which objects the later release and drag will address.
void EventSystem::Press(PointerEventData& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    data.eligibleForClick = true;
    data.delta = Vector2::zero;
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over, data);
    if (data.pointerEnter() != over) HandlePointerExitAndEnter(data, over);
    Ref<GameObject> overRef(over);
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, data, &IPointerDownHandler::OnPointerDown);
    // The down handler may have destroyed the object, in which case this reads null.
    over = overRef.get();
    // With no down handler in the hierarchy, the click handler is taken as pressed, so objects
    // that only handle clicks still work.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    const float now = Time::unscaledTime();
    if (pressed && pressed == data.lastPress()) {
        // clickTime still holds the previous press here. Presses on one object at 10.0, 10.2 and
        // 10.6 seconds count 1, 2 and then 1 again, as the last gap is 0.4.
        data.clickCount = now - data.clickTime < kDoubleClickTime ? data.clickCount + 1 : 1;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.SetPointerPress(pressed);
    data.SetRawPointerPress(over);
    data.SetPointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(over));
    // Runs after useDragThreshold was set to true, so a handler can clear it here to have the drag
    // begin without the threshold.
    if (GameObject* drag = data.pointerDrag())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

// Ends a press in a fixed order: up, then click or drop, then end of drag, with the stored targets
// cleared along the way.
void EventSystem::Release(PointerEventData& data) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    Ref<GameObject> overRef(over);
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress(), data, &IPointerUpHandler::OnPointerUp);
    over = overRef.get();
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // A click needs the release to resolve to the same handler that was pressed, and no drag that
    // took the press away.
    if (data.pointerPress() && data.pointerPress() == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress(), data, &IPointerClickHandler::OnPointerClick);
    } else if (data.pointerDrag() && data.dragging) {
        // The drop comes before OnEndDrag, while pointerDrag and dragging are still set, so the
        // receiver can see what was dragged.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(overRef.get(), data, &IDropHandler::OnDrop);
    }
    data.eligibleForClick = false;
    data.SetPointerPress(nullptr);
    data.SetRawPointerPress(nullptr);
    if (data.pointerDrag() && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag(), data, &IEndDragHandler::OnEndDrag);
    data.dragging = false;
    data.SetPointerDrag(nullptr);
    // Negative ids outlive the release, so their hover is brought up to date here; finger ids are
    // exited and erased by Process.
    if (data.pointerId < 0 && overRef.get() != data.pointerEnter()) {
        HandlePointerExitAndEnter(data, nullptr);
        HandlePointerExitAndEnter(data, overRef.get());
    }
}

void EventSystem::Move(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

void EventSystem::Drag(PointerEventData& data) {
    if (!data.IsPointerMoving() || !data.pointerDrag()) return;
    if (!data.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 >=
        // 100 and starts the drag.
        if (!data.useDragThreshold || (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag(), data, &IBeginDragHandler::OnBeginDrag);
            // Set after OnBeginDrag, and the code falls through, so the first OnDrag follows in
            // the same call.
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // A drag takes the press away: the pressed object hears the release and won't be clicked.
    if (data.pointerPress() != data.pointerDrag()) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress(), data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.SetPointerPress(nullptr);
        data.SetRawPointerPress(nullptr);
    }
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag(), data, &IDragHandler::OnDrag);
}

void EventSystem::Scroll(PointerEventData& data, const Vector2& delta) {
    // Locate has just zeroed this, so it is set again before handlers read it.
    data.scrollDelta = delta;
    if (delta.sqrMagnitude() <= 0.0f) return;
    GameObject* handler = ExecuteEvents::GetEventHandler<IScrollHandler>(data.pointerCurrentRaycast.gameObject.get());
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(handler, data, &IScrollHandler::OnScroll);
}

// Moves the hover from the old target to the new one, sending exits before enters. Between two
// buttons under one panel only the buttons are told, since the panel is a shared ancestor and
// stays hovered. A null target exits everything.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
    Ref<GameObject> target(newEnterTarget);
    auto& hovered = data.hoveredList();
    if (!newEnterTarget || !data.pointerEnter()) {
        // Iterates over a copy, as handlers run while the live list is already empty.
        const auto was = hovered;
        hovered.clear();
        for (const auto& h : was)
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(), data, &IPointerExitHandler::OnPointerExit);
        if (!target) {
            data.SetPointerEnter(nullptr);
            return;
        }
    }
    newEnterTarget = target.get();
    if (data.pointerEnter() == newEnterTarget && newEnterTarget) return;
    GameObject* common = CommonRoot(data.pointerEnter(), newEnterTarget);
    Ref<GameObject> commonRef(common);
    if (GameObject* old = data.pointerEnter()) {
        // The chain is gathered before any handler runs, so reparenting or destroying objects in a
        // handler can't disturb the walk.
        std::vector<Ref<GameObject>> chain;
        for (Transform* t = old->transform(); t; t = t->parent()) {
            if (common && t->gameObject() == common) break;
            chain.emplace_back(t->gameObject());
        }
        for (const auto& g : chain) {
            ExecuteEvents::Execute<IPointerExitHandler>(g.get(), data, &IPointerExitHandler::OnPointerExit);
            std::erase_if(hovered, [&](const Ref<GameObject>& h) { return !h || h == g; });
        }
    }
    // Stored before the enter events, so handlers already see the new target; null if an exit
    // handler destroyed it.
    data.SetPointerEnter(target.get());
    if (GameObject* go = target.get()) {
        std::vector<Ref<GameObject>> chain;
        for (Transform* t = go->transform(); t; t = t->parent()) {
            // If an exit handler destroyed the shared ancestor, the ref is empty and the walk goes
            // on to the root.
            if (commonRef && t->gameObject() == commonRef.get()) break;
            chain.emplace_back(t->gameObject());
        }
        for (const auto& g : chain) {
            ExecuteEvents::Execute<IPointerEnterHandler>(g.get(), data, &IPointerEnterHandler::OnPointerEnter);
            // Recorded from the target upward, the order in which a later full exit notifies them.
            hovered.push_back(g);
        }
    }
}

ENGINE_REGISTER_COMPONENT(EventSystem)

} // namespace engine
