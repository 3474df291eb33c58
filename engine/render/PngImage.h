#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// A PNG decoded to RGBA8 with its rows from the bottom up, as textures keep
// them. Images are refused before any pixel is decoded when the file is
// larger than kMaxFileBytes or a side longer than kMaxSide.
struct PngImage {
    static constexpr int kMaxSide = 4096;
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;

    // Decodes the bytes of a PNG file; false with the reason in `error`.
    static bool Decode(std::string_view bytes, PngImage& out, std::string& error);
};

} // namespace engine
