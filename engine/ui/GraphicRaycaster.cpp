/*
 * Finds the graphics of one canvas under a pointer. Raycast collects them in draw order, takes
 * each one's place in that list as its depth, filters them and appends the hits with the deepest
 * first. Enabling and disabling keep the component listed in its scene's UISystem, and All() joins
 * those lists over the loaded scenes.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {
// Graphics of the canvas in draw order: depth first, skipping inactive
// subtrees and nested canvases that draw on their own.
void Collect(GameObject* go, const Canvas* canvas, std::vector<Graphic*>& out) {
    if (!go->activeInHierarchy()) return;
    if (auto* c = go->GetComponent<Canvas>(); c && c != canvas) {
        // A disabled nested canvas hides its whole subtree; an enabled one that does not override
        // sorting is walked as part of this canvas.
        if (!c->enabled() || c->overrideSorting) return;
    }
    for (const auto& comp : go->Components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->isActiveAndEnabled()) out.push_back(g);
    Transform* t = go->transform();
    // Parents come before children and earlier siblings before later ones, so a higher index means
    // drawn later, on top.
    for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), canvas, out);
}
} // namespace

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled() || !isActiveAndEnabled()) return;
    const Vector2 p = eventData.position;
    // The screen edges count as inside: at width 1920, x = 1920 passes and 1921 does not.
    // World-space canvases skip this check.
    if (c->renderMode != Canvas::RenderMode::WorldSpace &&
        (p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(Screen::width()) ||
         p.y > static_cast<float>(Screen::height())))
        return;
    candidates_.clear();
    Collect(gameObject(), c, candidates_);
    struct Hit {
        Graphic* graphic;
        int depth;
    };
    std::vector<Hit> hits;
    for (size_t i = 0; i < candidates_.size(); ++i) {
        Graphic* g = candidates_[i];
        // Skipped graphics still use up an index: if the middle one of three is no target, the
        // others keep depths 0 and 2.
        if (!g->raycastTarget) continue;
        // A graphic turned by 180 degrees about y gives -1 and one seen edge-on gives 0; both are
        // skipped.
        if (ignoreReversedGraphics && Vector3::Dot(Vector3::forward, g->transform()->rotation() * Vector3::forward) <= 0.0f)
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(g->rectTransform(), p, eventCamera())) continue;
        if (!g->Raycast(p, eventCamera())) continue;
        hits.push_back({g, static_cast<int>(i)});
    }
    // Depths are unique list positions, so no two hits tie.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
    const Canvas* sorting = c->sortingCanvas();
    for (const Hit& h : hits) {
        RaycastResult r;
        r.gameObject = h.graphic->gameObject();
        r.module = this;
        r.distance = 0.0f;
        // Counts what the vector already holds: after 3 earlier results, the first hit here gets
        // index 3.
        r.index = static_cast<int>(results.size());
        r.depth = h.depth;
        r.sortingLayer = sorting->sortingLayerID;
        r.sortingOrder = sorting->sortingOrder;
        r.screenPosition = p;
        Vector3 world;
        if (RectTransformUtility::ScreenPointToWorldPointInRectangle(h.graphic->rectTransform(), p, eventCamera(), world))
            r.worldPosition = world;
        results.push_back(r);
    }
}

void GraphicRaycaster::OnEnable() { gameObject()->scene()->GetOrAddSystem<UISystem>().AddRaycaster(this); }

void GraphicRaycaster::OnDisable() {
    // Only looks the system up, so disabling never creates one as enabling may.
    if (auto* ui = gameObject()->scene()->GetSystem<UISystem>()) ui->RemoveRaycaster(this);
}

std::vector<GraphicRaycaster*> GraphicRaycaster::All() {
    std::vector<GraphicRaycaster*> out;
    Application* app = Application::Current();
    if (!app) return out;
    for (Scene* scene : app->LoadedScenes())
        if (auto* ui = scene->GetSystem<UISystem>())
            for (GraphicRaycaster* r : ui->raycasters()) out.push_back(r);
    return out;
}

ENGINE_REGISTER_COMPONENT(GraphicRaycaster)

} // namespace engine
