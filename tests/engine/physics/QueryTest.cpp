/*
 * Checks what rays, sweeps and overlaps report in small scenes built with the fixture's helpers,
 * and how bad sizes, JSON fields, layers and settings files are handled. Most tests place
 * colliders and query at once, without stepping; a step or a sync matters where a collider has
 * moved or a body takes part. Results are compared by object name, so the names within one scene
 * must differ. The trigger flag and the physics settings are changed through global access, and
 * the tests that change them put them back at their end.
 */
#include <cstdio>
#include <functional>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"
#include "engine/physics/PhysicsSettings.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

using PhysicsQuery = PhysicsFixture;

// Keeps the order of the hits, so comparing the names also checks the sorting.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.collider->gameObject()->name);
    return out;
}
// Reads through each pointer, so the list must hold no null entries.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (const auto* c : colliders) out.push_back(c->gameObject()->name);
    return out;
}

// The first box spans x = -1 to 1 around the start and must be skipped, not reported at distance
// 0. The next one has its near face at 4.5, so a sphere of radius 0.5 travels 4.
TEST_F(PhysicsQuery, ASphereCastStartingInsideAColliderPassesItAndHitsTheNext) {
    Box(Make("inside", {0, 0, 0}), {2, 2, 2});
    Box(Make("next", {5, 0, 0}), {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "next");
    EXPECT_EQ(hit.gameObject()->name, "next");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);   // the sphere's surface meets the face at x = 4.5
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // A sphere that only starts touching the first box from outside still hits it.
    ASSERT_TRUE(Physics::SphereCast({-3, 0, 0}, 0.5f, {1, 0, 0}, hit));
    // Here the sphere's leading edge starts at x = -2.5, clear of the box's face at -1, so the box
    // counts as a normal hit.
    EXPECT_EQ(hit.collider->gameObject()->name, "inside");
    // Rays do not report the collider they start in either.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "next");
    // A ray has no radius, so it travels the full 4.5 where the sphere stopped at 4.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The limit of 4 ends the ray short of the face at 4.5.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.0f));
    // Likewise from inside a sphere or a capsule, in any direction.
    Sphere(Make("bubble", {0, 20, 0}), 2.0f);
    // Height 6 around y = 40 spans y = 37 to 43, so the ray start at 40.5 below is inside but off
    // centre.
    Make("pill", {0, 40, 0})->AddComponent<CapsuleCollider>()->SetHeight(6.0f);
    // The casts are long enough to leave the shape, so its far side must not count as a hit
    // either. They are also short enough to miss everything else: downward from y = 20 they end at
    // 10, well above the boxes.
    for (const Vector3& dir : {Vector3::right, Vector3::up, Vector3::down, Vector3(1, 1, 0)}) {
        EXPECT_FALSE(Physics::Raycast({0, 20, 0}, dir, 10.0f));
        EXPECT_FALSE(Physics::Raycast({0, 40.5f, 0}, dir, 5.0f));
        EXPECT_EQ(Physics::SphereCastAll({0, 20, 0}, 0.5f, dir, 10.0f).size(), 0u);
    }
}

