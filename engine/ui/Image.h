#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LenientAssetRef.h"

namespace engine {

// A graphic showing a sprite (or its plain colour without one). Its
// preferred size is the sprite's size in canvas units; a filled image shows
// the fill amount of its rectangle. An authored sprite that does not exist
// is logged and the image shows none.
class Image : public Graphic, public ILayoutElement, public ICanvasRaycastFilter {
public:
    ENGINE_ENUM(Type, int, Numbers, Simple = 0, Sliced = 1, Tiled = 2, Filled = 3);
    ENGINE_ENUM(FillMethod, int, Numbers, Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4);
    // Fill origins: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1;
    // radial ones BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3 (Radial360: Bottom, Right, Top, Left).

    Sprite* sprite() const { return sprite_.ref.get(); }
    const std::shared_ptr<Sprite>& spriteShared() const { return sprite_.ref.shared(); }
    void SetSprite(std::shared_ptr<Sprite> value);
    void SetSprite(const AssetRef<Sprite>& value);
    Sprite* overrideSprite() const { return overrideSprite_.get(); }
    void SetOverrideSprite(std::shared_ptr<Sprite> value);
    // The override when set, else the sprite.
    Sprite* activeSprite() const { return overrideSprite_ ? overrideSprite_.get() : sprite(); }
    Texture* mainTexture() const override;

    Type type() const { return type_; }
    void SetType(Type value);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod value);
    // In [0, 1].
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float value);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool value);
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int value);
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool value);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value);
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float value);
    // Touches on pixels less opaque than this pass through (0: all count).
    float alphaHitTestMinimumThreshold = 0.0f;

    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;
    // Sizes the rectangle to the sprite (its anchors brought together).
    void SetNativeSize();

    // ILayoutElement
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }

    bool IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) const override;

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("sprite", sprite_);
        v("type", type_);
        v("preserveAspect", preserveAspect_);
        v("fillCenter", fillCenter_);
        v("fillMethod", fillMethod_);
        v("fillAmount", fillAmount_);
        v("fillClockwise", fillClockwise_);
        v("fillOrigin", fillOrigin_);
        v("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier_);
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    // The drawing rectangle: the whole rect, or the sprite's aspect inside it.
    Rect DrawingRect() const;

    LenientAssetRef<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
    float pixelsPerUnitMultiplier_ = 1.0f;
};

} // namespace engine
