#pragma once
#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

namespace engine::testing {

// Pixels of a picture whose centres lie in a rectangle (picture pixels,
// origin bottom-left) and that differ from a colour: ink on a plain ground.
inline int CountInk(const RenderTexture& picture, const Rect& rect, const Color32& ground) {
    int count = 0;
    const int x0 = static_cast<int>(std::ceil(rect.xMin() - 0.5f)), x1 = static_cast<int>(std::ceil(rect.xMax() - 0.5f));
    const int y0 = static_cast<int>(std::ceil(rect.yMin() - 0.5f)), y1 = static_cast<int>(std::ceil(rect.yMax() - 0.5f));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (x >= 0 && y >= 0 && x < picture.width && y < picture.height && !(picture.GetPixel32(x, y) == ground))
                ++count;
    return count;
}

// Ink outside a rectangle but inside a larger frame around it.
inline int CountInkAround(const RenderTexture& picture, const Rect& inner, const Rect& frame, const Color32& ground) {
    return CountInk(picture, frame, ground) - CountInk(picture, inner, ground);
}

} // namespace engine::testing
