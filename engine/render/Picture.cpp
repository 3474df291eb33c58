/*
 * Draws the loaded scenes as seen by one camera into a render texture. RenderPicture clears the
 * target, walks the active objects to gather renderers, bare particle systems and colliders, turns
 * them into sortable items, and runs their draw calls back to front within each sorting layer and
 * order. PictureView does the projection from world to pixels for all of them. Scene systems that
 * are PictureLayers draw afterwards, in a Camera phase and then, through RenderScreenPicture, a
 * Screen phase. SaveCameraPicture wraps the whole path and writes a PNG.
 */
#include "engine/render/Picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LentList.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Texture.h"

namespace engine {

// The aspect comes from the canvas, not from the screen, so a picture of any size is projected
// without stretching. A zero height counts as 1 to avoid dividing by zero.
PictureView::PictureView(const Camera& camera, Canvas2D& canvas)
    : camera_(camera), canvas_(canvas),
      aspect_(static_cast<float>(canvas.width()) / static_cast<float>(std::max(1, canvas.height()))) {}

Vector2 PictureView::ToPixel(const Vector3& world) const {
    const Vector3 v = camera_.WorldToViewportPoint(world, aspect_);
    return {v.x * static_cast<float>(canvas_.width()), v.y * static_cast<float>(canvas_.height())};
}

float PictureView::Depth(const Vector3& world) const { return camera_.WorldToViewportPoint(world, aspect_).z; }

bool PictureView::InFront(const Vector3& world) const {
    const float d = Depth(world);
    return camera_.orthographic() ? d >= -camera_.farClipPlane() : d > camera_.nearClipPlane();
}

// Gives the on-screen length of one world unit at the given point. Orthographic size is half the
// view height, so size 5 on a 1000 pixel canvas gives 100 wherever the point is. In perspective it
// shrinks with depth: a 90 degree view at depth 10 gives 1000 / (2 * 10 * 1) = 50.
float PictureView::PixelsPerUnit(const Vector3& world) const {
    const float h = static_cast<float>(canvas_.height());
    if (camera_.orthographic()) return h / (2.0f * std::max(1e-6f, camera_.orthographicSize()));
    // Points nearer than the near plane, or behind the camera, are measured at the near plane, so
    // the result can't turn negative.
    const float d = std::max(camera_.nearClipPlane(), Depth(world));
    // Pi / 360 both converts degrees to radians and halves the angle.
    const float tanHalf = std::tan(camera_.fieldOfView() * 3.14159265f / 360.0f);
    return h / (2.0f * d * std::max(1e-6f, tanHalf));
}

bool PictureView::Sees(const GameObject* object) const {
    // Masking with 31 keeps the shift within the width of an int.
    return object && (camera_.cullingMask() & (1 << (object->layer & 31))) != 0;
}

namespace {
// A draw call put off until everything is sorted, with its sort keys. The closures hold raw
// pointers and a reference to the view, so they must run before RenderPicture returns.
struct DrawItem {
    int layerValue;
    int order;
    float depth;
    int sequence;
    std::function<void()> draw;
};

// Colliders stand in for meshes the picture cannot draw: one colour per layer.
Color LayerColor(int layer, bool trigger) {
    // The step spreads neighbouring layers around the colour wheel: layers 0, 1 and 2 get hues of
    // about 0.08, 0.70 and 0.32.
    const float hue = std::fmod(static_cast<float>(layer) * 0.618034f + 0.08f, 1.0f);
    Color c = Color::HSVToRGB(hue, 0.55f, 0.9f, false);
    c.a = trigger ? 1.0f : 0.6f;
    return c;
}

float MaxAbs2(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Draws spheres, boxes and capsules, triggers as outlines and solids filled; another collider type
// falls through and draws nothing.
void DrawCollider(const Collider& c, PictureView& view) {
    const Transform* t = c.transform();
    const Color color = LayerColor(c.gameObject()->layer, c.isTrigger());
    Canvas2D& canvas = view.canvas();
    const Vector3 scale = t->lossyScale();
    if (const auto* s = dynamic_cast<const SphereCollider*>(&c)) {
        const Vector3 center = t->TransformPoint(s->center());
        const float r = s->radius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        const float px = r * view.PixelsPerUnit(center);
        if (c.isTrigger()) canvas.StrokeCircle(view.ToPixel(center), px, 2.0f, color);
        else canvas.FillDisc(view.ToPixel(center), px, color);
        return;
    }
    if (const auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        const Vector3 h = b->size() * 0.5f, o = b->center();
        // The corners lie on the box's local z middle plane and run round its edge, so the quad
        // does not cross itself. A box turned edge-on to the camera shrinks to a line.
        const std::array<Vector2, 4> q{view.ToPixel(t->TransformPoint(o + Vector3(-h.x, -h.y, 0.0f))),
                                       view.ToPixel(t->TransformPoint(o + Vector3(-h.x, h.y, 0.0f))),
                                       view.ToPixel(t->TransformPoint(o + Vector3(h.x, h.y, 0.0f))),
                                       view.ToPixel(t->TransformPoint(o + Vector3(h.x, -h.y, 0.0f)))};
        if (c.isTrigger()) canvas.StrokeQuad(q, 2.0f, color);
        else canvas.FillQuad(q, color);
        return;
    }
    if (const auto* k = dynamic_cast<const CapsuleCollider*>(&c)) {
        Vector3 axis;
        axis[k->direction()] = 1.0f;
        // The two axes across the capsule: direction 1 gives 2 and 0. Their scale widens the
        // radius, while the scale along the capsule enters through TransformPoint below.
        const int a1 = (k->direction() + 1) % 3, a2 = (k->direction() + 2) % 3;
        const float r = k->radius() * MaxAbs2(scale[a1], scale[a2]);
        // Distance from the centre to each cap's centre: height 2 and radius 0.5 give 0.5. A
        // capsule shorter than its two caps gets 0 and becomes a sphere.
        const float half = std::max(0.0f, k->height() * 0.5f - k->radius());
        const Vector3 p0 = t->TransformPoint(k->center() + axis * half);
        const Vector3 p1 = t->TransformPoint(k->center() - axis * half);
        const float px = r * view.PixelsPerUnit((p0 + p1) * 0.5f);
        const Vector2 s0 = view.ToPixel(p0), s1 = view.ToPixel(p1);
        if (c.isTrigger()) {
            canvas.StrokeCircle(s0, px, 2.0f, color);
            canvas.StrokeCircle(s1, px, 2.0f, color);
            return;
        }
        // Caps and band overlap, so a translucent capsule shows darker joins; good enough to read a room.
        canvas.FillDisc(s0, px, color);
        // Ends within half a pixel of each other are drawn as one disc; a second translucent one
        // on the same spot would only darken it.
        if ((s1 - s0).sqrMagnitude() > 0.25f) {
            canvas.DrawLine(s0, s1, 2.0f * px, color);
            canvas.FillDisc(s1, px, color);
        }
    }
}

// What a picture draws, found in one walk of the active objects in the
// order a search of every object by type gives: the renderers, the particle
// systems without a renderer of their own, and the colliders of objects no
// renderer draws.
struct PictureParts {
    std::vector<Renderer*>& renderers;
    std::vector<ParticleSystem*>& systems;
    std::vector<Collider*>& colliders;
};

void CollectParts(const GameObject* go, const PictureParts& parts) {
    // An inactive object ends the walk here, so its children are skipped with it.
    if (!go->activeInHierarchy()) return;
    // The lists are shared by the whole walk. Remembering their lengths lets the resizes below
    // drop this object's entries and leave earlier ones alone.
    const size_t firstSystem = parts.systems.size();
    const size_t firstCollider = parts.colliders.size();
    bool ownRenderer = false;
    bool drawn = false;
    for (const auto& c : go->Components()) {
        if (auto* r = dynamic_cast<Renderer*>(c.get())) {
            parts.renderers.push_back(r);
            if (dynamic_cast<ParticleSystemRenderer*>(r)) ownRenderer = true;  // drawn as a renderer (or switched off)
            if (r->isActiveAndEnabled() && r->DrawsInPicture()) drawn = true;
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) {
            parts.systems.push_back(ps);
        } else if (auto* col = dynamic_cast<Collider*>(c.get())) {
            parts.colliders.push_back(col);
        }
    }
    // A switched-off ParticleSystemRenderer still removes the system here, so disabling it hides
    // the particles instead of sending them down the bare-system path.
    if (ownRenderer) parts.systems.resize(firstSystem);
    if (drawn) parts.colliders.resize(firstCollider);
    const Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) CollectParts(t->GetChild(i)->gameObject(), parts);
}

void DrawLayers(Canvas2D& canvas, const Camera* camera, PictureLayer::Phase phase) {
    Application* app = Application::Current();
    if (!app) return;
    for (Scene* scene : app->LoadedScenes())
        for (const auto& system : scene->Systems())
            if (auto* layer = dynamic_cast<PictureLayer*>(system.get())) layer->DrawPicture(canvas, camera, phase);
}
} // namespace

void RenderPicture(const Camera& camera, RenderTexture& target) {
    Canvas2D canvas(target);
    PictureView view(camera, canvas);
    switch (camera.clearFlags()) {
    case CameraClearFlags::Skybox:
        canvas.Clear(RenderSettings::skyboxColor());
        break;
    case CameraClearFlags::SolidColor: {
        Color bg = camera.backgroundColor();
        bg.a = 1.0f;  // a picture is opaque where nothing is drawn
        canvas.Clear(bg);
        break;
    }
    // The target keeps its pixels, so this picture is drawn over what is already there.
    case CameraClearFlags::Depth:
    case CameraClearFlags::Nothing:
        break;
    }

    std::vector<DrawItem> items;
    int sequence = 0;
    // Depth is taken once, at the given point, and the sequence number records the order of
    // adding.
    auto add = [&](int layerValue, int order, const Vector3& at, std::function<void()> draw) {
        items.push_back({layerValue, order, view.Depth(at), sequence++, std::move(draw)});
    };

    // Kept between pictures; a picture drawn while one is being drawn walks with lists of its own.
    thread_local std::vector<Renderer*> keptRenderers;
    thread_local std::vector<ParticleSystem*> keptSystems;
    thread_local std::vector<Collider*> keptColliders;
    LentList<std::vector<Renderer*>> renderers(keptRenderers);
    LentList<std::vector<ParticleSystem*>> systems(keptSystems);
    LentList<std::vector<Collider*>> colliders(keptColliders);
    const PictureParts parts{renderers.list(), systems.list(), colliders.list()};
    if (Application* app = Application::Current())
        for (Scene* scene : app->LoadedScenes())
            for (GameObject* root : scene->GetRootGameObjects()) CollectParts(root, parts);

    // Renderers are added first, so on a full tie they are drawn before, and thus beneath, bare
    // systems and colliders.
    for (Renderer* r : parts.renderers) {
        if (!r->isActiveAndEnabled() || !r->DrawsInPicture() || !view.Sees(r->gameObject())) continue;
        add(SortingLayer::GetLayerValueFromID(r->sortingLayerID()), r->sortingOrder(), r->transform()->position(),
            [r, &view] { r->DrawPicture(view); });
    }
    const int defaultLayer = SortingLayer::GetLayerValueFromID(0);
    for (ParticleSystem* ps : parts.systems) {
        if (!ps->isActiveAndEnabled() || ps->particleCount() == 0 || !view.Sees(ps->gameObject())) continue;
        add(defaultLayer, 0, ps->transform()->position(),
            [ps, &view] { ParticleSystemRenderer::DrawParticles(*ps, view, Color::white); });
    }
    for (Collider* c : parts.colliders) {
        if (!c->isActiveAndEnabled() || !view.Sees(c->gameObject())) continue;
        add(defaultLayer, 0, c->transform()->TransformPoint(c->shapeCenter()), [c, &view] { DrawCollider(*c, view); });
    }

    // Lower layer first, then lower order, then greater depth: in the same layer and order, an
    // item at depth 12 is painted before one at depth 5 and ends up beneath it. The sequence
    // settles ties.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layerValue != b.layerValue) return a.layerValue < b.layerValue;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    for (const DrawItem& item : items) item.draw();

    DrawLayers(canvas, &camera, PictureLayer::Phase::Camera);
}

bool SaveCameraPicture(Camera* camera, const std::string& path, int width, int height) {
    if (!camera) {
        Log::Error("picture: no camera to take it with; nothing written to " + path);
        return false;
    }
    if (width < 1 || height < 1) {
        Log::Error("picture: size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not a picture; nothing written to " + path);
        return false;
    }
    RenderTexture target(width, height);
    target.name = "Picture";
    target.Create();
    RenderScreenPicture(*camera, target);
    // Failure to write the file is reported through this result, as the refusals above are.
    return target.SavePNG(path);
}

// The Screen phase comes last, so its layers lie over both the scene and the Camera phase. Calling
// RenderPicture alone leaves them out.
void RenderScreenPicture(const Camera& camera, RenderTexture& target) {
    RenderPicture(camera, target);
    Canvas2D canvas(target);
    DrawLayers(canvas, &camera, PictureLayer::Phase::Screen);
}

} // namespace engine
