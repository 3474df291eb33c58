// The world reads only the colliders whose placement changed: every change
// of a collider's transform or of an ancestor (however deep), and every new
// layer, shows in the queries after the next step; colliders left alone stay
// where they are.
#include <functional>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

using PhysicsSync = PhysicsFixture;

bool Found(const Vector3& at, int mask = Physics::AllLayers) {
    return Physics::CheckSphere(at, 0.1f, mask, QueryTriggerInteraction::Collide);
}

TEST_F(PhysicsSync, AStaticColliderFollowsEveryChangeAboveIt) {
    // A post five levels down, and a resting neighbour that must stay put.
    GameObject* top = Make("top", {0, 0, 0});
    Transform* parent = top->transform();
    for (int i = 0; i < 4; ++i) parent = GameObject::Create("level", parent)->transform();
    GameObject* post = GameObject::Create("post", parent);
    Box(post, {1, 1, 1});
    Box(Make("neighbour", {-50, 0, 0}), {1, 1, 1});
    GameObject* other = Make("other", {100, 0, 0});
    Step();
    ASSERT_TRUE(Found({0, 0, 0}));

    struct Case {
        const char* what;
        std::function<void()> change;
        Vector3 now;
        bool leaves = true;  // the old place is empty afterwards
    };
    Transform* middle = top->transform()->GetChild(0)->GetChild(0);
    const std::vector<Case> cases = {
        {"top moved", [&] { top->transform()->SetPosition({10, 0, 0}); }, {10, 0, 0}},
        {"a middle level moved", [&] { middle->SetLocalPosition({0, 5, 0}); }, {10, 5, 0}},
        {"top turned", [&] { top->transform()->SetRotation(Quaternion::Euler(0, 0, 90)); }, {5, 0, 0}},
        {"a middle level scaled (the box grows)", [&] { middle->SetLocalScale({2, 2, 2}); }, {5.9f, 0, 0}, false},
        {"the post moved", [&] { post->transform()->SetLocalPosition({1, 0, 0}); }, {5, 2, 0}},
        {"the post to another parent", [&] { post->transform()->SetParent(other->transform(), false); }, {101, 0, 0}},
        {"its new parent moved", [&] { other->transform()->SetPosition({200, 0, 0}); }, {201, 0, 0}},
        {"nothing changed", [] {}, {201, 0, 0}, false},
    };
    Vector3 was{0, 0, 0};
    for (const Case& c : cases) {
        c.change();
        Step();
        EXPECT_TRUE(Found(c.now)) << c.what;
        if (c.leaves) {
            EXPECT_FALSE(Found(was)) << c.what << ": left behind";
        }
        EXPECT_TRUE(Found({-50, 0, 0})) << c.what << ": the neighbour";
        was = c.now;
    }
}

// A body's pose is read again only once its placement changed since the
// world last read or wrote it: every change (its own, a parent's, a scale
// that grows its collider) shows after the next step, and a body left alone
// stays where it is.
TEST_F(PhysicsSync, ABodyFollowsEveryChangeOfItsPlacement) {
    GameObject* holder = Make("holder", {0, 0, 0});
    GameObject* actor = GameObject::Create("actor", holder->transform());
    Sphere(actor, 0.5f);
    Rigidbody* rb = Body(actor);
    Step(2);
    ASSERT_TRUE(Found({0, 0, 0}));

    struct Case {
        const char* what;
        std::function<void()> change;
        Vector3 now;
        float reach;  // the collider's radius there
    };
    const std::vector<Case> cases = {
        {"itself moved", [&] { actor->transform()->SetPosition({5, 0, 0}); }, {5, 0, 0}, 0.5f},
        {"nothing changed", [] {}, {5, 0, 0}, 0.5f},
        {"its parent moved", [&] { holder->transform()->SetPosition({0, 10, 0}); }, {5, 10, 0}, 0.5f},
        {"its parent scaled (the sphere grows)", [&] { holder->transform()->SetLocalScale({3, 3, 3}); },
         {15, 10, 0}, 1.5f},
        {"itself moved locally", [&] { actor->transform()->SetLocalPosition({1, 0, 0}); }, {3, 10, 0}, 1.5f},
        {"written back and left alone", [] {}, {3, 10, 0}, 1.5f},
    };
    Vector3 was{0, 0, 0};
    for (const Case& c : cases) {
        c.change();
        Step();
        EXPECT_NEAR((rb->position() - c.now).magnitude(), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR((actor->transform()->position() - c.now).magnitude(), 0.0f, 1e-4f) << c.what;
        EXPECT_TRUE(Found(c.now + Vector3(c.reach - 0.3f, 0, 0))) << c.what;
        EXPECT_FALSE(Found(c.now + Vector3(c.reach + 0.4f, 0, 0))) << c.what;
        if (!(was == c.now)) {
            EXPECT_FALSE(Found(was)) << c.what << ": left behind";
        }
        was = c.now;
    }
}

TEST_F(PhysicsSync, ANewLayerOfAStaticColliderIsSeenAfterTheStep) {
    GameObject* post = Make("post", {0, 0, 0}, "Wall");
    Box(post, {1, 1, 1});
    const int wall = LayerMask::GetMask({"Wall"});
    Step();
    EXPECT_TRUE(Found({0, 0, 0}, wall));
    post->layer = LayerMask::NameToLayer("Default");
    Step();
    EXPECT_FALSE(Found({0, 0, 0}, wall));
    EXPECT_TRUE(Found({0, 0, 0}, ~wall));
}

TEST_F(PhysicsSync, ATriggerRidingOnABodyMovesWithIt) {
    GameObject* actor = Make("actor", {0, 0, 0});
    Sphere(actor, 0.5f);
    Rigidbody* rb = Body(actor);
    GameObject* zone = GameObject::Create("zone", actor->transform());
    zone->transform()->SetLocalPosition({0, 3, 0});
    Sphere(zone, 0.5f)->SetIsTrigger(true);
    Step();
    ASSERT_TRUE(Found({0, 3, 0}));
    rb->SetVelocity({50, 0, 0});
    Step(5);
    // The body's pose is written after the step; the rider is read at the next sync.
    Physics::SyncTransforms();
    const Vector3 at = actor->transform()->position() + Vector3(0, 3, 0);
    EXPECT_GT(at.x, 1.0f);
    EXPECT_TRUE(Found(at));
    EXPECT_FALSE(Found({0, 3, 0}));
}

TEST_F(PhysicsSync, ASphereCastPassesTheChildOfABodyItStartsInButHitsItsOtherChild) {
    GameObject* actor = Make("actor", {0, 0, 0});
    Body(actor);
    GameObject* near = GameObject::Create("near", actor->transform());
    Box(near, {2, 2, 2});
    GameObject* far = GameObject::Create("far", actor->transform());
    far->transform()->SetLocalPosition({6, 0, 0});
    Box(far, {2, 2, 2});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.25f, {1, 0, 0}, hit, 20.0f));
    EXPECT_EQ(hit.collider->gameObject(), far);
    EXPECT_EQ(hit.rigidbody, actor->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    // Started outside both: the near child is the first hit.
    ASSERT_TRUE(Physics::SphereCast({-5, 0, 0}, 0.25f, {1, 0, 0}, hit, 20.0f));
    EXPECT_EQ(hit.collider->gameObject(), near);
    EXPECT_EQ(Physics::SphereCastAll({0, 0, 0}, 0.25f, {1, 0, 0}, 20.0f).size(), 1u);
}

} // namespace
} // namespace physics_test
