#include "tests/engine/physics/PhysicsTestSupport.h"

#include <deque>
#include <functional>

#include "engine/core/Log.h"

namespace physics_test {
namespace {

using PhysicsContact = PhysicsFixture;

// Destroys whatever it touches, at once.
class Breaker : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    int hits = 0;
    void OnCollisionEnter(Collision& c) {
        ++hits;
        DestroyImmediate(c.gameObject);
    }
};
ENGINE_MESSAGES(Breaker, Component, ENGINE_RECEIVER(Breaker, "OnCollisionEnter", OnCollisionEnter))

// At its first stay of one step, takes the collider of the wall it did not
// just hear from out of the world, and back in when asked.
class Toggler : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    Collider* walls[2] = {};
    long long atStep = -1;
    bool back = false;
    void OnCollisionStay(Collision& c) {
        if (Physics::activeWorld()->stepCount() != atStep) return;
        atStep = -1;
        Collider* other = c.collider == walls[0] ? walls[1] : walls[0];
        other->SetEnabled(false);
        if (back) other->SetEnabled(true);
    }
};
ENGINE_MESSAGES(Toggler, Component, ENGINE_RECEIVER(Toggler, "OnCollisionStay", OnCollisionStay))

// What a contact names of the other side: its object, body and transform.
class Names : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    GameObject* object = nullptr;
    Rigidbody* body = nullptr;
    Transform* placed = nullptr;
    void OnCollisionStay(Collision& c) {
        object = c.gameObject;
        body = c.rigidbody;
        placed = c.transform;
    }
};
ENGINE_MESSAGES(Names, Component, ENGINE_RECEIVER(Names, "OnCollisionStay", OnCollisionStay))

// Writes its label at each lasting contact, and runs its deed once.
class Tally : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    std::function<void()> deed;
    void OnCollisionStay(Collision&) {
        log->push_back(label);
        if (auto d = std::move(deed)) {
            deed = nullptr;
            d();
        }
    }
};
ENGINE_MESSAGES(Tally, Component, ENGINE_RECEIVER(Tally, "OnCollisionStay", OnCollisionStay))

int StaysAt(const Recorder* ears, long long step) {
    int n = 0;
    for (const Heard& h : ears->heard) n += h.message == "OnCollisionStay" && h.step == step;
    return n;
}

// A ball rolls into a wall, rests against it, and is pulled away.
TEST_F(PhysicsContact, CollisionBeginStayEndArriveOnceEachInOrderWithPoints) {
    GameObject* wall = Make("wall", {2, 0, 0});
    Box(wall, {1, 4, 1});
    auto* wallEars = wall->AddComponent<Recorder>();
    GameObject* ball = Make("ball", {0, 0, 0});
    Sphere(ball, 0.5f);
    Rigidbody* rb = Body(ball);
    auto* ballEars = ball->AddComponent<Recorder>();

    rb->SetVelocity({5, 0, 0});
    Step(20);
    ASSERT_EQ(ballEars->Count("OnCollisionEnter"), 1);
    EXPECT_GE(ballEars->Count("OnCollisionStay"), 1);
    EXPECT_EQ(ballEars->Count("OnCollisionExit"), 0);
    const Heard& enter = ballEars->heard.front();
    EXPECT_EQ(enter.message, "OnCollisionEnter");
    EXPECT_EQ(enter.other, "wall");
    EXPECT_EQ(enter.thisCollider, "ball");
    EXPECT_GE(enter.contacts, 1);
    EXPECT_NEAR(enter.point.x, 1.5f, 0.05f);        // on the wall's face
    EXPECT_NEAR(enter.normal.x, -1.0f, 1e-3f);      // away from the wall, towards the ball
    EXPECT_NEAR(enter.relativeVelocity.x, -5.0f, 1e-3f);  // the wall's speed minus the ball's
    // The wall hears the same contact from its side.
    ASSERT_EQ(wallEars->Count("OnCollisionEnter"), 1);
    EXPECT_EQ(wallEars->heard.front().other, "ball");
    EXPECT_NEAR(wallEars->heard.front().normal.x, 1.0f, 1e-3f);
    EXPECT_EQ(wallEars->heard.front().step, enter.step);

    rb->SetVelocity({-5, 0, 0});
    Step(10);
    EXPECT_EQ(ballEars->Sequence(),
              (std::vector<std::string>{"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"}));
    EXPECT_EQ(ballEars->Count("OnCollisionExit"), 1);
    EXPECT_EQ(ballEars->heard.back().contacts, 0);
    EXPECT_EQ(wallEars->Sequence(), ballEars->Sequence());
}

