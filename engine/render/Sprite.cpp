/*
 * Builds sprites from a texture or from a bare size, and derives their world box and UV corners
 * from the pixel rect. Both factories and the read hook replace a pixelsPerUnit of zero or less
 * with 100, because bounds divides by it.
 */
#include "engine/render/Sprite.h"

namespace engine {

ENGINE_REGISTER_ASSET(Sprite)

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> tex, const Rect& r, const Vector2& pivot,
                                       float ppu) {
    auto s = std::make_shared<Sprite>();
    // The name is copied before the next line moves the texture pointer away.
    if (tex) s->name = tex->name;
    s->texture = AssetRef<Texture2D>(std::move(tex));
    s->rect = r;
    s->normalizedPivot = pivot;
    s->pixelsPerUnit = ppu > 0.0f ? ppu : 100.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(const std::string& spriteName, float w, float h, const Color& tint, float ppu) {
    auto s = std::make_shared<Sprite>();
    s->name = spriteName;
    s->rect = Rect(0.0f, 0.0f, w, h);
    s->color = tint;
    s->pixelsPerUnit = ppu > 0.0f ? ppu : 100.0f;
    return s;
}

void Sprite::OnAfterRead(JsonReader&) {
    if (rect.width == 0.0f && rect.height == 0.0f && texture)
        rect = Rect(0.0f, 0.0f, static_cast<float>(texture->width), static_cast<float>(texture->height));
    if (pixelsPerUnit <= 0.0f) pixelsPerUnit = 100.0f;
}

Bounds Sprite::bounds() const {
    const float w = rect.width / pixelsPerUnit;
    const float h = rect.height / pixelsPerUnit;
    // The centre is measured from the pivot: a 200 x 100 rect at 100 pixels per unit with pivot
    // (0, 0) gives a 2 x 1 box centred at (1, 0.5).
    const Vector3 center((0.5f - normalizedPivot.x) * w, (0.5f - normalizedPivot.y) * h, 0.0f);
    return Bounds(center, Vector3(w, h, 0.0f));
}

Vector4 Sprite::outerUV() const {
    if (!texture || texture->width <= 0 || texture->height <= 0) return {0.0f, 0.0f, 1.0f, 1.0f};
    const float tw = static_cast<float>(texture->width);
    const float th = static_cast<float>(texture->height);
    // In a 256 x 128 texture, a rect at (64, 0) of 64 x 128 gives (0.25, 0, 0.5, 1).
    return {rect.x / tw, rect.y / th, (rect.x + rect.width) / tw, (rect.y + rect.height) / th};
}

} // namespace engine
