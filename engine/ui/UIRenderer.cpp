/*
 * Paints a scene's canvases into a surface by walking their object trees. DrawScene picks the
 * canvases that sort on their own, orders them and hands each to Draw, which gathers the clip from
 * the masks above the canvas and starts DrawTree at its object. The clip travels down by value, so
 * each branch narrows its own copy, and DrawGraphic puts it on the surface before painting. World
 * positions are taken as screen pixels and scaled by one Mapping made per canvas. What is painted
 * later lies on top, so the canvas sort and the child order decide the layering.
 */
#include "engine/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {
constexpr const char* kGreyShader = "UI/Grayscale";

struct Mapping {
    float sx = 1.0f;
    float sy = 1.0f;
    Vector2 ToPixel(const Vector3& world) const { return {world.x * sx, world.y * sy}; }
};

// Each axis gets its own ratio: a surface 960 wide for a screen 1920 wide gives sx = 0.5, so world
// x 400 lands at 200. A surface of another aspect stretches the picture. The screen's size is the
// divisor and must not be zero.
Mapping MappingFor(const Canvas2D& surface) {
    return {static_cast<float>(surface.width()) / static_cast<float>(Screen::width()),
            static_cast<float>(surface.height()) / static_cast<float>(Screen::height())};
}

// An empty a means "not clipped yet", so b is the whole answer. Rectangles that do not meet must
// still give a Rect, since an empty optional would lift the clip: x spans 0..10 and 20..30 give x0
// = 20 and x1 = 10, kept as the zero-width 20..20.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
    const float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// The upright box around all the corners, so a rotated rectangle clips to its bounds and not to