TEST_F(PhysicsContact, TriggerEnterStayExitArriveOnceEachAndDoNotPush) {
    GameObject* zone = Make("zone", {2, 0, 0});
    Box(zone, {1, 1, 1})->SetIsTrigger(true);
    auto* zoneEars = zone->AddComponent<Recorder>();
    GameObject* ball = Make("ball", {0, 0, 0});
    Sphere(ball, 0.25f);
    Rigidbody* rb = Body(ball);
    auto* ballEars = ball->AddComponent<Recorder>();
    rb->SetVelocity({5, 0, 0});
    Step(40);  // through the zone and out
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-4f);
    EXPECT_EQ(ballEars->Sequence(),
              (std::vector<std::string>{"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}));
    EXPECT_EQ(ballEars->Count("OnTriggerEnter"), 1);
    EXPECT_EQ(ballEars->Count("OnTriggerExit"), 1);
    EXPECT_EQ(ballEars->heard.front().other, "zone");
    EXPECT_EQ(zoneEars->Sequence(), ballEars->Sequence());
    EXPECT_EQ(zoneEars->heard.front().other, "ball");
    EXPECT_EQ(ballEars->Count("OnCollisionEnter"), 0);
}

TEST_F(PhysicsContact, AChildColliderReportsToItsObjectAndToTheBodysObject) {
    GameObject* wall = Make("wall", {3, 0, 0});
    Box(wall, {1, 4, 1});
    GameObject* actor = Make("actor", {0, 0, 0});
    Rigidbody* rb = Body(actor);
    auto* actorEars = actor->AddComponent<Recorder>();
    GameObject* part = GameObject::Create("part", actor->transform());
    part->transform()->SetLocalPosition({1, 0, 0});
    Sphere(part, 0.5f);
    auto* partEars = part->AddComponent<Recorder>();
    rb->SetVelocity({5, 0, 0});
    Step(15);
    EXPECT_EQ(actorEars->Count("OnCollisionEnter"), 1);
    EXPECT_EQ(partEars->Count("OnCollisionEnter"), 1);
    EXPECT_EQ(actorEars->heard.front().thisCollider, "part");
}

TEST_F(PhysicsContact, CallbacksComeInTheOrderOfTheCollidersIds) {
    // Three balls strike three walls in the same step; the walls are made in reverse.
    std::vector<std::string> sink;
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 3; ++i) {
        GameObject* ball = Make("ball" + std::to_string(i), {0, 3.0f * static_cast<float>(i), 0});
        Sphere(ball, 0.5f);
        bodies.push_back(Body(ball));
        ball->AddComponent<Recorder>()->sink = &sink;
    }
    for (int i = 2; i >= 0; --i) {
        GameObject* wall = Make("wall" + std::to_string(i), {1.4f, 3.0f * static_cast<float>(i), 0});
        Box(wall, {1, 1, 1});
        wall->AddComponent<Recorder>()->sink = &sink;
    }
    for (auto* b : bodies) b->SetVelocity({2, 0, 0});
    Step(15);
    ASSERT_GE(sink.size(), 6u) << ::testing::PrintToString(sink);
    const std::vector<std::string> enters(sink.begin(), sink.begin() + 6);
    EXPECT_EQ(enters, (std::vector<std::string>{
                          "ball0 OnCollisionEnter wall0", "wall0 OnCollisionEnter ball0",
                          "ball1 OnCollisionEnter wall1", "wall1 OnCollisionEnter ball1",
                          "ball2 OnCollisionEnter wall2", "wall2 OnCollisionEnter ball2"}));
}

TEST_F(PhysicsContact, LayerMatrixAndIgnoredPairsStopContacts) {
    // From the project settings: a wall-ignoring flyer passes walls; an actor does not.
    const int wallLayer = LayerMask::NameToLayer("Wall");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(wallLayer, LayerMask::NameToLayer("HarmFlyer")));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(wallLayer, LayerMask::NameToLayer("Help")));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(wallLayer, wallLayer));
    EXPECT_EQ(Physics::GetLayerCollisionMask(LayerMask::NameToLayer("Flyer")) & LayerMask::GetMask({"Help", "Harm"}), 0);

    struct Case {
        const char* name;
        const char* ballLayer;
        bool ignorePair;
        bool expectContact;
    };
    const Case cases[] = {
        {"actor hits the wall", "Help", false, true},
        {"flyer passes the wall", "HarmFlyer", false, false},
        {"ignored pair passes", "Help", true, false},
    };
    float y = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* wall = Make("wall", {2, y, 0}, "Wall");
        Collider* wallCollider = Box(wall, {1, 1, 1});
        GameObject* ball = Make("ball", {0, y, 0}, c.ballLayer);
        Collider* ballCollider = Sphere(ball, 0.4f);
        Rigidbody* rb = Body(ball);
        auto* ears = ball->AddComponent<Recorder>();
        if (c.ignorePair) Physics::IgnoreCollision(ballCollider, wallCollider);
        EXPECT_EQ(Physics::GetIgnoreCollision(wallCollider, ballCollider), c.ignorePair);
        rb->SetVelocity({5, 0, 0});
        Step(30);
        EXPECT_EQ(ears->Count("OnCollisionEnter"), c.expectContact ? 1 : 0);
        EXPECT_EQ(ball->transform()->position().x > 2.0f, !c.expectContact);
        y += 10.0f;
    }
}