// Both orders must be fixed for results to repeat: hits sort by distance with the instance id
// breaking ties, while overlaps have no distance and sort by id alone.
TEST_F(PhysicsQuery, HitsComeByDistanceThenByInstanceIdAndOverlapsByInstanceId) {
    // Made in an order that differs from the distances; the twins share one place.
    Box(Make("far", {8, 0, 0}), {1, 1, 1});
    Box(Make("twinFirst", {4, 0, 0}), {1, 1, 1});
    Box(Make("near", {2, 0, 0}), {1, 1, 1});
    Box(Make("twinSecond", {4, 0, 0}), {1, 1, 1});
    const std::vector<std::string> byDistance{"near", "twinFirst", "twinSecond", "far"};
    const auto rays = Physics::RaycastAll({-2, 0, 0}, {1, 0, 0});
    EXPECT_EQ(Names(rays), byDistance);
    ASSERT_EQ(rays.size(), 4u);
    // The near box's face is at x = 1.5, which is 3.5 from the start at -2.
    EXPECT_NEAR(rays[0].distance, 3.5f, 1e-4f);
    // Compared exactly, because only a true tie makes the instance id decide between the twins.
    EXPECT_EQ(rays[1].distance, rays[2].distance);
    const auto sweeps = Physics::SphereCastAll({-2, 0, 0}, 0.3f, {1, 0, 0});
    EXPECT_EQ(Names(sweeps), byDistance);
    RaycastHit first;
    // From the other side the order turns round: the far box's face at x = 8.5 is now the closest,
    // 1.5 away.
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {-1, 0, 0}, first));
    EXPECT_EQ(first.collider->gameObject()->name, "far");
    // The sphere covers x = 1 to 7 and misses the far box, which starts at 7.5. The near box comes
    // between the twins because it was made between them.
    EXPECT_EQ(Names(Physics::OverlapSphere({4, 0, 0}, 3.0f)),
              (std::vector<std::string>{"twinFirst", "near", "twinSecond"}));
    // The box reaches up to y = 0.5, so this small sphere lies wholly inside it; touching the
    // surface is not required.
    EXPECT_TRUE(Physics::CheckSphere({2, 0.4f, 0}, 0.05f));
    EXPECT_FALSE(Physics::CheckSphere({0, 5, 0}, 1.0f));
    // The same question twice gives the same answer.
    EXPECT_EQ(Names(Physics::SphereCastAll({-2, 0, 0}, 0.3f, {1, 0, 0})), byDistance);
}

