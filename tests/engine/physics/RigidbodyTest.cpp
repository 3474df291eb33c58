/*
 * Puts bodies into a small physics world, steps it, and compares their velocity and pose with
 * values worked out by hand. A test builds objects and colliders with the fixture's helpers,
 * changes the body, then calls Step, since forces and moved transforms are picked up by the next
 * step, whereas a position set on the body shows at once. Many of the expected numbers rest on a
 * fixed step of 0.02 s.
 */
#include "engine/core/SceneManager.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

using PhysicsBody = PhysicsFixture;

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // mass 2, push of 10 along x, one step of 0.02 s
};

TEST_F(PhysicsBody, EachForceModeChangesTheVelocityAsItSays) {
    // Force and Impulse divide by the mass, Force and Acceleration multiply by the step, and
    // VelocityChange does neither: the speeds are 0.1, 0.2, 5 and 10.
    const ForceCase cases[] = {
        {"Force", ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {"Acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
        {"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
        {"VelocityChange", ForceMode::VelocityChange, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = Make(c.name, {0, 0, 0});
        Sphere(go, 0.5f);
        Rigidbody* rb = Body(go, 2.0f);
        Step();  // the body joins the world
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);  // pending until the step
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-5f);
        // The new speed already moves the body in the step that applied the push: an impulse gives
        // 5 x 0.02 = 0.1 here and 0.2 after the coasting step.
        EXPECT_NEAR(go->transform()->position().x, c.expectedSpeed * 0.02f, 1e-5f);
        // The push was used up: the next step coasts at the same speed.
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-5f);
        EXPECT_NEAR(go->transform()->position().x, c.expectedSpeed * 0.04f, 1e-5f);
        // The next case also starts at the origin, so a body left here would overlap it and the
        // contact would spoil the speeds.
        DestroyImmediate(go);
    }
}

TEST_F(PhysicsBody, DragSlowsByDragTimesStepAndGravityIsOffUnlessAsked) {
    GameObject* go = Make("body", {0, 0, 0});
    Sphere(go, 0.5f);
    Rigidbody* rb = Body(go);
    rb->SetConstraints(RigidbodyConstraints::None);
    rb->SetDrag(10.0f);
    rb->SetVelocity({10, 0, 0});
    Step();
    EXPECT_NEAR(rb->velocity().x, 8.0f, 1e-4f);  // 10 x (1 - 10 x 0.02)
    EXPECT_FLOAT_EQ(rb->velocity().y, 0.0f);
    // Left at 10, the drag could take a fifth off the speed gained from gravity, and gravity x
    // 0.02 would no longer be the answer.
    rb->SetDrag(0.0f);
    rb->SetUseGravity(true);
    Step();
    EXPECT_NEAR(rb->velocity().y, Physics::gravity().y * 0.02f, 1e-5f);
}

TEST_F(PhysicsBody, FrozenAxesStayExactlyWhereTheyWere) {
    // These coordinates are sums of powers of two, which a float holds exactly, so the frozen ones
    // can be compared without a tolerance; being non-zero, they also show up a reset to the
    // origin.
    GameObject* go = Make("body", {1.25f, 2.5f, 3.75f});
    Sphere(go, 0.5f);
    Rigidbody* rb = Body(go);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                       RigidbodyConstraints::FreezeRotation);
    // A wall struck off-centre would spin an unfrozen body.
    GameObject* wall = Make("wall", {1.25f, 4.0f, 3.75f});
    // The tilt gives the wall's lower face a normal with an x part, so the hit pushes along a
    // frozen axis too.
    wall->transform()->SetEulerAngles({0, 0, 30});
    Box(wall, {4, 1, 4});
    Step();
    rb->AddForce({5, 40, 7}, ForceMode::VelocityChange);
    rb->AddTorque({0, 0, 50}, ForceMode::VelocityChange);
    // Unhindered, 20 steps at a speed of 40 would climb 40 x 0.02 x 20 = 16, far past the wall at
    // 4.
    Step(20);
    const Vector3 p = go->transform()->position();
    EXPECT_EQ(p.x, 1.25f);
    EXPECT_EQ(p.z, 3.75f);
    EXPECT_LT(p.y, 4.0f);  // stopped by the wall, not through it
    EXPECT_EQ(go->transform()->rotation(), Quaternion::identity);
    EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(rb->velocity().z, 0.0f);
    EXPECT_EQ(static_cast<int>(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ), 120);
}

TEST_F(PhysicsBody, KinematicBodyReachesItsMovePositionInOneStepAndPushes) {
    GameObject* mover = Make("mover", {0, 0, 0});
    Box(mover, {1, 1, 1});
    Rigidbody* k = mover->AddComponent<Rigidbody>();
    k->SetIsKinematic(true);
    GameObject* ball = Make("ball", {1.2f, 0, 0});
    Sphere(ball, 0.5f);
    Rigidbody* rb = Body(ball);
    Step();
    // The ball's near side is at 0.7 and the box's face at 0.5, so this move carries the face to
    // 0.9 and into the ball.
    k->MovePosition({0.4f, 0, 0});
    k->MoveRotation(Quaternion::Euler(0, 0, 10));
    Step();
    EXPECT_EQ(mover->transform()->position(), Vector3(0.4f, 0, 0));
    EXPECT_EQ(mover->transform()->rotation(), Quaternion::Euler(0, 0, 10));
    k->MovePosition({0.8f, 0, 0});
    // Just the first of these steps has a target to reach; in the second the box must rest at 0.8
    // instead of coasting on.
    Step(2);
    EXPECT_GT(rb->velocity().x, 0.0f);  // pushed along by the kinematic box
    EXPECT_EQ(mover->transform()->position(), Vector3(0.8f, 0, 0));
    // A force on a kinematic body does nothing.
    k->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    Step();
    EXPECT_EQ(mover->transform()->position(), Vector3(0.8f, 0, 0));
}

