#pragma once
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class RectTransform;
class Transform;

// Screen points against interface rectangles. Under a screen-space canvas,
// world coordinates are screen pixels and the camera argument is not needed
// (headless, camera canvases are placed as overlays); under a world-space
// canvas the camera's ray through the point is used when one is given.
class RectTransformUtility {
public:
    // Inside the rectangle: lower edges inclusive, upper edges exclusive.
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                             const Camera* camera = nullptr);
    // The point on the rectangle's plane under the screen point, in the
    // rectangle's local space; false when the ray misses the plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    // Where a world point lands on the screen: the point itself without a camera.
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
    // The bounds of child's rectangle (and every rectangle below it) in root's local space.
    static Bounds CalculateRelativeRectTransformBounds(const Transform* root, const Transform* child);
    static Bounds CalculateRelativeRectTransformBounds(const Transform* trans);
};

} // namespace engine
