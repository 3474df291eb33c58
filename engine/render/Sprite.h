#pragma once
#include <memory>

#include "engine/io/Asset.h"
#include "engine/io/AssetRef.h"
#include "engine/io/JsonMath.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace engine {

// A rectangle of a texture shown in the world at pixelsPerUnit. Headless a
// sprite may have no texture: it is then a name, a size in pixels and a tint,
// and draws as a flat rectangle of its renderer's colour times the tint.
class Sprite : public Asset {
public:
    Sprite() = default;

    // The engine's factory: a pivot in normalized coordinates of the rect.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          const Vector2& pivot = Vector2(0.5f, 0.5f), float pixelsPerUnit = 100.0f);
    // A texture-less sprite of that pixel size.
    static std::shared_ptr<Sprite> Create(const std::string& name, float width, float height,
                                          const Color& tint = Color::white, float pixelsPerUnit = 100.0f);

    AssetRef<Texture2D> texture;
    Rect rect;                                  // in texture pixels
    Vector2 normalizedPivot = Vector2(0.5f, 0.5f);
    float pixelsPerUnit = 100.0f;
    Color color = Color::white;                 // tint where the texture has no pixels (or there is none)
    Vector4 border;  // the nine-slice edges in pixels: left, bottom, right, top (sliced images keep them unstretched)

    // The pivot in pixels from the rect's corner, as the engine reports it.
    Vector2 pivot() const { return {normalizedPivot.x * rect.width, normalizedPivot.y * rect.height}; }
    // Local box in world units around the pivot (z extent 0).
    Bounds bounds() const;
    Rect textureRect() const { return rect; }
    // The rect's UV corners in the texture (x0, y0, x1, y1); (0, 0, 1, 1) without texture.
    Vector4 outerUV() const;

    template <class V>
    void Fields(V& v) {
        v("texture", texture);
        v("rect", rect);
        v("pivot", normalizedPivot);
        v("pixelsPerUnit", pixelsPerUnit);
        v("color", color);
        v("border", border);
    }
    // A rect left empty covers the whole texture.
    void OnAfterRead(JsonReader&);
};

} // namespace engine