TEST_F(PhysicsContact, ChangingTheMatrixOrTheLayerMidContactEndsTheContact) {
    GameObject* wall = Make("wall", {1, 0, 0}, "Wall");
    Box(wall, {1, 4, 1});
    GameObject* ball = Make("ball", {0, 0, 0}, "Help");
    Sphere(ball, 0.5f);
    Rigidbody* rb = Body(ball);
    auto* ears = ball->AddComponent<Recorder>();
    rb->SetVelocity({1, 0, 0});
    Step(5);
    ASSERT_EQ(ears->Count("OnCollisionEnter"), 1);
    const int help = LayerMask::NameToLayer("Help"), wallLayer = LayerMask::NameToLayer("Wall");
    Physics::IgnoreLayerCollision(help, wallLayer);
    Step(2);
    Physics::IgnoreLayerCollision(help, wallLayer, false);
    EXPECT_EQ(ears->Count("OnCollisionExit"), 1);
    ball->layer = LayerMask::NameToLayer("HarmFlyer");
    rb->SetVelocity({1, 0, 0});
    Step(2);
    EXPECT_EQ(ears->Count("OnCollisionExit"), 1);
    EXPECT_EQ(ears->Count("OnCollisionEnter"), 1);
    EXPECT_NEAR(ball->transform()->position().x, 0.04f, 1e-3f);  // into the wall now
}

TEST_F(PhysicsContact, ADisabledColliderDropsItsContactsWithoutExitAndReentersWhenEnabled) {
    GameObject* wall = Make("wall", {1, 0, 0});
    Collider* wallCollider = Box(wall, {1, 4, 1});
    GameObject* ball = Make("ball", {0, 0, 0});
    Sphere(ball, 0.5f);
    Rigidbody* rb = Body(ball);
    auto* ears = ball->AddComponent<Recorder>();
    rb->SetVelocity({0.5f, 0, 0});
    Step(3);
    ASSERT_EQ(ears->Count("OnCollisionEnter"), 1);
    wallCollider->SetEnabled(false);
    rb->SetVelocity(Vector3::zero);
    Step(2);
    EXPECT_EQ(ears->Count("OnCollisionExit"), 0);
    wallCollider->SetEnabled(true);
    Step(2);
    EXPECT_EQ(ears->Count("OnCollisionEnter"), 2);
    // Destroying the wall during a stay is safe too.
    Destroy(wall);
    Step(3);
    EXPECT_EQ(ears->Count("OnCollisionExit"), 0);
}

