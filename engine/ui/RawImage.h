#pragma once
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LenientAssetRef.h"

namespace engine {

// A graphic showing a whole texture (a render texture of the playfield, a
// portrait) over a uv rectangle, without sprite data.
class RawImage : public Graphic {
public:
    Texture* texture() const { return texture_.ref.get(); }
    const std::shared_ptr<Texture>& textureShared() const { return texture_.ref.shared(); }
    void SetTexture(std::shared_ptr<Texture> value);
    Texture* mainTexture() const override { return texture(); }

    Rect uvRect() const { return uvRect_; }
    void SetUvRect(const Rect& value);

    // Sizes the rectangle to the texture's pixels times the uv rectangle.
    void SetNativeSize();

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("texture", texture_);
        v("uvRect", uvRect_);
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    LenientAssetRef<Texture> texture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace engine
