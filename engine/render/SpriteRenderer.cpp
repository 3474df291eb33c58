/*
 * Computes a sprite's world bounds and draws it as a tinted quad. Both start from the sprite's
 * local box around its pivot and send the corners through the transform, so rotation and scale
 * carry over; drawing then maps them to pixels and hands them to the canvas.
 */
#include "engine/render/SpriteRenderer.h"

#include <array>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Picture.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer)

Bounds SpriteRenderer::bounds() const {
    const Transform* t = transform();
    if (!sprite_) return Bounds(t->position(), Vector3::zero);
    const Bounds local = sprite_->bounds();
    Bounds out(t->TransformPoint(local.center), Vector3::zero);
    // Bits 0 and 1 of i pick the signs of x and y, which walks the four corners. The box grows
    // around them, so a rotated sprite gets a larger axis-aligned box.
    for (int i = 0; i < 4; ++i) {
        const Vector3 corner(i & 1 ? local.extents.x : -local.extents.x, i & 2 ? local.extents.y : -local.extents.y, 0.0f);
        out.Encapsulate(t->TransformPoint(local.center + corner));
    }
    return out;
}

void SpriteRenderer::DrawPicture(PictureView& view) const {
    if (!sprite_) return;
    const Transform* t = transform();
    const Bounds local = sprite_->bounds();
    const Vector3 mn = local.min(), mx = local.max();
    // Image corners bottom-left, top-left, top-right, bottom-right; a flip mirrors the image, not the place.
    const float x0 = flipX_ ? mx.x : mn.x, x1 = flipX_ ? mn.x : mx.x;
    const float y0 = flipY_ ? mx.y : mn.y, y1 = flipY_ ? mn.y : mx.y;
    // The UVs are not swapped for a flip: with flipX, a box from -1 to 1 has x0 = 1, so the
    // image's left corners land on the right edge.
    const std::array<Vector2, 4> q{view.ToPixel(t->TransformPoint(Vector3(x0, y0, 0.0f))),
                                   view.ToPixel(t->TransformPoint(Vector3(x0, y1, 0.0f))),
                                   view.ToPixel(t->TransformPoint(Vector3(x1, y1, 0.0f))),
                                   view.ToPixel(t->TransformPoint(Vector3(x1, y0, 0.0f)))};
    const Texture2D* texture = sprite_->texture.get();
    const Color tint = color_ * sprite_->color * MaterialColor();
    view.canvas().BlitQuad(texture, q, tint, sprite_->outerUV());
}

} // namespace engine
