/*
 * Finds the rectangle from which a change has to be laid out and runs the layout from such a root.
 * Marking hands the root to the scene's UISystem; a rebuild calculates and applies the horizontal
 * axis before it calculates the vertical one, so heights can depend on widths already set. A
 * shared flag spans the whole run and turns away marks and nested rebuilds meanwhile.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {
bool Live(const Component* c) { return c->isActiveAndEnabled(); }

template <class List>
bool AnyLive(const List& list) {
    for (const auto& e : list)
        if (Live(e.component)) return true;
    return false;
}

bool ValidLayoutGroup(RectTransform* rect) { return rect && AnyLive(rect->parts().groups); }
bool ValidController(RectTransform* rect) {
    return rect && (AnyLive(rect->parts().selfControllers) || AnyLive(rect->parts().controllers));
}

enum class Pass { Horizontal, Vertical };

void Calculate(RectTransform* rect, Pass pass) {
    GameObject* go = rect->gameObject();
    if (!go->activeInHierarchy()) return;
    // Groups are tested for presence, not for being enabled, so a disabled group still lets the
    // walk reach its children.
    const RectTransform::Parts& parts = rect->parts();
    // Elements without a say and no group: nothing below depends on this one.
    if (!AnyLive(parts.elements) && parts.groups.empty()) return;
    for (int i = 0; i < rect->childCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(rect->GetChild(i))) Calculate(child, pass);
    // Read after the children are done, when this object's elements can build on their fresh
    // sizes.
    const RectTransform::Parts& now = rect->parts();
    for (size_t i = 0; i < now.elements.size(); ++i) {
        const auto& e = now.elements[i];
        if (!Live(e.component)) continue;
        if (pass == Pass::Horizontal) e.role->CalculateLayoutInputHorizontal();
        else e.role->CalculateLayoutInputVertical();
    }
}

void Control(RectTransform* rect, Pass pass) {
    GameObject* go = rect->gameObject();
    if (!go->activeInHierarchy()) return;
    const RectTransform::Parts& parts = rect->parts();
    // No controller here: the subtree's own controllers are roots of their own.
    if (!AnyLive(parts.selfControllers) && !AnyLive(parts.controllers)) return;
    // Self controllers (fitters) first, then the groups that place the children.
    std::vector<ILayoutController*> order;
    // The controllers are copied out before the first one runs, so changes they cause to the
    // component lists do not disturb the loop.
    for (const auto* list : {&parts.selfControllers, &parts.controllers})
        for (const auto& e : *list)
            if (Live(e.component)) order.push_back(e.role);
    for (ILayoutController* ctl : order) {
        if (pass == Pass::Horizontal) ctl->SetLayoutHorizontal();
        else ctl->SetLayoutVertical();
    }
    for (int i = 0; i < rect->childCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(rect->GetChild(i))) Control(child, pass);
}
} // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || rebuilding_ || !Application::Current()) return;
    GameObject* go = rect->gameObject();
    if (!go || !go->scene()) return;
    RectTransform* root = rect;
    // Climbs while the direct parent has an enabled group. With groups on a grandparent and a
    // parent, the grandparent is marked; if the parent has none, the climb ends at once.
    while (true) {
        RectTransform* parent = root->parentRect();
        if (!ValidLayoutGroup(parent)) break;
        root = parent;
    }
    // With no group above and no enabled controller of its own, there is nothing to apply.
    if (root == rect && !ValidController(root)) return;
    go->scene()->GetOrAddSystem<UISystem>().MarkLayoutRoot(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
    if (!layoutRoot || rebuilding_) return;
    rebuilding_ = true;
    Calculate(layoutRoot, Pass::Horizontal);
    Control(layoutRoot, Pass::Horizontal);
    Calculate(layoutRoot, Pass::Vertical);
    Control(layoutRoot, Pass::Vertical);
    rebuilding_ = false;
}

void LayoutRebuilder::RebuildPending() {
    Application* app = Application::Current();
    if (!app) return;
    // GetSystem is used without creating: a scene that has no UISystem is passed over.
    for (Scene* scene : app->LoadedScenes())
        if (auto* ui = scene->GetSystem<UISystem>()) ui->RebuildLayouts();
}


} // namespace engine