TEST_F(PhysicsContact, ReceiversMayDestroyWhatTheyTouch) {
    GameObject* a = Make("a", {1, 0, 0});
    Box(a, {1, 1, 1});
    GameObject* b = Make("b", {1, 2, 0});
    Box(b, {1, 1, 1});
    Ref<GameObject> refA(a), refB(b);
    GameObject* ball = Make("ball", {0, 1, 0});
    Sphere(ball, 0.9f);
    Body(ball)->SetVelocity({1, 0, 0});
    auto* breaker = ball->AddComponent<Breaker>();
    Step(5);
    // Both boxes were struck in one step; the first receiver freed its box at
    // once and the second contact was still delivered.
    EXPECT_EQ(breaker->hits, 2);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refB);
    EXPECT_EQ(world().colliderCount(), 1);
    Step(3);
    EXPECT_EQ(breaker->hits, 2);
}

// Two overlapping solids touch only when one of them is a dynamic body that
// detects collisions.
TEST_F(PhysicsContact, OnlyADynamicBodyThatDetectsCollisionsTouchesASolid) {
    struct Case {
        const char* name;
        bool kinematic;
        bool detect;
        bool otherHasBody;
        bool touches;
    };
    float x = 0.0f;
    for (const Case& c : {Case{"dynamic against static", false, true, false, true},
                          Case{"kinematic against static", true, true, false, false},
                          Case{"kinematic against kinematic", true, true, true, false},
                          Case{"dynamic not detecting", false, false, false, false}}) {
        SCOPED_TRACE(c.name);
        x += 20.0f;
        GameObject* a = Make("a", {x, 0, 0});
        Box(a, {1, 1, 1});
        Rigidbody* rb = Body(a);
        rb->SetUseGravity(false);
        rb->SetIsKinematic(c.kinematic);
        rb->SetDetectCollisions(c.detect);
        auto* ears = a->AddComponent<Recorder>();
        GameObject* b = Make("b", {x + 0.5f, 0, 0});
        Box(b, {1, 1, 1});
        if (c.otherHasBody) {
            Rigidbody* other = Body(b);
            other->SetUseGravity(false);
            other->SetIsKinematic(true);
        }
        Step(3);
        EXPECT_EQ(ears->Count("OnCollisionEnter") > 0, c.touches);
    }
}

} // namespace
} // namespace physics_test

