#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Picture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// A decoded PNG, read with picture coordinates (origin bottom-left).
struct Png {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, stbi_image_free};
    Color32 At(int x, int y) const {
        const unsigned char* p = data.get() + ((height - 1 - y) * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

Png Load(const std::string& path) {
    Png png;
    int channels = 0;
    png.data.reset(stbi_load(path.c_str(), &png.width, &png.height, &channels, 4));
    return png;
}

// A 10 x 10 unit view, 10 pixels a unit: world (x, y) is pixel ((x + 5) x 10, (y + 5) x 10).
class PictureTest : public ::testing::Test {
protected:
    Application app;
    Camera* cam = nullptr;

    void SetUp() override {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition(Vector3(0.0f, 0.0f, -10.0f));
        cam = go->AddComponent<Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(5.0f);
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetBackgroundColor(Color::black);
    }

    static SpriteRenderer* Square(const char* name, const Vector3& at, const Color& color, int order) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(Sprite::Create(name, 200.0f, 200.0f));  // 2 x 2 units at 100 pixels a unit
        r->SetColor(color);
        r->SetSortingOrder(order);
        return r;
    }

    void BuildRoom() {
        Square("red", Vector3(-2.5f, 2.5f, 0.0f), Color::red, 0);
        Square("green", Vector3(-1.5f, 2.5f, 0.0f), Color::green, 1);  // over the red one where they meet

        GameObject* crate = GameObject::Create("crate");  // a collider without a renderer
        crate->transform()->SetPosition(Vector3(2.5f, 2.5f, 0.0f));
        crate->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 2.0f, 1.0f));

        auto* line = GameObject::Create("beam")->AddComponent<LineRenderer>();
        line->SetPositions({Vector3(-4.0f, -3.0f, 0.0f), Vector3(4.0f, -3.0f, 0.0f)});
        line->SetStartWidth(0.4f);
        line->SetEndWidth(0.4f);
        line->SetStartColor(Color::blue);
        line->SetEndColor(Color::blue);

        GameObject* spark = GameObject::Create("spark");
        spark->transform()->SetPosition(Vector3(2.5f, -1.0f, 0.0f));
        auto* ps = spark->AddComponent<ParticleSystem>();
        ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->shape.enabled = false;
        ps->main.startSpeed = 0.0f;
        ps->main.startSize = 1.0f;
        ps->main.startColor = Color::yellow;
        ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
        ps->Emit(1);

        // A textured sprite: 2 x 2 texels, one unit each.
        auto tex = std::make_shared<Texture2D>(2, 2);
        tex->SetPixel(0, 0, Color::red);
        tex->SetPixel(1, 0, Color::green);
        tex->SetPixel(0, 1, Color::blue);
        tex->SetPixel(1, 1, Color::white);
        GameObject* tile = GameObject::Create("tile");
        tile->transform()->SetPosition(Vector3(-2.5f, -0.5f, 0.0f));
        tile->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(tex, Rect(0, 0, 2, 2), Vector2(0.5f, 0.5f), 1.0f));
    }
};

TEST_F(PictureTest, SavedPictureShowsTheRoomInSortingOrder) {
    BuildRoom();
    const std::string path = ::testing::TempDir() + "render_picture_test.png";
    std::remove(path.c_str());
    ASSERT_TRUE(SaveCameraPicture(Camera::main(), path, 100, 100));
    const Png png = Load(path);
    ASSERT_TRUE(png.data);
    ASSERT_EQ(png.width, 100);
    ASSERT_EQ(png.height, 100);

    EXPECT_EQ(png.At(5, 95), Color32(0, 0, 0, 255));        // background
    EXPECT_EQ(png.At(20, 75), Color32(255, 0, 0, 255));     // red square alone
    EXPECT_EQ(png.At(30, 75), Color32(0, 255, 0, 255));     // green drawn over red (higher order)
    EXPECT_EQ(png.At(50, 20), Color32(0, 0, 255, 255));     // the beam
    EXPECT_EQ(png.At(50, 24), Color32(0, 0, 0, 255));       // just above its 0.4 units
    EXPECT_EQ(png.At(75, 40), Color32(Color::yellow));      // the particle's disc
    EXPECT_EQ(png.At(75, 47), Color32(0, 0, 0, 255));       // beyond its half-unit radius
    EXPECT_EQ(png.At(20, 40), Color32(255, 0, 0, 255));     // texel (0, 0) of the tile
    EXPECT_EQ(png.At(30, 40), Color32(0, 255, 0, 255));     // texel (1, 0)
    EXPECT_EQ(png.At(30, 50), Color32(255, 255, 255, 255)); // texel (1, 1)
    const Color32 crate = png.At(75, 75);                   // the collider, filled in its layer's colour
    EXPECT_NE(crate, Color32(0, 0, 0, 255));
    EXPECT_EQ(png.At(75, 90), Color32(0, 0, 0, 255));       // above the crate
}

