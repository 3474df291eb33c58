#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"

namespace engine {

// Where text sits in its rectangle, and where a layout group puts its children.
ENGINE_ENUM_AT_NAMESPACE(TextAnchor, int, Numbers,
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
);

} // namespace engine
