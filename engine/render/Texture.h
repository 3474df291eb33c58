#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/JsonMath.h"
#include "engine/math/Color.h"

namespace engine {

ENGINE_ENUM_AT_NAMESPACE(FilterMode, int, Numbers, Point = 0, Bilinear = 1, Trilinear = 2);
ENGINE_ENUM_AT_NAMESPACE(TextureWrapMode, int, Numbers, Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3);

// Base of the images a material or a sprite can show. Headless a texture is a
// name, a size and a tint; its pixels are optional.
class Texture : public Asset {
public:
    int width = 0;
    int height = 0;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    template <class V>
    void Fields(V& v) {
        v("width", width);
        v("height", height);
        v("filterMode", filterMode);
        v("wrapMode", wrapMode);
    }
};

// An image asset. Without pixels it stands for its tint everywhere it is
// drawn; with pixels (RGBA8, rows from the bottom up) the picture samples them.
// Its "image" names a PNG file under the assets root, decoded when the asset
// is read (its size then is the image's); a file that is missing, corrupt or
// too large fails the read naming the file.
class Texture2D : public Texture {
public:
    Texture2D() = default;
    // A texture of that size without pixels.
    Texture2D(int w, int h, const Color& tint = Color::white);

    // The flat colour drawn where the texture has no pixels.
    Color color = Color::white;

    bool hasPixels() const { return !pixels_.empty(); }
    // Gives the texture pixels (all the tint) so they can be written.
    void AllocatePixels();
    // The pixel at (x, y), clamped into the texture; the tint without pixels.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return GetPixel32(x, y); }
    // Sampled at normalized coordinates, nearest pixel, wrapped as wrapMode says.
    Color32 Sample(float u, float v) const;
    // Writes one pixel (allocating the pixels on first write); outside the texture nothing happens.
    void SetPixel(int x, int y, const Color& c);
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    // Replaces all pixels; a buffer of the wrong size is an error and changes nothing.
    bool SetPixels32(const std::vector<Color32>& pixels);
    // Uploads to the device where there is one; headless nothing to do.
    void Apply() {}
    // The engine's image conversion: the texture becomes the decoded PNG; false
    // (the texture unchanged) with the reason in `error` when it cannot be decoded.
    bool LoadImage(std::string_view bytes, std::string& error);

    // The PNG file (a path under the assets root), or empty.
    std::string image;

    template <class V>
    void Fields(V& v) {
        Texture::Fields(v);
        v("color", color);
        v("image", image);
    }
    void OnAfterRead(JsonReader& reader);

private:
    std::vector<Color32> pixels_;
};

// A texture a camera renders into: RGBA8 pixels, rows from the bottom up.
class RenderTexture : public Texture {
public:
    RenderTexture() = default;
    // Sizes below 1 become 1.
    RenderTexture(int w, int h, int depth = 24);

    int depth = 24;

    // Resizes the buffer to width x height (clearing it) when the size changed.
    void Create();
    bool IsCreated() const { return !pixels_.empty(); }
    void Release() { pixels_.clear(); }

    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return GetPixel32(x, y); }
    std::vector<Color32>& pixels() { return pixels_; }
    const std::vector<Color32>& pixels() const { return pixels_; }

    // Writes the texture as a PNG file (top row first, as images are viewed);
    // false with an error logged when it has no pixels or the file cannot be written.
    bool SavePNG(const std::string& path) const;

    template <class V>
    void Fields(V& v) {
        Texture::Fields(v);
        v("depth", depth);
    }

private:
    std::vector<Color32> pixels_;
};

} // namespace engine
