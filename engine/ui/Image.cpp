/*
 * Builds the geometry of a UI graphic from a sprite or a plain colour, and answers layout and
 * touch queries about it. The setters store a value and mark the vertices, and where the preferred
 * size may change also the layout, as dirty; OnPopulateMesh later reads that state and emits a
 * quad, nine sliced quads or a radial fan. DrawingRect gives the mesh and the alpha hit test the
 * same rectangle. pixelsPerUnit gives sliced borders, native size and preferred size the same
 * scale. Angles are in degrees, counter-clockwise from the +x axis.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {
// Casts a ray from c and returns where it leaves the rectangle: the nearer of the vertical and
// horizontal edges it heads for. From the centre of a 100 by 50 rectangle at 45 degrees, the side
// is 70.7 away and the top 35.4, so the point is (25, 25) from the centre.
Vector2 BoundaryPoint(const Rect& r, const Vector2& c, float angleDeg) {
    const float a = angleDeg * Mathf::Deg2Rad;
    const Vector2 d{std::cos(a), std::sin(a)};
    float t = Mathf::Infinity;
    // The tolerance matters for a centre on an edge: at 90 degrees the float cosine is about
    // -4e-8, not 0, and dividing the zero distance to the left edge by it would give t = 0 and
    // collapse the ray.
    if (std::fabs(d.x) > 1e-6f) t = Mathf::Min(t, ((d.x > 0 ? r.xMax() : r.xMin()) - c.x) / d.x);
    if (std::fabs(d.y) > 1e-6f) t = Mathf::Min(t, ((d.y > 0 ? r.yMax() : r.yMin()) - c.y) / d.y);
    if (t == Mathf::Infinity || t < 0.0f) t = 0.0f;
    return c + d * t;
}

// A fan from the centre over the swept part of the rectangle.
void FanFill(VertexHelper& vh, const Rect& r, const Vector2& c, float start, float sweep, const Color32& color) {
    // A positive sweep turns counter-clockwise, a negative one clockwise.
    if (std::fabs(sweep) < 1e-4f) return;
    std::vector<float> angles{start};
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    std::vector<float> inner;
    for (const Vector2& k : corners) {
        const Vector2 d = k - c;
        // A corner that is the centre itself, as in a Radial90 fill, has no direction.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // Offset of the corner along the sweep, in [0, 360).
        float off = sweep > 0 ? a - start : start - a;
        // fmod keeps the sign of its input, so 360 is added and the remainder taken again: -90
        // becomes 270.
        off = std::fmod(std::fmod(off, 360.0f) + 360.0f, 360.0f);
        // Corners strictly inside the sweep become extra rim points, or the triangles would cut
        // across them. Clockwise from 90 by 90 degrees around the bottom left of a 100 by 50
        // rectangle, the top right corner lies at 26.6 degrees, offset 63.4, and is kept; offsets
        // 0 and 90 are the end points added separately.
        if (off > 0.0f && off < std::fabs(sweep)) inner.push_back(off);
    }
    // The corners were visited in a fixed order, but neighbouring rim points must follow the sweep
    // to form a fan.
    std::sort(inner.begin(), inner.end());
    for (float off : inner) angles.push_back(sweep > 0 ? start + off : start - off);
    angles.push_back(start + sweep);
    const int center = vh.currentVertCount();
    const Vector2 uvScale{r.width != 0 ? 1.0f / r.width : 0.0f, r.height != 0 ? 1.0f / r.height : 0.0f};
    const auto uvOf = [&](const Vector2& p) { return Vector2((p.x - r.x) * uvScale.x, (p.y - r.y) * uvScale.y); };
    vh.AddVert(Vector3(c.x, c.y), color, uvOf(c));
    for (float a : angles) {
        const Vector2 p = BoundaryPoint(r, c, a);
        vh.AddVert(Vector3(p.x, p.y), color, uvOf(p));
    }
    for (int i = 0; i + 1 < static_cast<int>(angles.size()); ++i) vh.AddTriangle(center, center + 1 + i, center + 2 + i);
}

// uv holds the left, bottom, right and top texture edges in x, y, z and w. Indices start from the
// current vertex count, so several quads can share one helper.
void Quad(VertexHelper& vh, const Rect& r, const Color32& c, const Vector4& uv) {
    const int s = vh.currentVertCount();
    vh.AddVert(Vector3(r.xMin(), r.yMin()), c, Vector2(uv.x, uv.y));
    vh.AddVert(Vector3(r.xMin(), r.yMax()), c, Vector2(uv.x, uv.w));
    vh.AddVert(Vector3(r.xMax(), r.yMax()), c, Vector2(uv.z, uv.w));
    vh.AddVert(Vector3(r.xMax(), r.yMin()), c, Vector2(uv.z, uv.y));
    vh.AddTriangle(s, s + 1, s + 2);
    vh.AddTriangle(s + 2, s + 3, s);
}

// Nine quads: the corners keep their size, the edges stretch along, the
// centre both ways; borders wider than the rectangle shrink in proportion.
void SlicedQuads(VertexHelper& vh, const Rect& r, const Color32& c, const Vector4& uv, const Sprite& s, float ppu) {
    const Vector4 b = s.border;
    // Borders are in sprite pixels, in the order left, bottom, right, top; dividing by ppu turns
    // them into canvas units.
    float left = b.x / ppu, bottom = b.y / ppu, right = b.z / ppu, top = b.w / ppu;
    if (left + right > r.width && left + right > 0.0f) {
        // Borders of 30 and 10 on a width of 20 give k = 0.5, so they become 15 and 5 and meet
        // without overlapping.
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0.0f) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    const float du = s.rect.width > 0.0f ? (uv.z - uv.x) / s.rect.width : 0.0f;
    const float dv = s.rect.height > 0.0f ? (uv.w - uv.y) / s.rect.height : 0.0f;
    // Texture cuts use the unshrunk borders, so a squeezed corner still shows its whole part of
    // the sprite.
    const float us[4] = {uv.x, uv.x + b.x * du, uv.z - b.z * du, uv.z};
    const float vs[4] = {uv.y, uv.y + b.y * dv, uv.w - b.w * dv, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // A zero border, or borders that use up the rectangle, leave empty columns or rows,
            // which get no quad.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            Quad(vh, Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]), c, Vector4(us[i], vs[j], us[i + 1], vs[j + 1]));
        }
}
} // namespace

void Image::SetSprite(std::shared_ptr<Sprite> value) {
    if (value == sprite_.ref.shared()) return;
    sprite_.ref = AssetRef<Sprite>(std::move(value));
    SetAllDirty();
}

void Image::SetSprite(const AssetRef<Sprite>& value) {
    if (value.shared() == sprite_.ref.shared()) return;
    sprite_.ref = value;
    SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> value) {
    if (value == overrideSprite_) return;
    overrideSprite_ = std::move(value);
    SetAllDirty();
}

Texture* Image::mainTexture() const {
    const Sprite* s = activeSprite();
    return s ? s->texture.get() : nullptr;
}

void Image::SetType(Type value) {
    if (type_ == value) return;
    type_ = value;
    // Sliced and tiled images take their preferred size from the borders, so the type affects
    // layout as well as vertices.
    SetVerticesDirty();
    SetLayoutDirty();
}
void Image::SetFillMethod(FillMethod value) {
    if (fillMethod_ == value) return;
    fillMethod_ = value;
    // An origin number means a different side or corner under another method, so it goes back to
    // 0; call SetFillOrigin after this, not before.
    fillOrigin_ = 0;
    SetVerticesDirty();
}
void Image::SetFillAmount(float value) {
    // Clamping comes before the comparison, so setting 1.5 on a full image changes nothing.
    value = Mathf::Clamp01(value);
    if (fillAmount_ == value) return;
    fillAmount_ = value;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool value) {
    fillClockwise_ = value;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int value) {
    // Stored as given. Radial fills clamp it to 0..3 when the mesh is built; linear fills treat 1
    // as the far edge and any other value as 0.
    fillOrigin_ = value;
    SetVerticesDirty();
}
void Image::SetFillCenter(bool value) {
    fillCenter_ = value;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool value) {
    preserveAspect_ = value;
    SetVerticesDirty();
}
void Image::SetPixelsPerUnitMultiplier(float value) {
    // The lower bound keeps the multiplier from making pixelsPerUnit zero, since sizes are divided
    // by it.
    pixelsPerUnitMultiplier_ = Mathf::Max(0.01f, value);
    SetVerticesDirty();
    SetLayoutDirty();
}

// A sprite of 200 pixels per unit on a canvas with reference 100 gives 2, so 64 sprite pixels
// cover 32 canvas units. Without a sprite or canvas, 100 stands in for the missing value.
float Image::pixelsPerUnit() const {
    float spritePpu = 100.0f;
    if (const Sprite* s = activeSprite()) spritePpu = s->pixelsPerUnit;
    float referencePpu = 100.0f;
    if (const Canvas* c = canvas()) referencePpu = c->referencePixelsPerUnit;
    if (referencePpu <= 0.0f) referencePpu = 100.0f;
    return spritePpu / referencePpu * pixelsPerUnitMultiplier_;
}

void Image::SetNativeSize() {
    const Sprite* s = activeSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    const float ppu = pixelsPerUnit();
    // With both anchors on one point the size delta alone is the size, so the anchors are joined
    // first.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({s->rect.width / ppu, s->rect.height / ppu});
    SetAllDirty();
}

float Image::preferredWidth() const {
    const Sprite* s = activeSprite();
    if (!s) return 0.0f;
    // A sliced or tiled image wants only its unstretched borders.
    if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border.x + s->border.z) / pixelsPerUnit();
    return s->rect.width / pixelsPerUnit();
}

float Image::preferredHeight() const {
    const Sprite* s = activeSprite();
    if (!s) return 0.0f;
    if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border.y + s->border.w) / pixelsPerUnit();
    return s->rect.height / pixelsPerUnit();
}

bool Image::IsRaycastLocationValid(const Vector2& screenPoint, const Camera* eventCamera) const {
    if (alphaHitTestMinimumThreshold <= 0.0f) return true;
    // Alpha never exceeds 1, so a higher threshold refuses all touches.
    if (alphaHitTestMinimumThreshold > 1.0f) return false;
    const Sprite* s = activeSprite();
    const Texture2D* tex = s ? s->texture.get() : nullptr;
    // With no pixels to read there is nothing to test, so the whole graphic counts.
    if (!tex || !tex->hasPixels()) return true;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, eventCamera, local))
        return false;
    const Rect r = DrawingRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return false;
    // The point's fraction of the drawing rectangle is carried over to the sprite's part of the
    // texture.
    const Vector4 uv = s->outerUV();
    const float u = uv.x + (uv.z - uv.x) * (local.x - r.x) / r.width;
    const float v = uv.y + (uv.w - uv.y) * (local.y - r.y) / r.height;
    // At a threshold of 0.5 an alpha byte of 128 (0.502) takes the touch and 127 (0.498) lets it
    // through.
    return static_cast<float>(tex->Sample(u, v).a) / 255.0f >= alphaHitTestMinimumThreshold;
}

Rect Image::DrawingRect() const {
    Rect r = GetPixelAdjustedRect();
    const Sprite* s = activeSprite();
    if (!preserveAspect_ || !s || s->rect.height <= 0.0f || r.height <= 0.0f) return r;
    const float spriteRatio = s->rect.width / s->rect.height;
    const float rectRatio = r.width / r.height;
    const RectTransform* rt = rectTransform();
    const Vector2 pivot = rt ? rt->pivot() : Vector2(0.5f, 0.5f);
    // The sprite is relatively wider than the rectangle, so the height shrinks. A 200 by 100
    // sprite in a 100 by 100 rectangle gets height 50, and a pivot of 0.5 moves it up by 25; the
    // pivot decides how the spare space is shared between the two sides.
    if (spriteRatio > rectRatio) {
        const float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        const float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Color32 c = color_;
    const Sprite* s = activeSprite();
    const Vector4 uv = s ? s->outerUV() : Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    Rect r = DrawingRect();
    // Without borders there is nothing to keep unstretched, so a sliced image falls through to the
    // single quad.
    if (type_ == Type::Sliced && s && (s->border.x > 0 || s->border.y > 0 || s->border.z > 0 || s->border.w > 0)) {
        SlicedQuads(vh, r, c, uv, *s, pixelsPerUnit());
        return;
    }
    if (type_ != Type::Filled) {
        Quad(vh, r, c, uv);
        return;
    }
    // The helper is already cleared, so an empty fill leaves no geometry.
    if (fillAmount_ <= 0.0f) return;
    switch (fillMethod_) {
    case FillMethod::Horizontal: {
        const float w = r.width * fillAmount_;
        Vector4 u = uv;
        if (fillOrigin_ == 1) {
            // xMax depends on the width, so x has to move before the width is cut. The texture is
            // cut by the same fraction, which uncovers the sprite instead of squeezing it: width
            // 200 at 0.25 from the right covers 150 to 200 with the last quarter of the texture.
            r.x = r.xMax() - w;
            u.x = uv.z - (uv.z - uv.x) * fillAmount_;
        } else {
            u.z = uv.x + (uv.z - uv.x) * fillAmount_;
        }
        r.width = w;
        Quad(vh, r, c, u);
        return;
    }
    case FillMethod::Vertical: {
        const float h = r.height * fillAmount_;
        Vector4 u = uv;
        if (fillOrigin_ == 1) {
            r.y = r.yMax() - h;
            u.y = uv.w - (uv.w - uv.y) * fillAmount_;
        } else {
            u.w = uv.y + (uv.w - uv.y) * fillAmount_;
        }
        r.height = h;
        Quad(vh, r, c, u);
        return;
    }
    case FillMethod::Radial90: {
        // Directions of the edge where a clockwise fill begins, per corner. From the bottom left
        // it starts at 90 and turns towards 0; a counter-clockwise fill starts at the other edge,
        // 90 degrees less, and turns back up.
        static const float starts[4] = {90.0f, 0.0f, 270.0f, 180.0f};
        const Vector2 centers[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        // The stored origin may be any integer, and it indexes four-entry tables: 7 becomes 3.
        const int o = std::clamp(fillOrigin_, 0, 3);
        const float sweep = 90.0f * fillAmount_;
        FanFill(vh, r, centers[o], fillClockwise_ ? starts[o] : starts[o] - 90.0f, fillClockwise_ ? -sweep : sweep, c);
        return;
    }
    case FillMethod::Radial180: {
        static const float starts[4] = {180.0f, 90.0f, 0.0f, 270.0f};
        // Origins here are edge middles: bottom, left, top, right. Each start lies along its edge,
        // so a sweep of 180 covers the rectangle.
        const Vector2 centers[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()},
                                    {r.xMax(), r.center().y}};
        const int o = std::clamp(fillOrigin_, 0, 3);
        const float sweep = 180.0f * fillAmount_;
        FanFill(vh, r, centers[o], fillClockwise_ ? starts[o] : starts[o] - 180.0f, fillClockwise_ ? -sweep : sweep, c);
        return;
    }
    case FillMethod::Radial360: {
        // Both directions share one start, since a full turn ends where it began. From the bottom
        // (270), a clockwise quarter ends at 180 and fills the lower left.
        static const float starts[4] = {270.0f, 0.0f, 90.0f, 180.0f};
        const int o = std::clamp(fillOrigin_, 0, 3);
        const float sweep = 360.0f * fillAmount_;
        FanFill(vh, r, r.center(), starts[o], fillClockwise_ ? -sweep : sweep, c);
        return;
    }
    }
}

ENGINE_REGISTER_COMPONENT(Image)

} // namespace engine
