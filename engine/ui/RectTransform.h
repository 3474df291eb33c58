#pragma once
#include <array>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/io/JsonMath.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class ILayoutController;
class ILayoutElement;
class JsonReader;
class UIBehaviour;

// Placement of an interface element in its parent's rectangle: the anchors
// (fractions of the parent's rectangle), the pivot (a fraction of its own),
// the anchored position of the pivot relative to the anchors and the size
// delta (the size beyond the anchors' span). Those values are what the
// element keeps; its local position follows from them and its parent's
// rectangle, so resizing a parent moves and stretches its anchored children.
// Setting the local or world position directly moves the anchored position
// with it. Y grows upward, as on the screen.
//
// Objects are made with GameObject::CreateWith<RectTransform>(name, parent).
class RectTransform : public Transform {
public:
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;

    // The rectangle in local space: its origin is at the pivot.
    Rect rect() const;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 pivot() const { return pivot_; }
    // The lower-left and upper-right corners relative to their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;

    void SetAnchorMin(const Vector2& value);
    void SetAnchorMax(const Vector2& value);
    void SetAnchors(const Vector2& min, const Vector2& max);
    void SetAnchoredPosition(const Vector2& value);
    void SetAnchoredPosition3D(const Vector3& value);
    void SetSizeDelta(const Vector2& value);
    // Keeps the anchored position: the rectangle moves around the pivot.
    void SetPivot(const Vector2& value);
    void SetOffsetMin(const Vector2& value);
    // All four at once, placing the element once (what layout groups do to each child).
    void SetAnchorsPositionAndSize(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& anchoredPosition,
                                   const Vector2& sizeDelta);
    void SetOffsetMax(const Vector2& value);

    // Corners bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetLocalCorners(std::array<Vector3, 4>& corners) const { corners = GetLocalCorners(); }
    void GetWorldCorners(std::array<Vector3, 4>& corners) const { corners = GetWorldCorners(); }

    // Makes the rectangle that long on an axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the element to one edge of its parent, inset from it and sized along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Brings the local position in line with the anchors (after building a tree detached).
    void ForceUpdateRectTransforms();

    // The parent's rectangle size (zero without a rectangle parent).
    Vector2 parentSize() const;

    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin_);
        v("anchorMax", anchorMax_);
        v("anchoredPosition", anchoredPosition_);
        v("sizeDelta", sizeDelta_);
        v("pivot", pivot_);
    }
    void OnAfterRead(JsonReader&) { ForceUpdateRectTransforms(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The interface roles of the components on this element, found once and
    // kept until a component is added or freed (layout asks for them many
    // times a pass). Each entry keeps its component, whose enabled state is
    // read at use.
    struct Parts {
        template <class I>
        struct Entry {
            Component* component;
            I* role;
        };
        std::vector<Ref<Component>> all;
        std::vector<Entry<ILayoutElement>> elements;
        std::vector<Entry<ILayoutController>> selfControllers;
        std::vector<Entry<ILayoutController>> controllers;  // groups and other controllers
        std::vector<Entry<ILayoutController>> groups;
        std::vector<Entry<UIBehaviour>> behaviours;
    };
    const Parts& parts() const;
    // The parent when it is a rectangle.
    RectTransform* parentRect() const;

protected:
    void OnTransformChanged() override;
    void OnParentChanged() override;

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    // Local position from the anchored position.
    void Place();
    // The anchored position from the local position (someone moved the transform).
    void AdoptLocalPosition();
    // placedParent_ names the parent.
    void KeepPlacedParent();
    void EnsurePlaced() const;
    // Re-places children and tells the element's behaviours when the rectangle changed.
    void CheckDimensions();
    void MarkParentLayout() const;

    // What a move through the local or world position reads, first and
    // together; the component roles, read by layout passes, last.
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 pivot_{0.5f, 0.5f};
    bool placedOnce_ = false;
    bool placing_ = false;
    mutable bool partsValid_ = false;
    Vector3 placedLocal_;
    mutable const Transform* parentKey_ = nullptr;
    mutable RectTransform* parentRect_ = nullptr;
    Ref<Transform> placedParent_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    Rect cachedRect_;
    mutable Parts parts_;
};

} // namespace engine
