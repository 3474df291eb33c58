/*
 * Keeps a polyline's points and draws them as coloured segments on the picture's canvas.
 * DrawPicture takes the points to world space, measures the running length, then gives each
 * segment one width and one colour, read where its middle falls along that length. The point
 * accessors absorb a bad index instead of failing.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Picture.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::SetPositionCount(int value) { positions_.resize(static_cast<size_t>(std::max(0, value))); }

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero;
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) return;
    positions_[static_cast<size_t>(index)] = position;
}

float LineRenderer::WidthAt(float t) const {
    return Mathf::Lerp(startWidth_, endWidth_, t) * widthMultiplier_;
}

Color LineRenderer::ColorAt(float t) const { return Color::Lerp(startColor_, endColor_, t); }

Vector3 LineRenderer::WorldPosition(int index) const {
    const Vector3 p = GetPosition(index);
    return useWorldSpace_ ? p : transform()->TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
    // Without points the box has no size and sits at the object's own position.
    if (positions_.empty()) return Bounds(transform()->position(), Vector3::zero);
    Bounds out(WorldPosition(0), Vector3::zero);
    for (int i = 1; i < positionCount(); ++i) out.Encapsulate(WorldPosition(i));
    // The wider end pads the box, since the points alone leave out the band's thickness.
    const float w = std::max(startWidth_, endWidth_) * widthMultiplier_;
    out.Expand(w);
    return out;
}

void LineRenderer::DrawPicture(PictureView& view) const {
    const int n = positionCount();
    if (n < 2) return;
    std::vector<Vector3> world(static_cast<size_t>(n));
    std::vector<float> along(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        world[static_cast<size_t>(i)] = WorldPosition(i);
        if (i > 0)
            along[static_cast<size_t>(i)] =
                along[static_cast<size_t>(i) - 1] + Vector3::Distance(world[static_cast<size_t>(i) - 1], world[static_cast<size_t>(i)]);
    }
    // The closing segment of a loop is not part of this length, so its share comes out at 1 or
    // more and is clamped to the end width and colour.
    const float total = along.back();
    const Color tint = MaterialColor();
    Canvas2D& canvas = view.canvas();
    const int segments = loop_ ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const Vector3& a = world[static_cast<size_t>(i)];
        const Vector3& b = world[static_cast<size_t>((i + 1) % n)];
        // Points at 0, 1 and 4 along a line give the shares 0.5 / 4 = 0.125 and 2.5 / 4 = 0.625.
        // Points that all coincide give 0 instead of a division by zero.
        const float t = total > 0.0f ? (along[static_cast<size_t>(i)] + 0.5f * Vector3::Distance(a, b)) / total : 0.0f;
        const Vector3 mid = (a + b) * 0.5f;
        const float px = WidthAt(Mathf::Clamp01(t)) * view.PixelsPerUnit(mid);
        const Color c = ColorAt(Mathf::Clamp01(t)) * tint;
        canvas.DrawLine(view.ToPixel(a), view.ToPixel(b), std::max(1.0f, px), c);
        // Round joints keep bends closed.
        if (i + 1 < n - 1 || loop_) canvas.FillDisc(view.ToPixel(b), std::max(0.5f, px * 0.5f), c);
    }
}

} // namespace engine
