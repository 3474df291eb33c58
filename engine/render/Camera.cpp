/*
 * Finds the main camera, keeps enabled cameras listed in their scene's RenderWorld, and maps
 * points between world, viewport and pixels. Viewport coordinates run from 0 to 1 across the
 * picture, with z as the depth along the camera's forward axis; pixel conversions go through them.
 * World-to-viewport mapping uses terms cached in viewTerms_ and rebuilt when the placement, lens
 * or picture size changes, while the way back computes its terms afresh. The picture size is that
 * of the target texture if there is one, else the screen's.
 */
#include "engine/render/Camera.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera)

namespace {
// Keeps a point on the camera plane from dividing by zero.
float SafeDepth(float d) {
    constexpr float kTiny = 1e-6f;
    // The sign is kept, so a point just behind the plane stays behind: -1e-9 becomes -1e-6, while
    // exactly 0 becomes 1e-6.
    if (std::fabs(d) >= kTiny) return d;
    return d < 0.0f ? -kTiny : kTiny;
}

// Bitwise-equal values only: the same lens gives the same mapped points.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// The last answer of Camera::main, good for the rest of its frame while no
// camera list changes and the camera is still an enabled main camera.
struct MainCameraCache {
    const Application* app = nullptr;
    int frame = -1;
    uint64_t generation = 0;
    Ref<Camera> camera;
};
// Starts with a null app, which cannot match the non-null one in Camera::main, so the first call
// searches.
MainCameraCache mainCache;

// The search itself, without the cache.
Camera* FindMain(Application* app) {
    // Scene order decides between several tagged cameras: the first scene that has one wins.
    for (Scene* scene : app->LoadedScenes())
        if (const RenderWorld* world = scene->GetSystem<RenderWorld>())
            if (Camera* c = world->FirstCameraTagged("MainCamera")) return c;
    // A camera kept across a scene load may have outlived the world it joined.
    if (Scene* kept = app->survivorScene())
        for (GameObject* root : kept->GetRootGameObjects())
            for (Camera* c : root->GetComponentsInChildren<Camera>()) {
                // This walk goes over the objects themselves, not a world's camera list, so active
                // state and tag are both tested here.
                if (!c->isActiveAndEnabled() || !c->gameObject()->CompareTag("MainCamera")) continue;
                kept->GetOrAddSystem<RenderWorld>().AddCamera(c);
                return c;
            }
    return nullptr;
}
} // namespace

Camera* Camera::main() {
    Application* app = Application::Current();
    if (!app) return nullptr;
    const int frame = Time::frameCount();
    const uint64_t generation = RenderWorld::CameraGeneration();
    // Matching keys are not enough: the camera's state is tested again, so one disabled or
    // retagged during this frame is not handed out.
    if (mainCache.app == app && mainCache.frame == frame && mainCache.generation == generation)
        if (Camera* c = mainCache.camera.get(); c && c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera"))
            return c;
    Camera* found = FindMain(app);
    // The search itself may join a kept camera to a world: key on the count after it.
    if (found) mainCache = {app, frame, RenderWorld::CameraGeneration(), Ref<Camera>(found)};
    // A null result is not cached, so a camera tagged later in the same frame can still be found.
    return found;
}

// Returns a new list of non-owning pointers, so enabling or disabling cameras while walking it
// does not change the list being walked. It is empty when no application is current.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Application* app = Application::Current();
    if (!app) return out;
    for (Scene* scene : app->LoadedScenes())
        if (const RenderWorld* world = scene->GetSystem<RenderWorld>())
            for (Camera* c : world->cameras()) out.push_back(c);
    return out;
}

void Camera::OnEnable() { RenderWorld::For(gameObject()).AddCamera(this); }

void Camera::OnDisable() {
    // The object may have moved scenes since it was enabled: look everywhere.
    if (Application* app = Application::Current())
        for (Scene* scene : app->LoadedScenes())
            if (RenderWorld* world = scene->GetSystem<RenderWorld>()) world->RemoveCamera(this);
}

int Camera::pixelWidth() const { return targetTexture_ ? targetTexture_->width : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture_ ? targetTexture_->height : Screen::height(); }
float Camera::aspect() const {
    // A height of 0 counts as 1 to avoid dividing by zero; 1920 by 1080 gives about 1.78.
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform* t = transform();
    // Scale is left at one so that a scaled object does not stretch the view. The Z flip makes the
    // camera look down negative Z, which ProjectionFor relies on.
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one) * Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f));
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

