#pragma once
#include <memory>

#include "engine/io/AssetRef.h"
#include "engine/io/JsonMath.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Material.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Camera;
class Canvas;
class Texture;

// Base of everything drawn on a canvas: a colour, a material, whether it
// takes touches (raycastTarget), and a mesh rebuilt when it is marked dirty.
// The mesh of the base class is its rectangle in its colour.
//
// The tint is what transitions and cross-fades change (the engine's canvas
// renderer colour); `color` stays as authored. Headless, cross-fades take
// effect at once.
class Graphic : public UIBehaviour {
public:
    Graphic();
    ~Graphic() override;

    Color color() const { return color_; }
    void SetColor(const Color& value);
    bool raycastTarget = true;

    // The material in use: the assigned one, else the shared default (not a
    // copy: setting a property on it changes every graphic that shares it).
    Material* material() const;
    const std::shared_ptr<Material>& materialShared() const;
    void SetMaterial(std::shared_ptr<Material> value);
    static const std::shared_ptr<Material>& defaultGraphicMaterial();
    // The texture drawn: none for a plain graphic.
    virtual Texture* mainTexture() const { return nullptr; }

    // The canvas this graphic is drawn on (the nearest above); none when it has none.
    Canvas* canvas() const;

    Color tintColor() const { return tint_; }
    void SetTintColor(const Color& value) { tint_ = value; }
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // The colour it is drawn in: colour × tint × the alpha of its canvas groups.
    Color drawColor() const;

    // Whether a touch at the point lands on this graphic, asking the filters
    // on it and its ancestors (masks, groups, custom shapes) up to an
    // overriding canvas.
    virtual bool Raycast(const Vector2& screenPoint, const Camera* eventCamera) const;

    void SetAllDirty();
    void SetVerticesDirty();
    void SetLayoutDirty();
    void SetMaterialDirty();
    bool verticesDirty() const { return verticesDirty_; }
    // The mesh, rebuilt first when dirty.
    const VertexHelper& mesh();
    Rect GetPixelAdjustedRect() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

    template <class V>
    void Fields(V& v) {
        v("color", color_);
        v("raycastTarget", raycastTarget);
        v("material", material_);
    }
    void OnAfterRead(JsonReader&) { SetAllDirty(); }

protected:
    virtual void OnPopulateMesh(VertexHelper& vh);

    Color color_ = Color::white;
    Color tint_ = Color::white;
    AssetRef<Material> material_;

private:
    VertexHelper mesh_;
    bool verticesDirty_ = true;
};

} // namespace engine
