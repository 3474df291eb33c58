/*
 * Keeps a scene's canvases, raycasters and layout roots awaiting a rebuild, and brings sizes and
 * layouts up to date at set points of the frame. The three lists hold Ref handles whose target may
 * be gone, so their readers check for null. UpdateCanvases runs before RebuildLayouts throughout,
 * so layouts start from the current root sizes. After Update the event system follows both, and so
 * meets fresh rectangles; DrawPicture repeats the pair so that late changes show in the picture.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/LentList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

void UISystem::AddCanvas(Canvas* canvas) {
    for (const auto& c : canvases_)
        if (c.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    // Handles whose target is gone are swept out along with the one asked for.
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

// A fresh list of plain pointers: later changes to the registered canvases do not alter it, and it
// does not keep them alive.
std::vector<Canvas*> UISystem::canvases() const {
    std::vector<Canvas*> out;
    for (const auto& c : canvases_)
        if (Canvas* canvas = c.get(); canvas && canvas->isActiveAndEnabled()) out.push_back(canvas);
    return out;
}

void UISystem::AddRaycaster(GraphicRaycaster* raycaster) {
    for (const auto& r : raycasters_)
        if (r.get() == raycaster) return;
    raycasters_.emplace_back(raycaster);
}

void UISystem::RemoveRaycaster(GraphicRaycaster* raycaster) {
    std::erase_if(raycasters_, [raycaster](const Ref<GraphicRaycaster>& r) { return !r || r.get() == raycaster; });
}

std::vector<GraphicRaycaster*> UISystem::raycasters() const {
    std::vector<GraphicRaycaster*> out;
    for (const auto& r : raycasters_)
        if (GraphicRaycaster* g = r.get(); g && g->isActiveAndEnabled()) out.push_back(g);
    return out;
}

// A root already waiting is not queued twice, so marking it repeatedly in a frame costs one
// rebuild.
void UISystem::MarkLayoutRoot(RectTransform* root) {
    for (const auto& r : pending_)
        if (r.get() == root) return;
    pending_.emplace_back(root);
}

void UISystem::RebuildLayouts() {
    // A rebuild may mark others (a fitter resizing a parent); a few rounds settle it.
    for (int round = 0; round < 4 && !pending_.empty(); ++round) {
        // Kept lists, lent per round: a frame that lays out allocates nothing.
        thread_local std::vector<Ref<RectTransform>> keptBatch;
        thread_local std::vector<std::pair<size_t, RectTransform*>> keptOrder;
        LentList<std::vector<Ref<RectTransform>>> lentBatch(keptBatch);
        LentList<std::vector<std::pair<size_t, RectTransform*>>> lentOrder(keptOrder);
        std::vector<Ref<RectTransform>>& batch = lentBatch.list();
        // The swap comes before any rebuild, so roots marked meanwhile land in pending_ for the
        // next round and not in the list being walked. What is still marked after four rounds
        // waits for the next call.
        batch.swap(pending_);
        // Outer layouts first, so inner ones see their final sizes.
        std::vector<std::pair<size_t, RectTransform*>>& order = lentOrder.list();
        for (const auto& r : batch) {
            RectTransform* rt = r.get();
            // Destroyed or inactive roots are dropped here, not carried over to a later round.
            if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
            // Depth counts ancestors: a top object has 0, its grandchild 2.
            size_t depth = 0;
            for (Transform* t = rt->parent(); t; t = t->parent()) ++depth;
            order.emplace_back(depth, rt);
        }
        // Stable, so roots of equal depth keep the order in which they were marked.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [depth, rt] : order) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    }
}

void UISystem::UpdateCanvases() {
    thread_local std::vector<Canvas*> kept;
    LentList<std::vector<Canvas*>> lent(kept);
    std::vector<Canvas*>& live = lent.list();
    // Collected before any scaler runs, so a change to canvases_ during the second loop cannot
    // disturb it.
    for (const auto& c : canvases_)
        if (Canvas* canvas = c.get(); canvas && canvas->isActiveAndEnabled()) live.push_back(canvas);
    for (Canvas* canvas : live) {
        if (CanvasScaler* scaler = canvas->scaler(); scaler && scaler->isActiveAndEnabled()) scaler->Handle(*canvas);
        canvas->UpdateRootRect();
    }
}

void UISystem::AfterUpdate(float) {
    UpdateCanvases();
    RebuildLayouts();
    // The event system may live in another scene (kept through loads); the
    // first interface system of the frame runs it.
    if (EventSystem* events = EventSystem::current()) events->ProcessOncePerFrame();
}

void UISystem::AfterLateUpdate(float) {
    UpdateCanvases();
    RebuildLayouts();
}

void UISystem::DrawPicture(Canvas2D& canvas, const Camera* camera, Phase phase) {
    UpdateCanvases();
    RebuildLayouts();
    UIRenderer::DrawScene(*this, canvas, camera, phase == Phase::Screen);
}

} // namespace engine