namespace physics_test {
namespace {

// Whether anyone listens is asked again each step: a receiver added or taken
// away mid-contact is heard, or no longer heard, from the next step on.
TEST_F(PhysicsContact, AReceiverAddedOrRemovedMidContactIsHeardFromTheNextStep) {
    GameObject* wall = Make("wall", {1.2f, 0, 0});
    Box(wall, {1, 4, 1});
    GameObject* other = Make("other", {-1.2f, 0, 0});
    Box(other, {1, 4, 1});
    GameObject* ball = Make("ball", {0, 0, 0});
    Sphere(ball, 0.75f);
    Body(ball);
    Step(3);  // resting against both walls, nobody listening

    auto* ears = wall->AddComponent<Recorder>();
    Step();
    EXPECT_EQ(ears->Count("OnCollisionStay"), 1);
    auto* ballEars = ball->AddComponent<Recorder>();
    Step();
    EXPECT_EQ(ears->Count("OnCollisionStay"), 2);
    EXPECT_EQ(ballEars->Count("OnCollisionStay"), 2);  // one from each wall
    DestroyImmediate(ears);
    Step();
    EXPECT_EQ(ballEars->Count("OnCollisionStay"), 4);
}

// A component that hears nothing.
class Quiet : public Component {};

// Who hears is kept per collider while the component lists of its object and
// of its body's object stay as they were: a receiver joining or leaving the
// body's object is heard from the next step, and so is the object of a new
// body the collider comes to move with, even one whose list has as many
// changes behind it as the old body's object.
TEST_F(PhysicsContact, ListenersOfTheBodysObjectAreFollowedAsTheyChange) {
    Box(Make("wall", {1.2f, 0, 0}), {1, 4, 1});
    Box(Make("other wall", {-1.2f, 0, 0}), {1, 4, 1});
    GameObject* actor = Make("actor", {0, 0, 0});
    Body(actor);
    GameObject* mid = GameObject::Create("mid", actor->transform());
    GameObject* part = GameObject::Create("part", mid->transform());
    Sphere(part, 0.75f);
    Step(3);  // wedged between the walls, the body's object not listening

    auto* ears = actor->AddComponent<Recorder>();
    Step();
    EXPECT_EQ(ears->Count("OnCollisionStay"), 2);  // one from each wall
    ASSERT_FALSE(ears->heard.empty());
    EXPECT_EQ(ears->heard.back().thisCollider, "part");
    DestroyImmediate(ears);
    Step();  // heard by nobody

    // A body on the middle object takes the part over.
    auto* midEars = mid->AddComponent<Recorder>();
    while (mid->componentsVersion() + 1 < actor->componentsVersion()) mid->AddComponent<Quiet>();
    Body(mid);
    ASSERT_EQ(mid->componentsVersion(), actor->componentsVersion());
    Step();
    EXPECT_EQ(midEars->Count("OnCollisionStay") + midEars->Count("OnCollisionEnter"), 2);
    EXPECT_EQ(midEars->heard.empty() ? "" : midEars->heard.back().thisCollider, "part");
}

// The kind of a body is read again when it changes mid-contact: a body made
// kinematic, or one that stops detecting collisions, ends its contact with a
// static solid at the next step, and touches again when changed back.
TEST_F(PhysicsContact, ABodyChangingItsKindMidContactEndsOrResumesTheContact) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody*, bool)> set;
    };
    float x = 0.0f;
    for (const Case& c : {Case{"made kinematic", [](Rigidbody* rb, bool on) { rb->SetIsKinematic(on); }},
                          Case{"detection off", [](Rigidbody* rb, bool on) { rb->SetDetectCollisions(!on); }}}) {
        SCOPED_TRACE(c.name);
        x += 20.0f;
        GameObject* a = Make("a", {x, 0, 0});
        Box(a, {1, 1, 1});
        Rigidbody* rb = Body(a);
        auto* ears = a->AddComponent<Recorder>();
        Box(Make("b", {x + 0.9f, 0, 0}), {1, 1, 1});
        Step(2);
        ASSERT_EQ(ears->Count("OnCollisionEnter"), 1);
        c.set(rb, true);
        Step(2);
        EXPECT_EQ(ears->Count("OnCollisionExit"), 1);
        const int stays = ears->Count("OnCollisionStay");
        Step(2);
        EXPECT_EQ(ears->Count("OnCollisionStay"), stays);
        c.set(rb, false);
        a->transform()->SetPosition({x, 0, 0});
        Step(2);
        EXPECT_EQ(ears->Count("OnCollisionEnter"), 2);
    }
}

// A collider a receiver takes out of the world hears nothing more of the
// step's contacts, nor does its partner of them; taken out and put back, it
// hears them as one in the world does.
TEST_F(PhysicsContact, AColliderTakenOutDuringDeliveryHearsTheStepsLaterContactsOnlyWhenBack) {
    float y = 0.0f;
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "put back" : "taken out");
        y += 20.0f;
        Toggler* toggler = nullptr;
        Recorder* wallEars[2] = {};
        Collider* walls[2] = {};
        for (int i = 0; i < 2; ++i) {
            GameObject* wall = Make(i == 0 ? "wall" : "other wall", {i == 0 ? 1.2f : -1.2f, y, 0});
            walls[i] = Box(wall, {1, 4, 1});
            wallEars[i] = wall->AddComponent<Recorder>();
        }
        GameObject* ball = Make("ball", {0, y, 0});
        Sphere(ball, 0.75f);
        Body(ball);
        auto* ballEars = ball->AddComponent<Recorder>();
        toggler = ball->AddComponent<Toggler>();
        toggler->walls[0] = walls[0];
        toggler->walls[1] = walls[1];
        toggler->back = back;
        Step(3);  // wedged between the walls
        const long long step = world().stepCount();  // as the next step's delivery reads it
        ASSERT_EQ(StaysAt(ballEars, step - 1), 2);
        toggler->atStep = step;
        Step();
        // The ball heard one wall, then took the other out (its contact comes later in the step).
        const int later = StaysAt(wallEars[0], step) == 1 ? 1 : 0;
        EXPECT_EQ(StaysAt(wallEars[1 - later], step), 1);
        EXPECT_EQ(StaysAt(wallEars[later], step), back ? 1 : 0);
        EXPECT_EQ(StaysAt(ballEars, step), back ? 2 : 1);
    }
}

