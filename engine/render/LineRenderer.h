#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <vector>

#include "engine/io/JsonMath.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

ENGINE_ENUM_AT_NAMESPACE(LineTextureMode, int, Numbers,
    Stretch = 0, Tile = 1, DistributePerSegment = 2, RepeatPerSegment = 3);

// A polyline of points, in world space or in the object's space, drawn as a
// band whose width runs from startWidth to endWidth (times widthMultiplier)
// and whose colour runs from startColor to endColor along its length.
class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with points at the origin, or drops points from the end.
    void SetPositionCount(int value);
    // Out of range: the origin, and nothing written.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, const Vector3& position);
    const std::vector<Vector3>& GetPositions() const { return positions_; }
    void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }

    float startWidth() const { return startWidth_; }
    void SetStartWidth(float value) { startWidth_ = value; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float value) { endWidth_ = value; }
    float widthMultiplier() const { return widthMultiplier_; }
    void SetWidthMultiplier(float value) { widthMultiplier_ = value; }
    Color startColor() const { return startColor_; }
    void SetStartColor(const Color& value) { startColor_ = value; }
    Color endColor() const { return endColor_; }
    void SetEndColor(const Color& value) { endColor_ = value; }
    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool value) { useWorldSpace_ = value; }
    bool loop() const { return loop_; }
    void SetLoop(bool value) { loop_ = value; }
    LineTextureMode textureMode() const { return textureMode_; }
    void SetTextureMode(LineTextureMode value) { textureMode_ = value; }

    // The width and colour at a share of the line's length (0..1).
    float WidthAt(float t) const;
    Color ColorAt(float t) const;
    // A point in world space.
    Vector3 WorldPosition(int index) const;

    Bounds bounds() const override;
    bool DrawsInPicture() const override { return positions_.size() >= 2; }
    void DrawPicture(PictureView& view) const override;

    template <class V>
    void Fields(V& v) {
        Renderer::Fields(v);
        v("positions", positions_);
        v("startWidth", startWidth_);
        v("endWidth", endWidth_);
        v("widthMultiplier", widthMultiplier_);
        v("startColor", startColor_);
        v("endColor", endColor_);
        v("useWorldSpace", useWorldSpace_);
        v("loop", loop_);
        v("textureMode", textureMode_);
    }

private:
    std::vector<Vector3> positions_{Vector3::zero, Vector3(0.0f, 0.0f, 1.0f)};
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    float widthMultiplier_ = 1.0f;
    Color startColor_ = Color::white;
    Color endColor_ = Color::white;
    bool useWorldSpace_ = true;
    bool loop_ = false;
    LineTextureMode textureMode_ = LineTextureMode::Stretch;
};

} // namespace engine
