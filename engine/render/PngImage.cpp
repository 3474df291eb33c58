/*
 * Turns the bytes of a PNG file into RGBA pixels in memory. The cheap checks run first, on the
 * byte count, the sizes in the header and the chunk list; only then does stb_image read the header
 * itself and decode. Each refusal sets the error text and returns false, with the output left as
 * an empty image. stb_image is compiled in here as static functions, cut down to its PNG reader
 * with no file access.
 */
#include "engine/render/PngImage.h"

#include <cstdint>
#include <memory>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {

bool PngImage::Decode(std::string_view bytes, PngImage& out, std::string& error) {
    out = PngImage{};
    if (bytes.size() > kMaxFileBytes) {
        error = "image file of " + std::to_string(bytes.size()) + " bytes exceeds the limit of " +
                std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // The size limit above keeps this narrowing to int from losing anything.
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: a huge image is refused before its pixels take memory.
    static constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
    // A big-endian 32-bit word of the file, as PNG stores its sizes.
    const auto word = [&](size_t at) {
        // Does no bounds check, so callers make sure that four bytes follow the offset. The bytes
        // 00 00 01 00 give 256; the unsigned cast keeps bytes from 0x80 up from being
        // sign-extended.
        std::uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    // 24 bytes reach to the end of the height: signature at 0, chunk length at 8, type at 12,
    // width at 16, height at 20. Anything else falls through for stb_image to judge.
    if (bytes.size() >= 24 && bytes.substr(0, 8) == kSignature && bytes.substr(12, 4) == "IHDR") {
        const std::uint32_t hw = word(16), hh = word(20);
        // Compared unsigned, so a side with its top bit set counts as huge, not negative.
        if (hw > static_cast<std::uint32_t>(kMaxSide) || hh > static_cast<std::uint32_t>(kMaxSide)) {
            error = "image of " + std::to_string(hw) + " x " + std::to_string(hh) + " pixels exceeds the limit of " +
                    std::to_string(kMaxSide) + " pixels a side";
            return false;
        }
    }
    // The decoder copies a first image data chunk of no bytes into a buffer it
    // has not made yet; such a file is corrupt for us, refused before it.
    if (bytes.size() >= 8 && bytes.substr(0, 8) == kSignature) {
        for (size_t at = 8; at + 8 <= bytes.size();) {
            const std::uint32_t chunk = word(at);
            const std::string_view type = bytes.substr(at + 4, 4);
            if (type == "IDAT") {
                if (chunk == 0) {
                    error = "corrupt PNG image (its first image data chunk is empty)";
                    return false;
                }
                break;
            }
            if (type == "IEND") break;
            // A chunk is a 4-byte length, a 4-byte type, its data and a 4-byte checksum. An IHDR
            // at 8 with 13 data bytes puts the next chunk at 8 + 12 + 13 = 33.
            at += 12 + static_cast<size_t>(chunk);
        }
    }
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        error = std::string("not a PNG image (") + stbi_failure_reason() + ")";
        return false;
    }
    // Holds the sizes stb_image reports to the same limit, for files the header check passed over,
    // and refuses empty sides.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels exceeds the limit of " +
                std::to_string(kMaxSide) + " pixels a side";
        return false;
    }
    // The 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(data, length, &w, &h, &channels, 4),
                                                          stbi_image_free);
    if (!pixels) {
        error = std::string("corrupt PNG image (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        // The decoder gives the top row first, so rows are flipped: with h = 3, output row 0 comes
        // from decoded row 2.
        const stbi_uc* row = pixels.get() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
        Color32* dst = &out.pixels[static_cast<size_t>(y) * static_cast<size_t>(w)];
        for (int x = 0; x < w; ++x) dst[x] = Color32(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
    }
    return true;
}

} // namespace engine