// A contact names the body that holds the collider now: it follows the part
// to a body nearer to it, and back when that body goes.
TEST_F(PhysicsContact, AContactNamesTheBodyThatHoldsTheColliderNow) {
    GameObject* wall = Make("wall", {1.2f, 0, 0});
    Box(wall, {1, 4, 1});
    auto* names = wall->AddComponent<Names>();
    Box(Make("other wall", {-1.2f, 0, 0}), {1, 4, 1});
    GameObject* actor = Make("actor", {0, 0, 0});
    Rigidbody* actorBody = Body(actor);
    GameObject* mid = GameObject::Create("mid", actor->transform());
    Sphere(GameObject::Create("part", mid->transform()), 0.75f);
    Step(3);
    EXPECT_EQ(names->object, actor);
    EXPECT_EQ(names->body, actorBody);
    EXPECT_EQ(names->placed, actor->transform());

    Rigidbody* midBody = Body(mid);
    names->object = nullptr;
    Step(3);
    EXPECT_EQ(names->object, mid);
    EXPECT_EQ(names->body, midBody);
    EXPECT_EQ(names->placed, mid->transform());

    DestroyImmediate(midBody);
    names->object = nullptr;
    Step(3);
    EXPECT_EQ(names->object, actor);
    EXPECT_EQ(names->body, actorBody);
    EXPECT_EQ(names->placed, actor->transform());
}

// A lasting contact calls its object's receivers in component order, however
// many, and follows their list as a receiver changes it mid-walk: one added
// is called from the next step, one taken out is not called again.
TEST_F(PhysicsContact, ALastingContactCallsItsObjectsReceiversInOrderAsTheyChange) {
    struct Case {
        const char* name;
        int tallies;
        // What the first tally does at its first call: 0 nothing, 1 adds a
        // tally, 2 takes the second out.
        int deed;
        std::vector<std::string> first, next;
    };
    const std::vector<Case> cases = {
        {"one", 1, 0, {"t0"}, {"t0"}},
        {"two", 2, 0, {"t0", "t1"}, {"t0", "t1"}},
        {"three", 3, 0, {"t0", "t1", "t2"}, {"t0", "t1", "t2"}},
        {"one added", 2, 1, {"t0", "t1"}, {"t0", "t1", "added"}},
        {"one of two taken out", 2, 2, {"t0"}, {"t0"}},
        {"one of three taken out", 3, 2, {"t0", "t2"}, {"t0", "t2"}},
    };
    std::deque<std::vector<std::string>> logs;
    float y = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        y += 20.0f;
        GameObject* wall = Make("wall", {1.2f, y, 0});
        Box(wall, {1, 4, 1});
        Box(Make("other wall", {-1.2f, y, 0}), {1, 4, 1});
        GameObject* ball = Make("ball", {0, y, 0});
        Sphere(ball, 0.75f);
        Body(ball);
        Step(3);  // wedged between the walls
        std::vector<std::string>& log = logs.emplace_back();  // the earlier cases' tallies go on writing theirs
        std::vector<Tally*> tallies;
        for (int i = 0; i < c.tallies; ++i) {
            tallies.push_back(wall->AddComponent<Tally>());
            tallies.back()->label = "t" + std::to_string(i);
            tallies.back()->log = &log;
        }
        Step();  // learnt
        ASSERT_EQ(log.size(), static_cast<size_t>(c.tallies));
        log.clear();
        if (c.deed == 1) {
            tallies[0]->deed = [wall, &log] {
                auto* added = wall->AddComponent<Tally>();
                added->label = "added";
                added->log = &log;
            };
        } else if (c.deed == 2) {
            Tally* second = tallies[1];
            tallies[0]->deed = [second] { DestroyImmediate(second); };
        }
        Step();
        EXPECT_EQ(log, c.first);
        log.clear();
        Step();
        EXPECT_EQ(log, c.next);
    }
}

} // namespace
} // namespace physics_test