TEST_F(PhysicsBody, MovedTransformTeleportsTheBodyAndBodyPoseIsWrittenBack) {
    GameObject* go = Make("body", {0, 0, 0});
    Sphere(go, 0.5f);
    Rigidbody* rb = Body(go);
    rb->SetVelocity({1, 0, 0});
    Step();
    go->transform()->SetPosition({10, 10, 0});
    Step();
    // The step takes over the moved pose and keeps the velocity: 10 + 1 x 0.02.
    EXPECT_NEAR(go->transform()->position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 10.0f, 1e-5f);
    rb->SetPosition({-5, 0, 0});
    // No step lies between, so the body's setter has to write the transform itself.
    EXPECT_EQ(go->transform()->position(), Vector3(-5, 0, 0));
    EXPECT_EQ(rb->position(), Vector3(-5, 0, 0));
}

TEST_F(PhysicsBody, SleepStopsTheBodyUntilWokenOrPushed) {
    GameObject* go = Make("body", {0, 0, 0});
    Sphere(go, 0.5f);
    Rigidbody* rb = Body(go);
    rb->SetVelocity({3, 0, 0});
    Step();
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    const Vector3 at = go->transform()->position();
    // Awake, the body would drift 3 x 0.02 x 3 = 0.18 in these steps.
    Step(3);
    EXPECT_EQ(go->transform()->position(), at);
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->Sleep();
    rb->AddForce({0, 2, 0}, ForceMode::VelocityChange);
    Step();
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_NEAR(rb->velocity().y, 2.0f, 1e-5f);
}

TEST_F(PhysicsBody, TimeScaleZeroStopsTheWorld) {
    GameObject* go = Make("body", {0, 0, 0});
    Sphere(go, 0.5f);
    Rigidbody* rb = Body(go);
    rb->SetVelocity({1, 0, 0});
    Step();
    const long long steps = world().stepCount();
    const Vector3 at = go->transform()->position();
    Time::SetTimeScale(0.0f);
    app.RunFrames(30);
    EXPECT_EQ(world().stepCount(), steps);
    EXPECT_EQ(go->transform()->position(), at);
    Time::SetTimeScale(1.0f);
    Step();
    // Exactly one step: the 30 stopped frames must not leave time behind to be caught up.
    EXPECT_EQ(world().stepCount(), steps + 1);
    EXPECT_GT(go->transform()->position().x, at.x);
}

TEST_F(PhysicsBody, ChildCollidersFormOneCompoundWithTheBody) {
    GameObject* go = Make("body", {0, 0, 0});
    Rigidbody* rb = Body(go);
    GameObject* left = GameObject::Create("left", go->transform());
    left->transform()->SetLocalPosition({-2, 0, 0});
    SphereCollider* l = Sphere(left, 0.5f);
    GameObject* right = GameObject::Create("right", go->transform());
    right->transform()->SetLocalPosition({2, 0, 0});
    SphereCollider* r = Sphere(right, 0.5f);
    Step();
    EXPECT_EQ(l->attachedRigidbody(), rb);
    EXPECT_EQ(r->attachedRigidbody(), rb);
    EXPECT_EQ(world().bodyCount(), 1);
    // The compound's parts are where their objects are.
    EXPECT_NEAR(r->bounds().center.x, 2.0f, 1e-4f);
    rb->SetVelocity({0, 5, 0});
    Step();
    EXPECT_NEAR(right->transform()->position().y, 0.1f, 1e-4f);
    EXPECT_NEAR(r->bounds().center.y, 0.1f, 1e-4f);
    // Without the body they stay behind as static colliders.
    DestroyImmediate(rb);
    // Checked without a step, so the collider has to be let go during the destruction itself.
    EXPECT_EQ(l->attachedRigidbody(), nullptr);
}

// The player's object survives scene loads; its body joins the new room's world.
TEST_F(PhysicsBody, ABodyKeptAcrossSceneLoadsJoinsTheNewScenesWorld) {
    constexpr int kScene = 9301;
    SceneManager::Register(kScene, "PhysicsNextRoom", [](Scene&) {
        GameObject* wall = GameObject::Create("newWall");
        wall->transform()->SetPosition({2, 0, 0});
        wall->AddComponent<BoxCollider>()->SetSize({1, 4, 1});
    });
    GameObject* player = Make("player", {0, 0, 0});
    Sphere(player, 0.5f);
    Rigidbody* rb = Body(player);
    auto* ears = player->AddComponent<Recorder>();
    DontDestroyOnLoad(player);
    Box(Make("oldWall", {-2, 0, 0}), {1, 4, 1});
    Step();
    SceneManager::LoadScene(kScene);
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "PhysicsNextRoom");
    rb->SetVelocity({5, 0, 0});
    // The sphere touches the wall's face at 1.5 when its centre is at 1.0, after about 10 steps of
    // 0.1; the remaining steps show that lasting contact adds no second enter event.
    Step(20);
    ASSERT_EQ(ears->Count("OnCollisionEnter"), 1);
    EXPECT_EQ(ears->heard.front().other, "newWall");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({player->transform()->position().x, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_FALSE(Physics::CheckSphere({-2, 0, 0}, 0.1f));  // the old room is gone
}

} // namespace
} // namespace physics_test