// Each query runs in both forms, and the form that fills the caller's list must give the same
// colliders in the same order without allocating new storage for it.
TEST_F(PhysicsQuery, OverlapsIntoAKeptListAnswerAsTheListsDoAndKeepItsRoom) {
    Box(Make("far", {8, 0, 0}), {1, 1, 1});
    Box(Make("near", {2, 0, 0}), {1, 1, 1});
    Sphere(Make("ball", {4, 0, 0}), 1.0f);
    Make("pill", {4, 3, 0})->AddComponent<CapsuleCollider>()->SetHeight(3.0f);
    std::vector<Collider*> kept;
    // Room for 8 exceeds the 4 colliders in the scene, so no answer can force the list to grow.
    kept.reserve(8);
    // The address of the storage is remembered, since a reallocation or a swapped list would show
    // as a different pointer.
    const Collider* const* room = kept.data();
    struct Case {
        const char* name;
        std::function<int()> into;
        std::function<std::vector<Collider*>()> list;
    };
    // The last case finds nothing, which shows that an empty answer also clears the list and
    // returns 0.
    const std::vector<Case> cases = {
        {"sphere", [&] { return Physics::OverlapSphereNonAlloc({4, 0, 0}, 3.0f, kept); },
         [] { return Physics::OverlapSphere({4, 0, 0}, 3.0f); }},
        {"box", [&] { return Physics::OverlapBoxNonAlloc({4, 0, 0}, {5, 1, 1}, kept); },
         [] { return Physics::OverlapBox({4, 0, 0}, {5, 1, 1}); }},
        {"capsule", [&] { return Physics::OverlapCapsuleNonAlloc({2, 0, 0}, {4, 3, 0}, 0.5f, kept); },
         [] { return Physics::OverlapCapsule({2, 0, 0}, {4, 3, 0}, 0.5f); }},
        {"nothing there", [&] { return Physics::OverlapSphereNonAlloc({0, 30, 0}, 1.0f, kept); },
         [] { return Physics::OverlapSphere({0, 30, 0}, 1.0f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One entry fits the reserved room, so this does not move the storage. If the query
        // appended instead of replacing, the null would still be there and the names could not
        // match.
        kept.assign(1, nullptr);  // what the list held before is gone
        const int count = c.into();
        const std::vector<Collider*> expected = c.list();
        EXPECT_EQ(count, static_cast<int>(expected.size()));
        EXPECT_EQ(Names(kept), Names(expected));
        EXPECT_EQ(kept.data(), room);
    }
}

// The three boxes lie in a row along x, each on its own layer, and only the last is a trigger. One
// row of the table therefore tests mask and trigger setting together, for a ray, a sweep and an
// overlap.
TEST_F(PhysicsQuery, LayerMaskAndTriggerInteractionFilterResults) {
    Box(Make("wall", {2, 0, 0}, "Wall"), {1, 1, 1});
    Box(Make("harm", {4, 0, 0}, "Harm"), {1, 1, 1});
    Box(Make("area", {6, 0, 0}, "HarmArea"), {1, 1, 1})->SetIsTrigger(true);
    struct Case {
        const char* name;
        int mask;
        QueryTriggerInteraction triggers;
        std::vector<std::string> expected;
    };
    // The first row uses the global trigger setting and expects it to be on when the test starts.
    // The last row has mask 0, which selects no layer, so even Collide finds nothing.
    const std::vector<Case> cases = {
        {"everything", Physics::AllLayers, QueryTriggerInteraction::UseGlobal, {"wall", "harm", "area"}},
        {"no triggers", Physics::AllLayers, QueryTriggerInteraction::Ignore, {"wall", "harm"}},
        {"bodies only", LayerMask::GetMask({"Harm", "HarmArea"}), QueryTriggerInteraction::Collide, {"harm", "area"}},
        {"walls only", LayerMask::GetMask({"Wall"}), QueryTriggerInteraction::Collide, {"wall"}},
        {"nothing", 0, QueryTriggerInteraction::Collide, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, Mathf::Infinity, c.mask, c.triggers)), c.expected);
        EXPECT_EQ(Names(Physics::SphereCastAll({0, 0, 0}, 0.2f, {1, 0, 0}, 100.0f, c.mask, c.triggers)), c.expected);
        // The box size is given as half extents: 3 on each side of x = 4 covers 1 to 7, which
        // takes in the wall from 1.5 and the area up to 6.5.
        EXPECT_EQ(Names(Physics::OverlapBox({4, 0, 0}, {3, 1, 1}, Quaternion::identity, c.mask, c.triggers)),
                  c.expected);
    }
    // The query below passes no trigger argument, so it follows this global flag and loses the
    // area.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {1, 0, 0})), (std::vector<std::string>{"wall", "harm"}));
    // The check above is an EXPECT, which carries on after a failure, so the flag is put back
    // either way.
    Physics::SetQueriesHitTriggers(true);
}

TEST_F(PhysicsQuery, QueriesSeeBodiesCapsulesAndMovedStaticColliders) {
    GameObject* actor = Make("actor", {0, 4, 0});
    auto* capsule = actor->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    Rigidbody* rb = Body(actor);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
    // The hit names the body as well as the collider, unlike hits on plain static boxes, where
    // rigidbody is null.
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, actor->transform());
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);  // the lower cap reaches y = 2.5
    // The capsule spans y = 2.5 to 5.5, so a thin horizontal probe at y = 5 crosses its upper
    // part.
    EXPECT_EQ(Names(Physics::OverlapCapsule({-3, 5, 0}, {3, 5, 0}, 0.2f)), (std::vector<std::string>{"actor"}));
    // The swept capsule lies along x and moves along z. Its radius of 0.5 meets the actor's
    // surface at z = -0.5 when its axis reaches z = -1, after 4 of the 20 units allowed.
    ASSERT_TRUE(Physics::CapsuleCast({-1, 4, -5}, {1, 4, -5}, 0.5f, {0, 0, 1}, hit, 20.0f, Physics::AllLayers));
    EXPECT_EQ(hit.collider, capsule);

    // A static collider moved by hand is seen after the next step (or a sync).
    GameObject* post = Make("post", {10, 0, 0});
    Box(post, {1, 1, 1});
    // A new collider is found at once, without a step; it is the later move that waits for a sync.
    EXPECT_TRUE(Physics::CheckSphere({10, 0, 0}, 0.1f));
    post->transform()->SetPosition({20, 0, 0});
    EXPECT_TRUE(Physics::CheckSphere({10, 0, 0}, 0.1f));  // not synced yet
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::CheckSphere({10, 0, 0}, 0.1f));
    EXPECT_TRUE(Physics::CheckSphere({20, 0, 0}, 0.1f));
    post->transform()->SetPosition({30, 0, 0});
    Step();
    EXPECT_TRUE(Physics::CheckSphere({30, 0, 0}, 0.1f));
}

