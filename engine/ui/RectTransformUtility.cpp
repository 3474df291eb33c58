/*
 * Carries points between the screen and interface rectangles, and measures the bounds of a
 * subtree. The containment test rests on the local-point conversion, which rests on the
 * world-point one, which meets a ray from RayThrough with the rectangle's plane. On failure the
 * conversions return false with their output point set to zero.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
bool UnderWorldCanvas(const Transform* t) {
    const Canvas* root = nullptr;
    // The walk keeps the last canvas it meets, so the topmost one decides for canvases nested in
    // it.
    for (; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root && root->renderMode == Canvas::RenderMode::WorldSpace;
}

void RayThrough(const RectTransform* rect, const Vector2& screenPoint, const Camera* camera, Vector3& origin,
                Vector3& direction) {
    // The camera counts only under a world-space canvas. There the ray runs from the near to the
    // far plane through the point; otherwise it goes straight forward, with screen pixels as world
    // x and y.
    if (camera && UnderWorldCanvas(rect)) {
        origin = camera->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, camera->nearClipPlane()));
        const Vector3 far = camera->ScreenToWorldPoint(Vector3(screenPoint.x, screenPoint.y, camera->farClipPlane()));
        direction = (far - origin).normalized();
        return;
    }
    origin = Vector3(screenPoint.x, screenPoint.y, -100.0f);
    direction = Vector3::forward;
}
} // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    worldPoint = Vector3::zero;
    if (!rect) return false;
    // Bring the local position of the chain in line before reading the world.
    const auto corners = rect->GetWorldCorners();
    (void)corners;
    Vector3 origin, direction;
    RayThrough(rect, screenPoint, camera, origin, direction);
    const Vector3 normal = rect->rotation() * Vector3::back;
    const float denom = Vector3::Dot(direction, normal);
    // A ray almost parallel to the plane, as with a rectangle seen edge-on, has no usable meeting
    // point, and the division below would blow up.
    if (std::fabs(denom) < 1e-6f) return false;
    // For an unrotated rectangle at z 0 and an origin at z -100, the dot product is -100 and denom
    // is -1, which gives a distance of 100.
    const float distance = Vector3::Dot(rect->position() - origin, normal) / denom;
    worldPoint = origin + direction * distance;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    localPoint = Vector2::zero;
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    // The point is already in local space, so the test also holds for a rotated or scaled
    // rectangle.
    return rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    const Vector3 p = camera->WorldToScreenPoint(worldPoint);
    return {p.x, p.y};
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform* root, const Transform* child) {
    bool any = false;
    // Starting from opposite infinities lets the first corner set both ends; if no rectangle is
    // found, the result is an empty bounds at zero instead.
    Vector3 min{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    Vector3 max{-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity};
    const Matrix4x4 toRoot = root->worldToLocalMatrix();
    // A lambda cannot name itself, so it receives itself as an argument in order to recurse.
    const auto visit = [&](const auto& self, const Transform* t) -> void {
        if (auto* r = dynamic_cast<const RectTransform*>(t)) {
            for (const Vector3& c : r->GetWorldCorners()) {
                const Vector3 p = toRoot.MultiplyPoint3x4(c);
                min = Vector3::Min(min, p);
                max = Vector3::Max(max, p);
                any = true;
            }
        }
        // Children are visited under plain transforms too, so rectangles further down still count.
        for (int i = 0; i < t->childCount(); ++i) self(self, t->GetChild(i));
    };
    visit(visit, child);
    if (!any) return Bounds(Vector3::zero, Vector3::zero);
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

Bounds RectTransformUtility::CalculateRelativeRectTransformBounds(const Transform* trans) {
    return CalculateRelativeRectTransformBounds(trans, trans);
}

} // namespace engine
