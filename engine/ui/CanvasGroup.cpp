/*
 * Tells a subtree when a group's interactability rules change, and works out the combined effect
 * of groups by walking up from an object. Alpha and the interaction answer are computed afresh at
 * each query, so there is no cached result here to refresh.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {
// Recurses depth first from the object itself; an inactive object ends its branch, so nothing
// below it is told.
void NotifySubtree(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    for (const auto& c : go->Components())
        if (auto* b = dynamic_cast<UIBehaviour*>(c.get())) b->OnCanvasGroupChanged();
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) NotifySubtree(t->GetChild(i)->gameObject());
}
} // namespace

void CanvasGroup::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    NotifyChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (ignoreParentGroups_ == value) return;
    ignoreParentGroups_ = value;
    NotifyChanged();
}

void CanvasGroup::NotifyChanged() {
    if (gameObject()) NotifySubtree(gameObject());
}

bool CanvasGroup::IsRaycastLocationValid(const Vector2&, const Camera*) const { return blocksRaycasts_; }

// Two nested groups at 0.5 give 0.25. Disabled groups neither multiply nor stop the walk.
float CanvasGroup::GroupAlphaOf(const GameObject* object) {
    float a = 1.0f;
    for (const Transform* t = object->transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            a *= g->alpha_;
            // Acted on after the loop, so other groups on the same object still count.
            if (g->ignoreParentGroups_) stop = true;
        }
        if (stop) break;
    }
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* object) {
    for (const Transform* t = object->transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // Tested before ignoreParentGroups_, which shields only from groups higher up.
            if (!g->interactable_) return false;
            if (g->ignoreParentGroups_) stop = true;
        }
        if (stop) break;
    }
    return true;
}

ENGINE_REGISTER_COMPONENT(CanvasGroup)

} // namespace engine
