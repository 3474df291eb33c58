#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

class RenderTexture;
class Texture2D;

// A drawing surface over a render texture's pixels, in pixel coordinates with
// the origin at the bottom-left corner (screen coordinates). Shapes cover the
// pixels whose centres they contain; colours blend over what is there by
// their alpha. The camera picture draws through it, and the UI toolkit draws
// its widgets into the same picture with it.
class Canvas2D {
public:
    // The target is created at its size when it has no pixels yet.
    explicit Canvas2D(RenderTexture& target);

    int width() const { return width_; }
    int height() const { return height_; }

    // Restricts drawing to a rectangle (UI masks); ResetClip lifts it.
    void SetClip(const Rect& rect);
    void ResetClip();
    const Rect& clip() const { return clip_; }

    // Every pixel becomes the colour, blending aside.
    void Clear(const Color& color);
    void FillRect(const Rect& rect, const Color& color);
    void StrokeRect(const Rect& rect, float thickness, const Color& color);
    // A convex quadrilateral, corners in order around it.
    void FillQuad(const std::array<Vector2, 4>& corners, const Color& color);
    void StrokeQuad(const std::array<Vector2, 4>& corners, float thickness, const Color& color);
    void FillDisc(const Vector2& center, float radius, const Color& color);
    void StrokeCircle(const Vector2& center, float radius, float thickness, const Color& color);
    // A thick segment with square ends (no caps beyond the end points).
    void DrawLine(const Vector2& a, const Vector2& b, float width, const Color& color);
    // A texture drawn into a rectangle: its pixels sampled nearest over the
    // uv rectangle (x0, y0, x1, y1) and tinted; a texture without pixels (or
    // none) fills with its tint times the colour.
    void Blit(const Texture2D* texture, const Rect& rect, const Color& tint = Color::white,
              const Vector4& uv = Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    // The same onto a parallelogram: corners bottom-left, top-left, top-right,
    // bottom-right of the image (the fourth is implied by the first three).
    // With grey, each sampled colour becomes its luminance first (the grey
    // material of locked items).
    void BlitQuad(const Texture2D* texture, const std::array<Vector2, 4>& corners, const Color& tint = Color::white,
                  const Vector4& uv = Vector4(0.0f, 0.0f, 1.0f, 1.0f), bool grey = false);

    // Coverage (one byte a pixel, rows top down, `stride` bytes apart) blended
    // in the colour, its top-left pixel at (x, top) in whole pixels: glyphs.
    void BlitCoverage(const std::uint8_t* coverage, int stride, int width, int height, int x, int top,
                      const Color& color);
    // The same stretched into a rectangle, nearest pixel (a picture of another size).
    void BlitCoverageScaled(const std::uint8_t* coverage, int stride, int width, int height, const Rect& rect,
                            const Color& color);

    // Blends one pixel (outside the surface or the clip nothing happens).
    void BlendPixel(int x, int y, const Color& color);
    Color32 GetPixel(int x, int y) const;

private:
    template <class Shade>
    void FillConvex(const Vector2* points, int count, Shade&& shade);
    void Blend(std::size_t index, const Color& color);

    std::vector<Color32>* pixels_;
    int width_;
    int height_;
    Rect clip_;
};

} // namespace engine
