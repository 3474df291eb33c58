#pragma once
#include <memory>

#include "engine/io/AssetRef.h"
#include "engine/io/JsonMath.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite at its transform: the sprite's size in world units times the
// transform's scale, tinted by color, mirrored by flipX / flipY. Without a
// sprite it draws nothing.
class SpriteRenderer : public Renderer {
public:
    Sprite* sprite() const { return sprite_.get(); }
    const std::shared_ptr<Sprite>& spriteShared() const { return sprite_.shared(); }
    void SetSprite(std::shared_ptr<Sprite> value) { sprite_ = AssetRef<Sprite>(std::move(value)); }
    Color color() const { return color_; }
    void SetColor(const Color& value) { color_ = value; }
    bool flipX() const { return flipX_; }
    void SetFlipX(bool value) { flipX_ = value; }
    bool flipY() const { return flipY_; }
    void SetFlipY(bool value) { flipY_ = value; }

    Bounds bounds() const override;
    bool DrawsInPicture() const override { return true; }
    void DrawPicture(PictureView& view) const override;

    template <class V>
    void Fields(V& v) {
        Renderer::Fields(v);
        v("sprite", sprite_);
        v("color", color_);
        v("flipX", flipX_);
        v("flipY", flipY_);
    }

private:
    AssetRef<Sprite> sprite_;
    Color color_ = Color::white;
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace engine
