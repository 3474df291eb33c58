#pragma once
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Settings for a whole subtree: its alpha multiplies the graphics' alpha,
// interactable false makes every control below non-interactable, and
// blocksRaycasts false lets touches pass through the subtree's graphics to
// what lies beneath. Groups combine down the hierarchy until one ignores
// its parents' groups.
class CanvasGroup : public UIBehaviour, public ICanvasRaycastFilter {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float value) { alpha_ = value; }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value);

    bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) const override;

    // The alpha of the groups over an object, multiplied down to it.
    static float GroupAlphaOf(const GameObject* object);
    // False when an enabled group over the object is not interactable.
    static bool GroupsAllowInteraction(const GameObject* object);

    void OnEnable() override { NotifyChanged(); }
    void OnDisable() override { NotifyChanged(); }

    template <class V>
    void Fields(V& v) {
        v("alpha", alpha_);
        v("interactable", interactable_);
        v("blocksRaycasts", blocksRaycasts_);
        v("ignoreParentGroups", ignoreParentGroups_);
    }

private:
    void NotifyChanged();

    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

} // namespace engine
