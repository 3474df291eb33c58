#pragma once
#include "engine/io/Fields.h"

namespace engine {

// Where text sits in its rectangle, and where a layout group puts its children.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// Stored values are checked when read.
template <>
struct EnumTraits<TextAnchor> : EnumRange<TextAnchor, TextAnchor::LowerRight> {};

} // namespace engine
