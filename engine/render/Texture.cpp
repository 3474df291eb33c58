/*
 * Stores images as row-major RGBA8 pixels with row 0 at the bottom, and reads, writes, samples,
 * loads and saves them. A Texture2D may hold no pixels and then answers reads with its tint;
 * OnAfterRead fills it from the named image file through LoadImage. A RenderTexture gets its
 * buffer from Create, and without one it reads as transparent black and refuses to be saved. Pixel
 * indexing relies on the buffer matching the public width and height.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/io/FileRead.h"
#include "engine/io/Resources.h"
#include "engine/render/PngImage.h"

namespace engine {

ENGINE_REGISTER_ASSET(Texture2D)
ENGINE_REGISTER_ASSET(RenderTexture)

namespace {
// Maps any index into 0 to n - 1, or to 0 when the side is empty. With n = 4, index 5 becomes 3
// for Clamp, 2 for Mirror, 3 for MirrorOnce and 1 for Repeat.
int WrapIndex(int i, int n, TextureWrapMode mode) {
    if (n <= 0) return 0;
    switch (mode) {
    case TextureWrapMode::Clamp:
        return std::clamp(i, 0, n - 1);
    case TextureWrapMode::Mirror: {
        const int period = 2 * n;
        // The remainder keeps the sign of i, so the period is added and reduced again: for n = 4,
        // -1 becomes 7, which mirrors to 0.
        int m = ((i % period) + period) % period;
        return m < n ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce: {
        // Reflects once below zero (-1 to 0, -2 to 1); past that single copy the last pixel is
        // held.
        const int m = i < 0 ? -i - 1 : i;
        return std::min(m, n - 1);
    }
    case TextureWrapMode::Repeat:
    default:
        return ((i % n) + n) % n;
    }
}
} // namespace

Texture2D::Texture2D(int w, int h, const Color& tint) : color(tint) {
    width = std::max(0, w);
    height = std::max(0, h);
}

void Texture2D::AllocatePixels() {
    if (width <= 0 || height <= 0) return;
    // Overwrites pixels that are already there with the current tint.
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color32(color));
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (pixels_.empty()) return Color32(color);
    // The empty check comes first because a zero side would make the upper bound -1, which
    // std::clamp does not allow.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

Color32 Texture2D::Sample(float u, float v) const {
    if (pixels_.empty()) return Color32(color);
    // Floor, not a bare cast, keeps negatives apart: u = -0.1 at width 4 is -0.4, which must
    // become -1 and wrap to 3 under Repeat, while a cast would give 0.
    const int x = WrapIndex(static_cast<int>(std::floor(u * static_cast<float>(width))), width, wrapMode);
    const int y = WrapIndex(static_cast<int>(std::floor(v * static_cast<float>(height))), height, wrapMode);
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    // Checked before allocating, so a write outside the texture does not create a buffer.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    if (pixels_.empty()) AllocatePixels();
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = Color32(c);
}

bool Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    // Sides are widened before multiplying, so the product does not overflow int, and a negative
    // side counts as zero pixels.
    if (pixels.size() != static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height))) {
        Log::Error("Texture2D.SetPixels32: " + std::to_string(pixels.size()) + " pixels given for a " +
                   std::to_string(width) + "x" + std::to_string(height) + " texture '" + name + "'");
        return false;
    }
    pixels_ = pixels;
    return true;
}

bool Texture2D::LoadImage(std::string_view bytes, std::string& error) {
    // Decoding into a local leaves the size and pixels untouched until it has succeeded.
    PngImage decoded;
    if (!PngImage::Decode(bytes, decoded, error)) return false;
    width = decoded.width;
    height = decoded.height;
    pixels_ = std::move(decoded.pixels);
    return true;
}

void Texture2D::OnAfterRead(JsonReader& reader) {
    if (image.empty()) return;
    // The image lies inside the assets: no absolute path, no way up.
    if (image.front() == '/' || image.find("..") != std::string::npos)
        reader.Fail("image " + image + ": not a path under the assets root");
    const FileRead read = ReadRegularFile(Resources::Root() + "/" + image, PngImage::kMaxFileBytes);
    if (read.status == FileRead::Status::Missing) reader.Fail("image " + image + ": no such file");
    if (!read) reader.Fail("image " + image + ": " + read.why);
    std::string error;
    if (!LoadImage(read.bytes, error)) reader.Fail("image " + image + ": " + error);
}

RenderTexture::RenderTexture(int w, int h, int depthBits) : depth(depthBits) {
    width = std::max(1, w);
    height = std::max(1, h);
}

void RenderTexture::Create() {
    width = std::max(1, width);
    height = std::max(1, height);
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Repeated calls at an unchanged size keep the contents, so this does not serve as a clear.
    if (pixels_.size() != n) pixels_.assign(n, Color32(0, 0, 0, 0));
}

Color32 RenderTexture::GetPixel32(int x, int y) const {
    // Unlike Texture2D, positions outside are not clamped but read as transparent black.
    if (pixels_.empty() || x < 0 || y < 0 || x >= width || y >= height) return Color32(0, 0, 0, 0);
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

bool RenderTexture::SavePNG(const std::string& path) const {
    if (pixels_.empty()) {
        Log::Error("RenderTexture.SavePNG: '" + name + "' has never been rendered into; nothing written to " + path);
        return false;
    }
    // Our rows run bottom-up; image files run top-down.
    std::vector<std::uint8_t> rows(pixels_.size() * 4);
    for (int y = 0; y < height; ++y) {
        // For a height of 3, image row 0 copies buffer row 2 and image row 2 copies buffer row 0.
        const Color32* src = &pixels_[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width)];
        std::uint8_t* dst = &rows[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
        for (int x = 0; x < width; ++x) {
            dst[x * 4 + 0] = src[x].r;
            dst[x * 4 + 1] = src[x].g;
            dst[x * 4 + 2] = src[x].b;
            dst[x * 4 + 3] = src[x].a;
        }
    }
    // The last argument is the row stride in bytes; rows are packed without padding. A result of 0
    // means the write failed.
    if (!stbi_write_png(path.c_str(), width, height, 4, rows.data(), width * 4)) {
        Log::Error("RenderTexture.SavePNG: cannot write " + path);
        return false;
    }
    return true;
}

} // namespace engine