// its slanted edges.
Rect PixelBox(const RectTransform* rt, const Mapping& m) {
    const auto corners = rt->GetWorldCorners();
    Vector2 lo = m.ToPixel(corners[0]), hi = lo;
    for (const Vector3& c : corners) {
        lo = Vector2::Min(lo, m.ToPixel(c));
        hi = Vector2::Max(hi, m.ToPixel(c));
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// The grey material of locked items: its shader draws the image in grey.
bool IsGrey(const Graphic& g) {
    const Material* material = g.material();
    return material && material->shaderName == kGreyShader;
}

// A text's glyphs from its font's atlas: whole pixels at the picture's own
// size, stretched nearest when the picture is another size.
void DrawGlyphs(Text& text, Canvas2D& surface, const Mapping& m, const Color& color) {
    const auto& run = text.glyphRun();
    const Transform* t = text.transform();
    const bool unscaled = std::fabs(m.sx - 1.0f) < 1e-6f && std::fabs(m.sy - 1.0f) < 1e-6f;
    for (const Text::PlacedGlyph& placed : run) {
        const GlyphAtlas::Glyph& g = *placed.glyph;
        const Vector2 topLeft = m.ToPixel(t->TransformPoint(Vector3(placed.topLeft.x, placed.topLeft.y)));
        // Coverage is copied one to one only when neither the surface nor the text's transform
        // scales it; otherwise the glyph's box is worked out and stretched.
        if (unscaled && t->lossyScale() == Vector3::one) {
            surface.BlitCoverage(g.coverage, g.stride, g.width, g.height, static_cast<int>(std::lround(topLeft.x)),
                                 static_cast<int>(std::lround(topLeft.y)) - 1, color);
        } else {
            // Local y points up, so the glyph's height is subtracted to reach its lower edge.
            // Mapping and scale can swap the corners, which is why the rectangle below takes the
            // min and max of both.
            const Vector2 bottomRight = m.ToPixel(t->TransformPoint(Vector3(
                placed.topLeft.x + static_cast<float>(g.width), placed.topLeft.y - static_cast<float>(g.height))));
            surface.BlitCoverageScaled(g.coverage, g.stride, g.width, g.height,
                                       Rect::MinMaxRect(std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y),
                                                        std::max(topLeft.x, bottomRight.x), std::max(topLeft.y, bottomRight.y)),
                                       color);
        }
    }
}

void DrawGraphic(Graphic& g, Canvas2D& surface, const Mapping& m, const std::optional<Rect>& clip) {
    // Set or cleared for every graphic, so a clip left by a masked branch does not cut the next
    // one.
    if (clip) surface.SetClip(*clip);
    else surface.ResetClip();
    if (auto* text = dynamic_cast<Text*>(&g)) {
        const Color color = g.drawColor();
        if (color.a > 0.0f) DrawGlyphs(*text, surface, m, color);
        return;
    }
    const VertexHelper& mesh = g.mesh();
    const auto& verts = mesh.vertices();
    const auto& idx = mesh.indices();
    // One colour serves the whole mesh; the vertices' own colours are not read here.
    Color color = g.drawColor();
    const Transform* t = g.transform();
    const Texture2D* texture = dynamic_cast<const Texture2D*>(g.mainTexture());
    if (auto* image = dynamic_cast<Image*>(&g); image && image->activeSprite() && !texture)
        color = color * image->activeSprite()->color;
    // Tested after the sprite's tint, so an image made transparent by that tint is skipped too.
    if (color.a <= 0.0f) return;
    // Textured quads (one, or a sliced image's nine) are sampled; everything else is filled flat.
    if (texture && texture->hasPixels() && !verts.empty() && verts.size() % 4 == 0 && idx.size() == verts.size() / 4 * 6) {
        // The test above wants six indices for every four vertices: nine quads are 36 vertices and
        // 54 indices. The index values are not looked at, so the vertices must come in order
        // around each quad, as AddUIVertexQuad adds them.
        for (size_t k = 0; k < verts.size(); k += 4) {
            const std::array<Vector2, 4> q{m.ToPixel(t->TransformPoint(verts[k].position)),
                                           m.ToPixel(t->TransformPoint(verts[k + 1].position)),
                                           m.ToPixel(t->TransformPoint(verts[k + 2].position)),
                                           m.ToPixel(t->TransformPoint(verts[k + 3].position))};
            // Vertices 0 and 2 are opposite corners, so their uvs span the quad's rectangle in the
            // texture. This holds only while the uvs form an upright rectangle.
            const Vector4 uv{verts[k].uv0.x, verts[k].uv0.y, verts[k + 2].uv0.x, verts[k + 2].uv0.y};
            surface.BlitQuad(texture, q, color, uv, IsGrey(g));
        }
        return;
    }
    // A texture that cannot be sampled as quads still lends its own colour. This never adds to the
    // sprite's tint above, which applies only when there is no texture.
    if (texture) color = color * texture->color;
    // The sampled path passes the grey flag to BlitQuad; a flat fill has to grey its colour here.
    // Pure red (1, 0, 0) becomes 0.299 in each channel, with alpha kept.
    if (IsGrey(g)) {
        const float l = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
        color = Color(l, l, l, color.a);
    }
    // Adding 2 to i, and not subtracting from the unsigned size, keeps an empty index list from
    // wrapping round. One or two leftover indices are ignored.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a = m.ToPixel(t->TransformPoint(verts[static_cast<size_t>(idx[i])].position));
        const Vector2 b = m.ToPixel(t->TransformPoint(verts[static_cast<size_t>(idx[i + 1])].position));
        const Vector2 c = m.ToPixel(t->TransformPoint(verts[static_cast<size_t>(idx[i + 2])].position));
        // A triangle goes in as a quad whose last corner is repeated.
        surface.FillQuad({a, b, c, c}, color);
    }
}