// Maps the near plane to depth -1 and the far plane to 1, so the two must differ. With n = 1 and f
// = 3, the orthographic terms are m22 = -1 and m23 = -2: z = -1 gives -1 and z = -3 gives 1.
Matrix4x4 Camera::ProjectionFor(float a) const {
    Matrix4x4 m;
    const float n = nearClipPlane_, f = farClipPlane_;
    if (orthographic_) {
        // The size is half the view's height: size 5 at aspect 2 spans 10 units to each side and 5
        // up and down.
        const float h = orthographicSize_, w = orthographicSize_ * a;
        m.m00 = 1.0f / w;
        m.m11 = 1.0f / h;
        m.m22 = -2.0f / (f - n);
        m.m23 = -(f + n) / (f - n);
        m.m33 = 1.0f;
    } else {
        // The field of view is the vertical angle, so only m00 is divided by the aspect. At 90
        // degrees t is 1.
        const float t = 1.0f / std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
        m.m00 = t / a;
        m.m11 = t;
        m.m22 = -(f + n) / (f - n);
        m.m23 = -2.0f * f * n / (f - n);
        // Makes w equal to the distance ahead, since z is negative in front of the camera;
        // dividing by w then gives the perspective.
        m.m32 = -1.0f;
    }
    return m;
}

// The reference points into the camera's own cache, so a later call may overwrite what it shows.
// The clip planes are not part of the key because ViewportOf does not use them.
const Camera::ViewTerms& Camera::CurrentViewTerms() const {
    const Transform* t = transform();
    const uint64_t placement = t->placementVersion();
    const int width = pixelWidth();
    const int height = pixelHeight();
    ViewTerms& v = viewTerms_;
    // Comparing bits lets a NaN lens match itself, where == would rebuild the terms on every call.
    if (v.valid && v.placement == placement && v.orthographic == orthographic_ &&
        SameBits(v.orthographicSize, orthographicSize_) && SameBits(v.fieldOfView, fieldOfView_) &&
        v.width == width && v.height == height)
        return v;
    const Quaternion rotation = t->rotation();
    v.placement = placement;
    v.position = t->position();
    v.right = rotation * Vector3::right;
    v.up = rotation * Vector3::up;
    v.forward = rotation * Vector3::forward;
    v.orthographic = orthographic_;
    v.orthographicSize = orthographicSize_;
    v.fieldOfView = fieldOfView_;
    v.tanHalf = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    v.width = width;
    v.height = height;
    v.aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    v.valid = true;
    return v;
}

Vector3 Camera::ViewportOf(const ViewTerms& v, const Vector3& p, float a) {
    const Vector3 rel = p - v.position;
    const float x = Vector3::Dot(rel, v.right);
    const float y = Vector3::Dot(rel, v.up);
    const float d = Vector3::Dot(rel, v.forward);
    if (v.orthographic) {
        const float h = v.orthographicSize;
        // With size 5 and aspect 2, a point 10 to the right lands at 0.5 + 10 / 20 = 1, the right
        // edge.
        return {0.5f + x / (2.0f * h * a), 0.5f + y / (2.0f * h), d};
    }
    const float sd = SafeDepth(d);
    // At 90 degrees, a point 5 up and 10 ahead gets y = 0.5 + 0.5 * 5 / 10 = 0.75. The true depth
    // d is returned, not the guarded one, so a negative z tells the caller that the point is
    // behind the camera.
    return {0.5f + 0.5f * x / (sd * v.tanHalf * a), 0.5f + 0.5f * y / (sd * v.tanHalf), d};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p, float a) const { return ViewportOf(CurrentViewTerms(), p, a); }

// The inverse of ViewportOf for the same aspect; v.z is the depth along forward, not the straight
// distance to the point.
Vector3 Camera::ViewportToWorldPoint(const Vector3& v, float a) const {
    const Transform* t = transform();
    const Quaternion q = t->rotation();
    float x, y;
    if (orthographic_) {
        const float h = orthographicSize_;
        x = (v.x - 0.5f) * 2.0f * h * a;
        y = (v.y - 0.5f) * 2.0f * h;
    } else {
        const float tanHalf = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
        // The offset grows with depth: at 90 degrees, y = 0.75 and z = 10 give 0.25 * 2 * 10 = 5.
        // At z = 0 every viewport point falls on the camera's position.
        x = (v.x - 0.5f) * 2.0f * v.z * tanHalf * a;
        y = (v.y - 0.5f) * 2.0f * v.z * tanHalf;
    }
    return t->position() + (q * Vector3::right) * x + (q * Vector3::up) * y + (q * Vector3::forward) * v.z;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    // Only x and y are scaled; z stays a depth in world units, so ScreenToWorldPoint can use it
    // unchanged.
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
    // Aspect and pixel size come from one set of terms, so both describe the same picture size.
    const ViewTerms& v = CurrentViewTerms();
    const Vector3 viewport = ViewportOf(v, p, v.aspect);
    return {viewport.x * static_cast<float>(v.width), viewport.y * static_cast<float>(v.height), viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

void Camera::Render() {
    // Without a target texture there is nothing to draw into, and the call does nothing.
    if (!targetTexture_) return;
    RenderPicture(*this, *targetTexture_);
}

} // namespace engine
