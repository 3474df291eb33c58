#pragma once
#include "engine/math/Vector2.h"

namespace engine {

class Camera;

// A component on a hit graphic or one of its ancestors that decides, per
// touch, whether the graphic takes it (a mask's rectangle, a canvas group's
// blocking, a custom shape's hole).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) const = 0;
};

} // namespace engine
