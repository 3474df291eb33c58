// The small components a scene object may carry, over real frames.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Light.h"
#include "game/common/Knight.h"
#include "game/common/LightFlicker.h"
#include "game/common/Mover.h"
#include "game/common/Projectile.h"
#include "game/common/TargetFollow.h"

namespace game {
namespace {

// Each test gets a fresh Application, built before its body creates any objects and then drives
// frames by hand.
class SceneComponentsTest : public ::testing::Test {
protected:
    // The input feed is reached through static calls and not through the application, so it is
    // reset here to keep a key from carrying over into the next test.
    void TearDown() override { engine::InputFeed::Reset(); }
    engine::Application app;
};

TEST_F(SceneComponentsTest, AMoverBobsBetweenItsTwoHeights) {
    engine::GameObject* object = engine::GameObject::Create("Bob");
    object->transform()->SetPosition({0, 5, 0});
    auto* mover = object->AddComponent<Mover>();
    mover->speed = 10.0f;
    // Waits for the first movement instead of counting frames, so the test does not depend on
    // which frame makes the first step.
    ASSERT_TRUE(app.RunUntil([&] { return object->transform()->position().y != 5.0f; }, 10));
    EXPECT_GT(object->transform()->position().y, 5.0f) << "the first step still goes up";
    EXPECT_EQ(mover->MovingDirection, engine::Vector3(0, -1, 0)) << "then it turns down";
    // The direction flips at the end of a stroke, so the height at that moment shows how far it
    // went: below 0.5 at the bottom, above 3 at the top.
    ASSERT_TRUE(app.RunUntil([&] { return mover->MovingDirection.y > 0.0f; }, 300));
    EXPECT_LT(object->transform()->position().y, 0.5f);
    ASSERT_TRUE(app.RunUntil([&] { return mover->MovingDirection.y < 0.0f; }, 300));
    EXPECT_GT(object->transform()->position().y, 3.0f);
}

TEST_F(SceneComponentsTest, AKnightKeepsToItsThreeLanes) {
    engine::GameObject* object = engine::GameObject::Create("Knight");
    auto* knight = object->AddComponent<Knight>();
    knight->moveDistance = 2.0f;
    app.Frame();
    ASSERT_EQ(knight->currentLane, 2);
    ASSERT_EQ(knight->currentColumn, 1);
    // Lanes run from 1 to 3 and set z as (lane - 2) x 2; a column further on moves x by -2. The
    // repeated right and left presses at the outer lanes check that the knight stays where it is.
    const struct {
        engine::KeyCode key;
        int lane, column;
        float x, z;
    } steps[] = {
        {engine::KeyCode::RightArrow, 3, 1, 0, 2},  {engine::KeyCode::RightArrow, 3, 1, 0, 2},
        {engine::KeyCode::LeftArrow, 2, 1, 0, 0},   {engine::KeyCode::LeftArrow, 1, 1, 0, -2},
        {engine::KeyCode::LeftArrow, 1, 1, 0, -2},  {engine::KeyCode::UpArrow, 1, 2, -2, -2},
    };
    for (const auto& s : steps) {
        engine::InputFeed::PressKey(s.key);
        app.Frame();
        // The key is released for a whole frame, so that the next press of the same key counts as
        // a new one.
        engine::InputFeed::ReleaseKey(s.key);
        app.Frame();
        EXPECT_EQ(knight->currentLane, s.lane);
        EXPECT_EQ(knight->currentColumn, s.column);
        EXPECT_FLOAT_EQ(object->transform()->position().x, s.x);
        EXPECT_FLOAT_EQ(object->transform()->position().z, s.z);
    }
}

TEST_F(SceneComponentsTest, ATargetFollowFollowsOnlyAlongX) {
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({10, 7, 3});
    engine::GameObject* object = engine::GameObject::Create("Follower");
    object->transform()->SetPosition({0, 1, 2});
    auto* follow = object->AddComponent<TargetFollow>();
    follow->targetToFollow = target->transform();
    // A short run catches the follower on its way, while the longer one below lets it settle near
    // x = 10. The target's y of 7 and z of 3 must not be taken over.
    app.RunFor(0.1f);
    const engine::Vector3 at = object->transform()->position();
    EXPECT_GT(at.x, 0.0f);
    EXPECT_LT(at.x, 10.0f) << "damped, not at once";
    EXPECT_FLOAT_EQ(at.y, 1.0f);
    EXPECT_FLOAT_EQ(at.z, 2.0f);
    app.RunFor(2.0f);
    EXPECT_NEAR(object->transform()->position().x, 10.0f, 0.05f);
}

TEST_F(SceneComponentsTest, ALightFlickersBetweenItsIntensities) {
    // A fixed seed makes the flicker repeat from run to run.
    engine::Random::InitState(3);
    engine::GameObject* object = engine::GameObject::Create("Lamp");
    auto* light = object->AddComponent<engine::Light>();
    auto* flicker = object->AddComponent<LightFlicker>();
    object->AddComponent<Projectile>();  // a marker beside it changes nothing
    // Each starts at the far end, so the first frame replaces both for an intensity between 0 and
    // 1. A brighter light would leave low stuck at 1.
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 120; ++i) {
        app.Frame();
        low = std::min(low, light->intensity());
        high = std::max(high, light->intensity());
    }
    EXPECT_GE(flicker->random, 0.0f);
    EXPECT_LE(flicker->random, 65535.0f);
    EXPECT_GE(low, flicker->minIntensity);
    EXPECT_LE(high, flicker->maxIntensity);
    // A light that held one intensity would end with low equal to high, so the strict comparison
    // proves that it moved.
    EXPECT_LT(low, high) << "it changes over time";
}

} // namespace
} // namespace game
