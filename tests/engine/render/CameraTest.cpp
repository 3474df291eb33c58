/*
 * Checks how a camera maps points between world, viewport and screen, and how the main camera is
 * looked up. The fixture owns an Application and builds cameras with a known lens, so expected
 * pixels can be worked out by hand from a 1080 x 1920 screen. Mapped points carry their depth in
 * front of the camera in z, which is what lets them be mapped back to the world. Screen size is
 * shared state and is set again before each test. Scene loads and Destroy are followed by a frame
 * before their effect is checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    // Being a member, it is constructed before SetUp runs and destroyed after the test body, so an
    // application exists whenever a test creates game objects.
    Application app;
    void SetUp() override { Screen::SetResolution(1080, 1920); }

    // Both lens values are set whatever the projection, so a test can switch projection later and
    // still know the lens: a half height of 5 world units when orthographic, 60 degrees from
    // bottom to top when perspective.
    static Camera* MakeCamera(const char* name, bool ortho, const Vector3& at, const Vector3& euler = Vector3::zero) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        auto* cam = go->AddComponent<Camera>();
        cam->SetOrthographic(ortho);
        cam->SetOrthographicSize(5.0f);
        cam->SetFieldOfView(60.0f);
        return cam;
    }
};

TEST_F(CameraTest, OrthographicWorldToScreenMapsTheViewOntoThePortraitScreen) {
    Camera* cam = MakeCamera("cam", true, Vector3(0.0f, 0.0f, -10.0f));
    // The camera stands at z = -10 looking along +Z, so the origin has depth 0 - (-10) = 10 and
    // lands mid-screen at 1080 / 2, 1920 / 2.
    EXPECT_EQ(cam->WorldToScreenPoint(Vector3::zero), Vector3(540.0f, 960.0f, 10.0f));
    // Screen y grows upwards: y = 5 is the full half height, so the point lies on the top edge, at
    // 1920.
    EXPECT_EQ(cam->WorldToScreenPoint(Vector3(0.0f, 5.0f, 0.0f)), Vector3(540.0f, 1920.0f, 10.0f));
    // Half the width of a 9:16 view is 5 x 1080/1920 world units.
    EXPECT_EQ(cam->WorldToScreenPoint(Vector3(-2.8125f, -5.0f, 2.0f)), Vector3(0.0f, 0.0f, 12.0f));
    // Half of the half height is a quarter of the view: 0.5 + 0.5 x 2.5 / 5 = 0.75.
    EXPECT_EQ(cam->WorldToViewportPoint(Vector3(0.0f, 2.5f, 0.0f)), Vector3(0.5f, 0.75f, 10.0f));
}

TEST_F(CameraTest, ScreenAndWorldRoundTripForEveryKindOfCamera) {
    struct Case {
        const char* name;
        bool ortho;
        Vector3 at, euler;
    };
    const Case cameras[] = {
        {"ortho", true, {0.0f, 0.0f, -10.0f}, {}},
        {"ortho turned", true, {3.0f, -2.0f, -10.0f}, {0.0f, 0.0f, 30.0f}},
        {"perspective", false, {0.0f, 0.0f, -10.0f}, {}},
        {"perspective tilted", false, {1.0f, 8.0f, -6.0f}, {45.0f, 10.0f, 0.0f}},
    };
    const Vector3 points[] = {{0.0f, 0.0f, 0.0f}, {1.5f, -2.0f, 0.0f}, {-3.0f, 4.0f, 2.5f}};
    for (const Case& c : cameras) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera(c.name, c.ortho, c.at, c.euler);
        for (const Vector3& p : points) {
            const Vector3 screen = cam->WorldToScreenPoint(p);
            // All the points must lie in front of the camera: a perspective mapping divides by
            // depth, so the way back works only from a usable depth.
            EXPECT_GT(screen.z, 0.0f);
            const Vector3 back = cam->ScreenToWorldPoint(screen);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            EXPECT_NEAR(back.z, p.z, 1e-3f);
            // The same trip in viewport units, which leaves the pixel size out; an error here but
            // not above would point at the viewport pair.
            const Vector3 viaViewport = cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p));
            EXPECT_NEAR((viaViewport - p).magnitude(), 0.0f, 1e-3f);
        }
        // The other way: a screen point at a depth lands back on itself.
        const Vector3 s(200.0f, 1500.0f, 7.0f);
        const Vector3 again = cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s));
        // The tolerance is in pixels here. For the orthographic cameras a world unit is 1920 / 10
        // = 192 pixels, so 0.05 pixels is about 0.0003 units.
        EXPECT_NEAR(again.x, s.x, 0.05f);
        EXPECT_NEAR(again.y, s.y, 0.05f);
        EXPECT_NEAR(again.z, s.z, 1e-3f);
        // Removed at once so that cameras do not pile up from one case to the next.
        DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, PerspectiveProjectionShrinksWithDistance) {
    Camera* cam = MakeCamera("cam", false, Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(cam->WorldToScreenPoint(Vector3::zero), Vector3(540.0f, 960.0f, 10.0f));
    // tan(30 deg) x 10 is the half height at depth 10.
    const float halfHeight = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    // At depth 10 the half height is 10 x 0.577 = 5.77, so this point sits on the top edge.
    EXPECT_NEAR(cam->WorldToScreenPoint(Vector3(0.0f, halfHeight, 0.0f)).y, 1920.0f, 0.05f);
    // The same height at depth 20 fills half of a half height that has doubled to 11.55: (0.5 +
    // 0.25) x 1920 = 1440.
    EXPECT_NEAR(cam->WorldToScreenPoint(Vector3(0.0f, halfHeight, 10.0f)).y, 1440.0f, 0.05f);
}

TEST_F(CameraTest, TargetTextureSetsThePixelSize) {
    Camera* cam = MakeCamera("cam", true, Vector3(0.0f, 0.0f, -10.0f));
    cam->SetTargetTexture(std::make_shared<RenderTexture>(200, 100));
    EXPECT_EQ(cam->pixelWidth(), 200);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    // With an aspect of 2 the half width is 5 x 2 = 10, so (10, 5) is the top right corner of the
    // 200 x 100 texture.
    EXPECT_EQ(cam->WorldToScreenPoint(Vector3(10.0f, 5.0f, 0.0f)), Vector3(200.0f, 100.0f, 10.0f));
    // Without a target texture the camera takes its size from the screen again.
    cam->SetTargetTexture(nullptr);
    EXPECT_EQ(cam->pixelWidth(), 1080);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera("untagged", true, Vector3::zero);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera("first", true, Vector3::zero);
    first->gameObject()->tag = "MainCamera";
    Camera* second = MakeCamera("second", true, Vector3::zero);
    second->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), first);
    // Within one frame: a tag taken off the answered camera is seen at once.
    first->gameObject()->tag = "Untagged";
    EXPECT_EQ(Camera::main(), second);
    first->gameObject()->tag = "MainCamera";
    // The renewed tag is checked only after a frame; unlike losing the tag, gaining it is not
    // expected to show within the same frame.
    app.Frame();
    EXPECT_EQ(Camera::main(), first) << "tagged again: first in order from the next frame";
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject()->SetActive(false);
    // Both tagged cameras are out now, one by its disabled component and one by its inactive
    // object, and the untagged one does not stand in for them.
    EXPECT_EQ(Camera::main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
    Destroy(first->gameObject());
    // Destroy is deferred, so a frame has to run before the camera is gone.
    app.Frame();
    EXPECT_EQ(Camera::main(), nullptr);
    // The second camera still exists but its object is inactive, so the list leaves it out.
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{untagged});
}

// The camera rig and a looping effect kept across scene loads go on working in the next scene.
TEST_F(CameraTest, CameraAndParticlesKeptAcrossASceneLoadGoOn) {
    // The builders are empty, so whatever is found after a load was carried over and not made by
    // the scene.
    SceneManager::Register(90, "RenderKeepA", [](Scene&) {});
    SceneManager::Register(91, "RenderKeepB", [](Scene&) {});
    SceneManager::LoadScene(90);
    app.Frame();
    Camera* cam = MakeCamera("rig", true, Vector3::zero);
    cam->gameObject()->tag = "MainCamera";
    // The effect hangs below the camera, so keeping the camera's object keeps it too. Nothing here
    // calls Play: the system has to start by itself.
    auto* ps = GameObject::Create("sparkles", cam->transform())->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 60.0f;
    DontDestroyOnLoad(cam->gameObject());
    SceneManager::LoadScene(91);
    app.Frame();  // the load happens at the end of this frame
    ASSERT_EQ(SceneManager::GetActiveScene()->buildIndex(), 91);
    EXPECT_EQ(Camera::main(), cam);
    const int before = ps->particleCount();
    app.RunFrames(30);
    EXPECT_GT(ps->particleCount(), before);
    // A second load shows that the objects are kept for more than one scene change.
    SceneManager::LoadScene(90);
    app.Frame();
    EXPECT_EQ(Camera::main(), cam);
    const int again = ps->particleCount();
    app.RunFrames(30);
    EXPECT_GT(ps->particleCount(), again);
}

// The projection matrix agrees with the viewport mapping for a portrait view.
TEST_F(CameraTest, TheProjectionScalesBothAxesAsTheViewportDoes) {
    for (const bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* cam = MakeCamera("cam", ortho, Vector3(0.0f, 0.0f, -10.0f));
        const Matrix4x4 m = cam->projectionMatrix();
        const Vector3 p(1.5f, -2.0f, 0.0f);
        const Vector3 v = cam->WorldToViewportPoint(p);
        // Orthographic example for y: m11 is 1 / 5, so 0.5 + 0.5 x 0.2 x -2 = 0.3. In perspective
        // m11 is 1 / tan(30 deg) = 1.732 and w is 10, which gives 0.327. The camera is not turned
        // or shifted sideways, so world x and y serve as view x and y.
        const float w = ortho ? 1.0f : v.z;  // the perspective divide by depth
        EXPECT_NEAR(0.5f + 0.5f * m.m00 * p.x / w, v.x, 1e-4f);
        EXPECT_NEAR(0.5f + 0.5f * m.m11 * p.y / w, v.y, 1e-4f);
    }
}

// A camera that has mapped points before maps each point after a change of
// its placement (its own or a parent's), lens or picture size exactly as a
// camera that is set up the same way and never mapped before.
TEST_F(CameraTest, MappingAfterAChangeIsThatOfACameraMadeThatWay) {
    struct Case {
        const char* what;
        bool ortho;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*change)(Camera*);
    };
    const Case cases[] = {
        {"moved", false, [](Camera* c) { c->transform()->SetPosition(Vector3(2.0f, -1.0f, -9.0f)); }},
        {"turned", true, [](Camera* c) { c->transform()->SetEulerAngles(Vector3(0.0f, 0.0f, 20.0f)); }},
        {"its parent moved", false, [](Camera* c) { c->transform()->parent()->SetPosition(Vector3(1.0f, 3.0f, 0.0f)); }},
        {"field of view", false, [](Camera* c) { c->SetFieldOfView(40.0f); }},
        {"made perspective", true, [](Camera* c) { c->SetOrthographic(false); }},
        {"orthographic size", true, [](Camera* c) { c->SetOrthographicSize(8.0f); }},
        {"screen resolution", false, [](Camera*) { Screen::SetResolution(720, 1280); }},
        {"target texture", true, [](Camera* c) { c->SetTargetTexture(std::make_shared<RenderTexture>(300, 200)); }},
    };
    const Vector3 points[] = {{0.0f, 0.0f, 0.0f}, {1.5f, -2.0f, 0.5f}, {-3.0f, 4.0f, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen resolution case changes shared state, so each case starts from the same size
        // again.
        Screen::SetResolution(1080, 1920);
        // Under a parent, so that an ancestor's move is one of the changes.
        const auto make = [&c](const char* name) {
            Camera* cam = MakeCamera(name, c.ortho, Vector3(0.0f, 0.0f, -10.0f));
            // Each camera gets a rig of its own, so moving the parent of one leaves the other
            // alone.
            cam->transform()->SetParent(GameObject::Create("rig")->transform(), false);
            return cam;
        };
        Camera* used = make("used");
        // This mapping gives the camera the chance to keep values from before the change; without
        // it both cameras would be equally new and stale values could not show.
        const Vector3 before = used->WorldToScreenPoint(points[1]);
        c.change(used);
        Camera* fresh = make("fresh");
        c.change(fresh);
        const Vector3 after = fresh->WorldToScreenPoint(points[1]);
        // Guards against an empty comparison. The point is off centre on purpose: the origin stays
        // in the middle when the lens changes or the camera turns about its view axis.
        EXPECT_FALSE(before.x == after.x && before.y == after.y) << "the change moves the mapped point";
        for (const Vector3& p : points) {
            const Vector3 a = used->WorldToScreenPoint(p), b = fresh->WorldToScreenPoint(p);
            // Exact equality, with no tolerance: the same settings have to lead through the same
            // arithmetic, whatever was mapped before.
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
            EXPECT_EQ(a.z, b.z);
            const Vector3 va = used->WorldToViewportPoint(p), vb = fresh->WorldToViewportPoint(p);
            EXPECT_EQ(va.x, vb.x);
            EXPECT_EQ(va.y, vb.y);
        }
        // Destroying the rig takes the camera below it along.
        DestroyImmediate(used->transform()->parent()->gameObject());
        DestroyImmediate(fresh->transform()->parent()->gameObject());
    }
}

} // namespace