// The capture must exist before the setters run, since they are what logs the errors.
TEST_F(PhysicsQuery, BadSizesAreReportedAndUseTheMinimumSize) {
    LogCapture capture;
    GameObject* go = Make("bad", {0, 0, 0});
    SphereCollider* s = go->AddComponent<SphereCollider>();
    s->SetRadius(-1.0f);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "radius must be positive"));
    EXPECT_FLOAT_EQ(s->radius(), Collider::kMinimumSize);
    GameObject* flat = Make("flat", {5, 0, 0});
    BoxCollider* b = flat->AddComponent<BoxCollider>();
    // Only x is bad, and the error names that axis.
    b->SetSize({0, 2, 2});
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "size.x must be positive"));
    EXPECT_FLOAT_EQ(b->size().x, Collider::kMinimumSize);
    auto* c = Make("capsule", {9, 0, 0})->AddComponent<CapsuleCollider>();
    c->SetHeight(0.0f);
    c->SetDirection(7);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "height must be positive"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "direction must be 0, 1 or 2"));
    // The refused direction 7 leaves 1, the y axis; it is not clamped to the nearest valid value,
    // 2.
    EXPECT_EQ(c->direction(), 1);
    // The world still steps and the thin shapes are still there.
    Body(go)->SetVelocity({1, 0, 0});
    Step(3);
    RaycastHit hit;
    // The ray runs up through x = 5, the centre of the box, so it meets the lower face at y = -1
    // however thin the box is in x.
    EXPECT_TRUE(Physics::Raycast({5, -5, 0}, {0, 1, 0}, hit));
    EXPECT_EQ(hit.collider, b);
    EXPECT_LT(b->bounds().size().x, 1e-3f);
}

// Fields read from JSON must pass the same checks as the setters, and a bad one must not stop the
// rest from being read: radius -3 becomes the minimum while height, direction and the others are
// taken as given.
TEST_F(PhysicsQuery, TemplateFieldsAreReadAndBadSizesChecked) {
    GameObject* go = Make("fromTemplate", {0, 0, 0});
    auto* capsule = go->AddComponent<CapsuleCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    LogCapture capture;
    JsonReader reader("Templates/Test.json");
    reader.ReadText(R"({"radius": -3, "height": 4, "direction": 2, "center": {"x": 1}, "isTrigger": true,
                        "material": {"bounciness": 0.5, "bounceCombine": 3}})",
                    *capsule);
    reader.ReadText(R"({"mass": 3, "drag": 10, "isKinematic": true, "constraints": 120})", *rb);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "radius must be positive"));
    EXPECT_FLOAT_EQ(capsule->radius(), Collider::kMinimumSize);
    EXPECT_FLOAT_EQ(capsule->height(), 4.0f);
    EXPECT_EQ(capsule->direction(), 2);
    // The JSON gives only x, so y and z remain 0.
    EXPECT_EQ(capsule->center(), Vector3(1, 0, 0));
    EXPECT_TRUE(capsule->isTrigger());
    // The combine mode is stored as a number in the JSON, and 3 stands for Maximum.
    EXPECT_EQ(capsule->material().bounceCombine, PhysicMaterialCombine::Maximum);
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    EXPECT_TRUE(rb->isKinematic());
    // The 120 in the JSON is the bit mask of these flags combined, the same set that Body()
    // applies.
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
    // The world takes the read values: the capsule lies along z, 4 long.
    Step();
    // Direction 2 is the z axis, and the height counts the whole length with both caps, so the
    // bounds are 4 long there.
    EXPECT_NEAR(capsule->bounds().size().z, 4.0f, 1e-3f);
    EXPECT_EQ(capsule->attachedRigidbody(), rb);
}