TEST_F(PictureTest, RenderIntoTargetTextureFreezesTheView) {
    BuildRoom();
    auto target = std::make_shared<RenderTexture>(50, 50);
    cam->SetTargetTexture(target);
    cam->Render();
    cam->SetTargetTexture(nullptr);
    ASSERT_TRUE(target->IsCreated());
    EXPECT_EQ(target->GetPixel32(10, 37), Color32(255, 0, 0, 255));  // half the scale of the saved picture
    EXPECT_EQ(target->GetPixel32(25, 10), Color32(0, 0, 255, 255));
    // Moving the room afterwards leaves the frozen picture as it was.
    GameObject::Find("red")->transform()->SetPosition(Vector3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(target->GetPixel32(10, 37), Color32(255, 0, 0, 255));
}

TEST_F(PictureTest, CullingMaskAndSkyBoxClear) {
    SpriteRenderer* red = Square("red", Vector3::zero, Color::red, 0);
    red->gameObject()->layer = 5;
    cam->SetCullingMask(~(1 << 5));
    cam->SetClearFlags(CameraClearFlags::Skybox);
    RenderTexture target(10, 10);
    RenderPicture(*cam, target);
    EXPECT_NE(target.GetPixel32(5, 5), Color32(255, 0, 0, 255));
    EXPECT_EQ(target.GetPixel32(5, 5), target.GetPixel32(0, 0));  // only the sky
    cam->SetCullingMask(-1);
    RenderPicture(*cam, target);
    EXPECT_EQ(target.GetPixel32(5, 5), Color32(255, 0, 0, 255));
}

// The picture finds what it draws as it stands when it is taken: which
// colliders a renderer covers, which particle systems draw themselves,
// what sleeps, and the hierarchy's order for equal sorting.
TEST_F(PictureTest, EachPictureDrawsWhatTheObjectsHoldNow) {
    const Color32 black(0, 0, 0, 255);
    const Color32 red(255, 0, 0, 255);
    const Color32 green(0, 255, 0, 255);
    RenderTexture target(10, 10);
    const auto centre = [&] {
        RenderPicture(*cam, target);
        return target.GetPixel32(5, 5);
    };

    // A collider drawn by its object's renderer shows the renderer; with the renderer off, the collider.
    SpriteRenderer* covered = Square("covered", Vector3::zero, Color::red, 0);
    covered->gameObject()->AddComponent<BoxCollider>()->SetSize(Vector3(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(centre(), red);
    covered->SetEnabled(false);
    const Color32 shape = centre();
    EXPECT_NE(shape, black) << "the collider stands in";
    EXPECT_NE(shape, red);
    covered->SetEnabled(true);
    EXPECT_EQ(centre(), red);
    DestroyImmediate(covered->gameObject());
    EXPECT_EQ(centre(), black);

    // Particles with a renderer of their own are that renderer's to draw (here switched off).
    GameObject* spark = GameObject::Create("spark");
    auto* ps = spark->AddComponent<ParticleSystem>();
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->shape.enabled = false;
    ps->main.startSpeed = 0.0f;
    ps->main.startSize = 2.0f;
    ps->main.startColor = Color::green;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->Emit(1);
    EXPECT_EQ(centre(), green);
    auto* own = spark->AddComponent<ParticleSystemRenderer>();
    own->SetEnabled(false);
    EXPECT_EQ(centre(), black);
    DestroyImmediate(own);
    EXPECT_EQ(centre(), green);
    DestroyImmediate(spark);

    // Under a sleeping parent nothing draws; equal sorting goes to the later
    // object of the hierarchy, a child before the next root.
    GameObject* parent = GameObject::Create("parent");
    SpriteRenderer* next = Square("next", Vector3::zero, Color::green, 0);
    SpriteRenderer* child = Square("child", Vector3::zero, Color::red, 0);
    child->transform()->SetParent(parent->transform(), true);
    EXPECT_EQ(centre(), green) << "the child comes before the later root";
    next->gameObject()->SetActive(false);
    EXPECT_EQ(centre(), red);
    parent->SetActive(false);
    EXPECT_EQ(centre(), black);
}

TEST_F(PictureTest, BadRequestsWriteNothingAndSayWhy) {
    LogCapture capture;
    const std::string path = ::testing::TempDir() + "render_picture_bad.png";
    std::remove(path.c_str());
    EXPECT_FALSE(SaveCameraPicture(nullptr, path, 10, 10));
    EXPECT_FALSE(SaveCameraPicture(cam, path, 0, 10));
    EXPECT_FALSE(SaveCameraPicture(cam, "/nonexistent-folder/picture.png", 10, 10));
    EXPECT_EQ(capture.Count(LogLevel::Error), 3);
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

TEST(Canvas2D, ShapesCoverPixelCentresAndBlendByAlpha) {
    RenderTexture target(8, 8);
    Canvas2D canvas(target);
    canvas.Clear(Color::black);
    canvas.FillRect(Rect(2.0f, 2.0f, 3.0f, 3.0f), Color::white);
    EXPECT_EQ(canvas.GetPixel(2, 2), Color32(255, 255, 255, 255));
    EXPECT_EQ(canvas.GetPixel(4, 4), Color32(255, 255, 255, 255));
    EXPECT_EQ(canvas.GetPixel(5, 5), Color32(0, 0, 0, 255));
    canvas.FillRect(Rect(0.0f, 0.0f, 8.0f, 8.0f), Color(1.0f, 0.0f, 0.0f, 0.5f));
    const Color32 half = canvas.GetPixel(0, 0);
    EXPECT_NEAR(half.r, 128, 1);
    EXPECT_EQ(half.g, 0);
    canvas.SetClip(Rect(0.0f, 0.0f, 4.0f, 8.0f));
    canvas.FillDisc(Vector2(4.0f, 4.0f), 3.0f, Color::green);
    EXPECT_EQ(canvas.GetPixel(3, 4), Color32(0, 255, 0, 255));
    EXPECT_NE(canvas.GetPixel(4, 4), Color32(0, 255, 0, 255));  // clipped
}

} // namespace