void DrawTree(GameObject* go, const Canvas& canvas, Canvas2D& surface, const Mapping& m, std::optional<Rect> clip) {
    if (!go->activeInHierarchy()) return;
    // A disabled nested canvas hides its whole subtree. One that overrides sorting is left out
    // because DrawScene lists it by itself, and drawing it here too would paint it twice. Other
    // nested canvases are drawn in place, as part of this one.
    if (auto* c = go->GetComponent<Canvas>(); c && c != &canvas && (!c->enabled() || c->overrideSorting)) return;
    const Mask* mask = go->GetComponent<Mask>();
    // A mask that hides its graphic hides every graphic on its object, but the children are still
    // drawn and clipped.
    const bool hideOwnGraphic = mask && mask->isActiveAndEnabled() && !mask->showMaskGraphic;
    for (const auto& comp : go->Components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->isActiveAndEnabled() && !hideOwnGraphic)
            DrawGraphic(*g, surface, m, clip);
    // The clip narrows after the object's own graphics are drawn, so a mask cuts its children and
    // not itself. Both kinds of mask clip to the rectangle, not to the shape of the mask's image.
    const RectMask2D* rectMask = go->GetComponent<RectMask2D>();
    if ((mask && mask->isActiveAndEnabled()) || (rectMask && rectMask->isActiveAndEnabled()))
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) clip = Intersect(clip, PixelBox(rt, m));
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) DrawTree(t->GetChild(i)->gameObject(), canvas, surface, m, clip);
}

// Nested canvases that fail this test are reached through DrawTree from the canvas that holds
// them.
bool IsSortingCanvas(const Canvas* c) { return c->isRootCanvas() || c->overrideSorting; }
} // namespace

void UIRenderer::Draw(const Canvas& canvas, Canvas2D& surface) {
    const Mapping m = MappingFor(surface);
    std::optional<Rect> clip;
    // A nested canvas inherits its parents' masks.
    for (Transform* t = canvas.transform()->parent(); t; t = t->parent()) {
        const auto* mask = t->gameObject()->GetComponent<Mask>();
        const auto* rectMask = t->gameObject()->GetComponent<RectMask2D>();
        if ((mask && mask->isActiveAndEnabled()) || (rectMask && rectMask->isActiveAndEnabled()))
            if (auto* rt = dynamic_cast<RectTransform*>(t)) clip = Intersect(clip, PixelBox(rt, m));
    }
    DrawTree(canvas.gameObject(), canvas, surface, m, clip);
    // The surface outlives this call, so it is handed back without this canvas's last clip.
    surface.ResetClip();
}

void UIRenderer::DrawScene(const UISystem& ui, Canvas2D& surface, const Camera* camera, bool screenPhase) {
    // Kept between pictures so a steady frame draws without allocating.
    static thread_local std::vector<const Canvas*> list;
    list.clear();
    for (const Canvas* c : ui.canvases()) {
        if (!IsSortingCanvas(c)) continue;
        // The root decides the mode and camera, even for a nested canvas that sorts on its own.
        const Canvas::RenderMode mode = c->rootCanvas()->renderMode;
        if (screenPhase) {
            if (mode != Canvas::RenderMode::ScreenSpaceOverlay) continue;
        } else {
            // A camera canvas without a camera shows as an overlay, as the engine does.
            if (mode != Canvas::RenderMode::ScreenSpaceCamera) continue;
            if (c->rootCanvas()->worldCamera.get() != camera) continue;
        }
        list.push_back(c);
    }
    if (screenPhase)
        for (const Canvas* c : ui.canvases())
            if (IsSortingCanvas(c) && c->rootCanvas()->renderMode == Canvas::RenderMode::ScreenSpaceCamera &&
                !c->rootCanvas()->worldCamera)
                list.push_back(c);
    // Layer first, then order within the layer, then place in the hierarchy. Lower values come
    // first and so lie underneath: in one layer, order 2 is painted before order 5.
    std::stable_sort(list.begin(), list.end(), [](const Canvas* a, const Canvas* b) {
        const int la = SortingLayer::GetLayerValueFromID(a->sortingCanvas()->sortingLayerID);
        const int lb = SortingLayer::GetLayerValueFromID(b->sortingCanvas()->sortingLayerID);
        if (la != lb) return la < lb;
        if (a->effectiveSortingOrder() != b->effectiveSortingOrder())
            return a->effectiveSortingOrder() < b->effectiveSortingOrder();
        return HierarchyPath(a->gameObject()) < HierarchyPath(b->gameObject());
    });
    for (const Canvas* c : list) Draw(*c, surface);
}

} // namespace engine