TEST_F(PhysicsQuery, UnknownLayerNamesGiveMinusOneAndAnEmptyMask) {
    LogCapture capture;
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    // An unknown name must add no bit: its index is -1, and shifting by a negative amount is
    // undefined in C++.
    EXPECT_EQ(LayerMask::GetMask({"NoSuchLayer"}), 0);
    // The unknown name is skipped without spoiling the valid one beside it.
    EXPECT_EQ(LayerMask::GetMask({"Wall", "NoSuchLayer"}), 1 << LayerMask::NameToLayer("Wall"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "NoSuchLayer"));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(-1, 3));
    Physics::IgnoreLayerCollision(40, 3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "layer out of range"));
    // An invalid layer collides with nothing, so its mask is empty.
    EXPECT_EQ(Physics::GetLayerCollisionMask(-1), 0);
}

// Loads a good file, then several bad ones, into the shared settings. Each bad load must return
// false and leave the matrix from the good load in force.
TEST_F(PhysicsQuery, PhysicsSettingsFilesAreCheckedAndBadOnesChangeNothing) {
    const std::string path = testing::TempDir() + "physics_settings_test.json";
    // The temporary stream closes at the end of the statement, so the text is fully written before
    // the file is loaded. Opening it again replaces the earlier text.
    auto write = [&](const std::string& text) { std::ofstream(path) << text; };
    PhysicsSettings& settings = PhysicsSettings::Get();
    const int wall = LayerMask::NameToLayer("Wall"), help = LayerMask::NameToLayer("Help");
    const int harm = LayerMask::NameToLayer("Harm");
    LogCapture capture;

    // Wall and Help name each other, Harm names Wall without an answer, and Nowhere is no layer.
    // The last two are logged, yet the file still loads.
    write(R"({"layerCollisionMatrix": {"Wall": ["Help"], "Help": ["Wall", "Help", "Nowhere"], "Harm": ["Wall"]}})");
    ASSERT_TRUE(settings.LoadFromFile(path));
    EXPECT_TRUE(settings.LayersCollide(wall, help));
    EXPECT_TRUE(settings.LayersCollide(help, help));
    EXPECT_FALSE(settings.LayersCollide(wall, wall));
    EXPECT_FALSE(settings.LayersCollide(harm, wall));  // one-sided: Wall does not name Harm
    // Layer 0 is not listed in the file: it collides with itself but not with the listed Wall.
    EXPECT_TRUE(settings.LayersCollide(0, wall) == false && settings.LayersCollide(0, 0));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "not the other way"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Nowhere"));

    // A bare string stands where a list of names is expected; the error must give the path to that
    // value.
    write(R"({"layerCollisionMatrix": {"Wall": "Help"}})");
    EXPECT_FALSE(settings.LoadFromFile(path));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "layerCollisionMatrix.Wall"));
    EXPECT_TRUE(settings.LayersCollide(wall, help));  // unchanged
    // Gravity with two numbers is rejected.
    write(R"({"gravity": [0, 1]})");
    EXPECT_FALSE(settings.LoadFromFile(path));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "gravity"));
    // A file that does not exist fails in the same way, through the return value.
    EXPECT_FALSE(settings.LoadFromFile(path + ".missing"));
    std::remove(path.c_str());

    // Back to the project's settings for the other tests.
    ASSERT_TRUE(settings.LoadFromFile(Application::AssetsRoot() + "/ProjectSettings/Physics.json"));
    // Confirms that the project's own matrix is loaded before the test ends.
    EXPECT_TRUE(settings.LayersCollide(wall, help));
    EXPECT_FALSE(settings.LayersCollide(wall, wall));
}

} // namespace
} // namespace physics_test
