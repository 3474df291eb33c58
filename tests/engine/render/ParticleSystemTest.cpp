/*
 * Checks the particle system from emission through collisions and triggers to stopping and idling.
 * Tests set the modules on a still system, play it or emit by hand, and advance the application in
 * steps of 1/60 second before reading particles and reports. Listener components record collision
 * and trigger messages as they arrive, because the reports behind them are cleared by the next
 * step. The collision fixture adds a wall in the line of fire, with listeners on both sides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/JsonReader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "support/StillParticleSystem.h"

using namespace engine;
using engine::testing_support::MakeStillParticleSystem;

namespace {

// Frame counts below turn into seconds through this step: 30 frames are half a second.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWallLayer = 8;
constexpr int kOtherLayer = 9;

// Hears "OnParticleCollision" and, on the system's side, reads the events of the struck object.
class CollisionEars : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    // Left null on a struck object, which then records names but reads no events.
    ParticleSystem* system = nullptr;  // set on the system's own object
    std::vector<std::string> others;
    std::vector<ParticleCollisionEvent> events;
    void OnParticleCollision(GameObject* other) {
        others.push_back(other ? other->name : "none");
        if (!system) return;
        std::vector<ParticleCollisionEvent> got;
        // The events are fetched inside the message, while the step that produced them is still
        // current, and appended so that hits from several steps add up.
        system->GetCollisionEvents(other, got);
        events.insert(events.end(), got.begin(), got.end());
    }
};
ENGINE_MESSAGES(CollisionEars, Component, ENGINE_RECEIVER(CollisionEars, "OnParticleCollision", OnParticleCollision))

class TriggerEars : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    // Must be set before the first trigger message, because the handler uses it without a check.
    ParticleSystem* system = nullptr;
    int calls = 0;
    int entered = 0;
    void OnParticleTrigger() {
        ++calls;
        std::vector<ParticleSystem::Particle> in;
        // The call returns how many particles it delivered, so this sums the entries over all
        // messages.
        entered += system->GetTriggerParticles(ParticleSystemTriggerEventType::Enter, in);
    }
};
ENGINE_MESSAGES(TriggerEars, Component, ENGINE_RECEIVER(TriggerEars, "OnParticleTrigger", OnParticleTrigger))

class ParticleSystemTest : public ::testing::Test {
protected:
    Application app;

    static ParticleSystem* MakeSystem(const std::string& name = "ps", Transform* parent = nullptr) {
        ParticleSystem* ps = MakeStillParticleSystem(name, parent);
        // A size of 0.2 means a radius of 0.1, which the travel distances to the walls take into
        // account.
        ps->main.startSize = 0.2f;
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Frame(kFrame);
    }
    // `count` coins shot at once into a trigger sphere 2 ahead, reported to
    // `ears` as they enter and taken in once inside, the entering step included.
    static ParticleSystem* CoinsIntoPickup(int count, float duration, TriggerEars*& ears) {
        GameObject* pickup = GameObject::Create("pickup");
        // With a radius of 0.5 the near side is at z = 1.5. At 6 units per second the coins need
        // about a quarter of a second to get there, some 15 frames.
        pickup->transform()->SetPosition(Vector3(0.0f, 0.0f, 2.0f));
        auto* sphere = pickup->AddComponent<SphereCollider>();
        sphere->SetIsTrigger(true);
        sphere->SetRadius(0.5f);
        ParticleSystem* ps = MakeSystem("coins");
        ps->main.duration = duration;
        ps->main.startSpeed = 6.0f;
        ps->trigger.enabled = true;
        ps->trigger.enter = ParticleSystemOverlapAction::Callback;
        // Entering is reported and being inside kills, so the listener still has to receive coins
        // that are removed in the same step.
        ps->trigger.inside = ParticleSystemOverlapAction::Kill;
        ps->trigger.SetCollider(0, sphere);
        ps->emission.SetBursts({ParticleSystem::Burst(0.0f, count)});
        ears = ps->gameObject()->AddComponent<TriggerEars>();
        // The listener is complete before Play, so the first message already finds its system.
        ears->system = ps;
        ps->Play();
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstsEmitExactlyTheirCount) {
    struct Case {
        const char* name;
        ParticleSystem::Burst burst;
        int maxParticles;
        // Two bounds let the random burst share the table; for fixed bursts both are the same
        // number.
        int minExpected, maxExpected;
    };
    ParticleSystem::Burst cycled(0.0f, 4);
    // Three rounds of 4, at 0, 0.1 and 0.2 seconds, make 12.
    cycled.cycleCount = 3;
    cycled.repeatInterval = 0.1f;
    ParticleSystem::Burst late(0.5f, 6);
    const Case cases[] = {
        {"fixed", ParticleSystem::Burst(0.0f, 17), 1000, 17, 17},
        {"random range", ParticleSystem::Burst(0.0f, 3, 9), 1000, 3, 9},
        {"three cycles", cycled, 1000, 12, 12},
        {"later in the duration", late, 1000, 6, 6},
        {"capped by maxParticles", ParticleSystem::Burst(0.0f, 50), 20, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = MakeSystem(c.name);
        ps->emission.SetBursts({c.burst});
        // The cap case asks for 50 with room for 20, so the burst is cut short at 20.
        ps->main.maxParticles = c.maxParticles;
        ps->Play();
        EXPECT_EQ(ps->particleCount(), 0);  // emission happens in the frame's step
        Frames(60);                         // the whole duration, and then some
        EXPECT_GE(ps->particleCount(), c.minExpected);
        EXPECT_LE(ps->particleCount(), c.maxExpected);
        // The count is taken after the run and compared again a second later, so the random case
        // is held to whatever it drew.
        const int count = ps->particleCount();
        Frames(60);  // not looping: no second round
        EXPECT_EQ(ps->particleCount(), count);
        DestroyImmediate(ps->gameObject());
    }
}

TEST_F(ParticleSystemTest, FirstBurstIsEmittedOnThePlayingFrame) {
    ParticleSystem* ps = MakeSystem();
    ps->emission.SetBursts({ParticleSystem::Burst(0.0f, 5)});
    ps->Play();
    // A burst at time 0 belongs to the first step and not to the one after it.
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, LifetimeEndsParticlesAndThenTheSystem) {
    ParticleSystem* ps = MakeSystem();
    ps->main.startLifetime = 0.5f;
    ps->main.duration = 0.1f;
    ps->emission.SetBursts({ParticleSystem::Burst(0.0f, 10)});
    ps->Play();
    Frames(1);
    ASSERT_EQ(ps->particleCount(), 10);
    // The buffer's size sets how many particles can be read, so it is made before the call.
    std::vector<ParticleSystem::Particle> buffer(10);
    ps->GetParticles(buffer);
    EXPECT_NEAR(buffer[0].remainingLifetime, 0.5f, 1e-5f);  // born this step, not aged yet
    Frames(29);  // 0.483 s of age
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_TRUE(ps->IsAlive());
    // 31 frames of age are 0.517 seconds, just past the lifetime of 0.5.
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    // The duration of 0.1 seconds is long over, so the loss of the last particle ends the system
    // without a call to Stop.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, RateOverTimeAndSimulationSpeedFollowScaledTime) {
    ParticleSystem* ps = MakeSystem();
    ps->main.loop = true;
    ps->emission.rateOverTime = 30.0f;
    ps->Play();
    Frames(60);
    // One second at 30 per second, with one particle of slack for rounding at the step borders.
    EXPECT_NEAR(ps->particleCount(), 30, 1);

    Time::SetTimeScale(0.0f);  // hit-stop: nothing ages, nothing is born
    const int frozen = ps->particleCount();
    std::vector<ParticleSystem::Particle> before(1), after(1);
    ps->GetParticles(before);
    Frames(30);
    ps->GetParticles(after);
    EXPECT_EQ(ps->particleCount(), frozen);
    EXPECT_FLOAT_EQ(after[0].remainingLifetime, before[0].remainingLifetime);

    // Time scale is global, so setting it back also matters for whatever runs afterwards.
    Time::SetTimeScale(1.0f);
    ps->main.simulationSpeed = 2.0f;
    Frames(30);  // half a second at double speed: one more second of emission
    EXPECT_NEAR(ps->particleCount(), frozen + 30, 1);
}

TEST_F(ParticleSystemTest, ReadingAndWritingParticlesRoundTrips) {
    ParticleSystem* ps = MakeSystem();
    // Emitting by hand fills the system at once, without Play and without a frame.
    ps->Emit(3);
    ASSERT_EQ(ps->particleCount(), 3);

    std::vector<ParticleSystem::Particle> ps3(3);
    ASSERT_EQ(ps->GetParticles(ps3), 3);
    for (int i = 0; i < 3; ++i) {
        auto& p = ps3[static_cast<size_t>(i)];
        // Position, lifetime and seed differ from particle to particle, so a mix-up of entries
        // would show.
        p.position = Vector3(1.0f + static_cast<float>(i), 2.0f, 3.0f);
        p.velocity = Vector3(0.0f, -4.0f, 0.5f);
        p.remainingLifetime = 1.5f + static_cast<float>(i);
        p.startLifetime = 4.0f;
        p.startSize = 0.75f;
        p.startColor = Color32(10, 20, 30, 40);
        p.rotation = 45.0f;
        p.randomSeed = 1234u + static_cast<std::uint32_t>(i);
    }
    ps->SetParticles(ps3);
    std::vector<ParticleSystem::Particle> back(3);
    ASSERT_EQ(ps->GetParticles(back), 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].position, ps3[i].position);
        EXPECT_EQ(back[i].velocity, ps3[i].velocity);
        EXPECT_FLOAT_EQ(back[i].remainingLifetime, ps3[i].remainingLifetime);
        EXPECT_FLOAT_EQ(back[i].startLifetime, 4.0f);
        // No module changes size or colour over life here, so the current values equal the start
        // values.
        EXPECT_FLOAT_EQ(back[i].GetCurrentSize(ps), 0.75f);
        EXPECT_EQ(back[i].GetCurrentColor(ps), Color32(10, 20, 30, 40));
        EXPECT_FLOAT_EQ(back[i].rotation, 45.0f);
        EXPECT_EQ(back[i].randomSeed, ps3[i].randomSeed);
    }

    // A smaller buffer reads only what it holds; a spent lifetime drops the particle.
    std::vector<ParticleSystem::Particle> two(2);
    EXPECT_EQ(ps->GetParticles(two), 2);
    back[1].remainingLifetime = -1.0f;
    ps->SetParticles(back);
    // Of the three written back, the one with the negative lifetime is dropped.
    EXPECT_EQ(ps->particleCount(), 2);
    // The count limits the write to the first entry, and what the system held before is replaced.
    ps->SetParticles(back, 1);
    EXPECT_EQ(ps->particleCount(), 1);

    // The written state is what the next step simulates.
    ps->SetParticles(ps3);
    Frames(1);
    std::vector<ParticleSystem::Particle> moved(1);
    ps->GetParticles(moved);
    // One step at -4 units per second: 2 - 4 / 60 = 1.933.
    EXPECT_NEAR(moved[0].position.y, 2.0f - 4.0f * kFrame, 1e-4f);
    // A particle that was written in ages in the very next step, unlike one born during it.
    EXPECT_NEAR(moved[0].remainingLifetime, 1.5f - kFrame, 1e-5f);
}

TEST_F(ParticleSystemTest, ZeroOrNegativeMaxParticlesEmitsNothing) {
    for (int max : {0, -5}) {
        SCOPED_TRACE(max);
        // Declared inside the loop so that each limit gets its own error count.
        LogCapture capture;
        ParticleSystem* ps = MakeSystem();
        ps->main.maxParticles = max;
        ps->emission.rateOverTime = 100.0f;
        ps->emission.SetBursts({ParticleSystem::Burst(0.0f, 10)});
        ps->Play();
        Frames(10);
        // Together with the rate and the burst, this tries all the ways in: emission by time, by
        // burst, by hand and by writing particles.
        ps->Emit(5);
        ps->SetParticles(std::vector<ParticleSystem::Particle>(3));
        EXPECT_EQ(ps->particleCount(), 0);
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_TRUE(ps->IsAlive());  // still inside its duration
        // 70 frames in all take the system past its duration; with no particles to wait for, it is
        // then no longer alive.
        Frames(60);
        EXPECT_FALSE(ps->IsAlive());
        EXPECT_EQ(capture.Count(LogLevel::Error), 0);
        DestroyImmediate(ps->gameObject());
    }
}

// A shot's family asks IsAlive(true) every frame and keeps "none alive"
// between asks: whatever brings a live system into the family shows at once.
TEST_F(ParticleSystemTest, AFamilyFoundWithoutLiveSystemsSeesEachOneComeAlive) {
    struct Family {
        // The chain is root, child, plain object, grandchild. The plain object has no system, so a
        // search that stops at objects without one would miss the grandchild.
        ParticleSystem* root;
        ParticleSystem* child;
        ParticleSystem* grandchild;  // under a plain object below the child
        GameObject* plain;
        ParticleSystem* outsider;  // a root of its own
    };
    struct Case {
        const char* name;
        // A std::function, because some of the changes capture the helper below or the fixture.
        std::function<void(Family&)> change;
        bool alive;
    };
    const auto live = [](ParticleSystem* ps) { ps->Emit(1); };
    const Case cases[] = {
        {"nothing changes", [](Family&) {}, false},
        {"the root plays", [](Family& f) { f.root->Play(false); }, true},
        {"a grandchild plays", [](Family& f) { f.grandchild->Play(false); }, true},
        {"a grandchild emits while stopped", [&](Family& f) { live(f.grandchild); }, true},
        {"a grandchild is given particles",
         [](Family& f) {
             ParticleSystem::Particle p;
             // A remaining lifetime above zero is what makes a written particle count as alive;
             // the default one in the next case is spent.
             p.remainingLifetime = 1.0f;
             f.grandchild->SetParticles({p});
         },
         true},
        {"a grandchild is given only spent particles",
         [](Family& f) { f.grandchild->SetParticles({ParticleSystem::Particle{}}); }, false},
        {"a child plays and pauses", [](Family& f) {
             f.child->Play(false);
             // A paused system counts as alive even before it has emitted anything.
             f.child->Pause(false);
         },
         true},
        {"a child plays and stops", [](Family& f) {
             f.child->Play(false);
             f.child->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
         },
         false},
        {"an inactive grandchild plays", [](Family& f) {
             // Play comes after the deactivation, and the system still counts as alive under its
             // inactive object.
             f.plain->SetActive(false);
             f.grandchild->Play(false);
         },
         true},
        {"a live system elsewhere", [&](Family& f) { live(f.outsider); }, false},
        {"a live system moves under the child", [&](Family& f) {
             live(f.outsider);
             f.outsider->transform()->SetParent(f.child->transform());
         },
         true},
        {"an object above a live system moves under the grandchild", [&](Family& f) {
             GameObject* holder = GameObject::Create("holder");
             // The outsider is attached to the holder first, so the later move changes the parent
             // of a plain object and not of a system.
             f.outsider->transform()->SetParent(holder->transform());
             live(f.outsider);
             holder->transform()->SetParent(f.grandchild->transform());
         },
         true},
        {"a new system below the plain object plays", [](Family& f) {
             ParticleSystem* fresh = MakeSystem("fresh", f.plain->transform());
             fresh->Play(false);
         },
         true},
        {"a second system on the root's object emits", [](Family& f) {
             auto* second = f.root->gameObject()->AddComponent<ParticleSystem>();
             second->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
             // Asking here renews the kept answer with the second system present, so the emission
             // below is what has to change it.
             EXPECT_FALSE(f.root->IsAlive(true));
             second->Emit(1);
         },
         true},
        {"a grandchild lives out its particles", [&](Family& f) {
             f.grandchild->main.startLifetime = 0.05f;
             live(f.grandchild);
             EXPECT_TRUE(f.root->IsAlive(true));
             // The lifetime of 0.05 seconds is 3 frames, so 10 frames outlast it.
             Frames(10);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Family f{};
        f.root = MakeSystem("root");
        f.child = MakeSystem("child", f.root->transform());
        f.plain = GameObject::Create("plain", f.child->transform());
        f.grandchild = MakeSystem("grandchild", f.plain->transform());
        f.outsider = MakeSystem("outsider");
        Frames(1);
        ASSERT_FALSE(f.root->IsAlive(true));
        // Without this double ask the change would be tested against a first search and not
        // against a kept answer.
        ASSERT_FALSE(f.root->IsAlive(true));  // asked again: the kept answer
        ASSERT_FALSE(f.child->IsAlive(true));
        c.change(f);
        EXPECT_EQ(f.root->IsAlive(true), c.alive);
        EXPECT_EQ(f.root->IsAlive(true), c.alive) << "asked again";
        // Taken from the top of the outsider's tree, which covers all the cases: alone it is its
        // own root, and once moved into the family the root is the family's.
        const Ref<GameObject> outsider(f.outsider->gameObject()->transform()->root()->gameObject());
        DestroyImmediate(f.root->gameObject());
        // If the outsider had joined, it went with the family's root and the reference now gives
        // null.
        if (GameObject* o = outsider.get()) DestroyImmediate(o);  // unless it joined the family
    }
}

TEST_F(ParticleSystemTest, ChildSystemsFollowTheParentWithChildren) {
    ParticleSystem* parent = MakeSystem("parent");
    ParticleSystem* child = MakeSystem("child", parent->transform());
    for (ParticleSystem* ps : {parent, child}) ps->emission.SetBursts({ParticleSystem::Burst(0.0f, 2)});

    // With false, the call concerns this system alone; the calls without an argument further down
    // reach the child too.
    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    parent->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);

    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    Frames(1);
    EXPECT_EQ(child->particleCount(), 2);
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->isPlaying());
    EXPECT_EQ(child->particleCount(), 0);

    child->Emit(1);
    EXPECT_FALSE(parent->IsAlive(false));
    EXPECT_TRUE(parent->IsAlive(true));  // alive through its child
    // Clear also reaches the child, which held the one live particle.
    parent->Clear();
    EXPECT_FALSE(parent->IsAlive(true));

    parent->Play();
    parent->Pause();
    EXPECT_TRUE(child->isPaused());
    Frames(5);
    EXPECT_EQ(child->particleCount(), 0);  // paused before its first step
    parent->Play();
    Frames(1);
    // The pause came before the first step, so the burst at time 0 was still to come and fires
    // after resuming.
    EXPECT_EQ(child->particleCount(), 2);
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    auto run = [&](std::uint32_t seed) {
        ParticleSystem* ps = MakeSystem();
        // Has to be off, and the seed set, before Play for the run to be repeatable.
        ps->useAutoRandomSeed = false;
        ps->randomSeed = seed;
        ps->shape.enabled = true;
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        // A random speed and a sphere shape make both velocity and direction depend on the seed;
        // with fixed values different seeds could look the same.
        ps->main.startSpeed = ParticleSystem::MinMaxCurve(1.0f, 3.0f);
        ps->emission.SetBursts({ParticleSystem::Burst(0.0f, 8)});
        ps->Play();
        Frames(3);
        std::vector<ParticleSystem::Particle> out = ps->GetParticles();
        DestroyImmediate(ps->gameObject());
        return out;
    };
    const auto a = run(7), b = run(7), c = run(8);
    // Both sizes are asserted first because the loop indexes the two lists together.
    ASSERT_EQ(a.size(), 8u);
    ASSERT_EQ(b.size(), 8u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_EQ(a[i].randomSeed, b[i].randomSeed);
    }
    EXPECT_NE(a[0].position, c[0].position);
}

// A wall ahead on +Z; particles fly straight at it.
class ParticleCollisionTest : public ParticleSystemTest {
protected:
    GameObject* wall = nullptr;
    ParticleSystem* ps = nullptr;
    CollisionEars* systemEars = nullptr;
    CollisionEars* wallEars = nullptr;

    // Sets up the wall and the shot and starts it; tests may still change modules afterwards,
    // since nothing is emitted until the next frame.
    void Build(int wallLayer, int count) {
        wall = GameObject::Create("wall");
        wall->layer = wallLayer;
        wall->transform()->SetPosition(Vector3(0.0f, 0.0f, 3.0f));
        wall->AddComponent<BoxCollider>()->SetSize(Vector3(10.0f, 10.0f, 1.0f));  // near face at z = 2.5
        wallEars = wall->AddComponent<CollisionEars>();

        ps = MakeSystem("shot");
        ps->main.startSpeed = 10.0f;
        ps->collision.enabled = true;
        ps->collision.type = ParticleSystemCollisionType::World;
        // The mask names kWallLayer whatever layer the wall was given, so building with
        // kOtherLayer yields a wall the shot does not feel.
        ps->collision.collidesWith = 1 << kWallLayer;
        ps->collision.sendCollisionMessages = true;
        ps->emission.SetBursts({ParticleSystem::Burst(0.0f, count)});
        systemEars = ps->gameObject()->AddComponent<CollisionEars>();
        systemEars->system = ps;
        // Play comes last, when both listeners are in place.
        ps->Play();
    }
};

TEST_F(ParticleCollisionTest, MaskedLayerRaisesOneEventPerContactWithPointAndNormal) {
    Build(kWallLayer, 5);
    Frames(30);  // 2.4 units to go at 10 per second

    // Five particles strike in the same step: five events, one message each way.
    ASSERT_EQ(systemEars->events.size(), 5u);
    // Messages are counted per struck object and step, events per particle: five hits at once make
    // one message to either side.
    EXPECT_EQ(systemEars->others, std::vector<std::string>{"wall"});
    EXPECT_EQ(wallEars->others, std::vector<std::string>{"shot"});
    for (const ParticleCollisionEvent& e : systemEars->events) {
        EXPECT_NEAR(e.intersection.z, 2.5f, 1e-3f);
        EXPECT_NEAR(e.intersection.x, 0.0f, 1e-3f);
        EXPECT_NEAR(e.normal.z, -1.0f, 1e-4f);
        // The reported velocity is the one at impact, still towards the wall; the bounce shows
        // only in the particle itself.
        EXPECT_NEAR(e.velocity.z, 10.0f, 1e-3f);
        EXPECT_EQ(e.colliderComponent.get(), wall->GetComponent<BoxCollider>());
    }
    // They bounced back off the face and no longer touch it.
    std::vector<ParticleSystem::Particle> now = ps->GetParticles();
    ASSERT_EQ(now.size(), 5u);
    EXPECT_LT(now[0].position.z, 2.5f);
    EXPECT_LT(now[0].velocity.z, 0.0f);
}

// The hit lists take their room as the store first grows, so the first
// hits of a played shot find it; more particles than that still all strike.
TEST_F(ParticleCollisionTest, HitListsHaveRoomBeforeTheFirstHitAndGrowPastIt) {
    Build(kWallLayer, 5);
    // One frame brings the particles to life but not to the wall, so the room is measured before
    // any hit.
    Frames(1);
    ASSERT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(ps->collisionEvents().empty());
    EXPECT_GE(ps->collisionEvents().capacity(), 5u);
    ps->Emit(20);  // past the room taken: the lists grow at the hits
    Frames(29);
    EXPECT_EQ(systemEars->events.size(), 25u);
    ASSERT_FALSE(systemEars->others.empty());
    // The later 20 particles may strike in another step than the first 5, so the number of
    // messages is left open and only their content is checked.
    for (const std::string& other : systemEars->others) EXPECT_EQ(other, "wall");
    EXPECT_EQ(wallEars->others.size(), systemEars->others.size());
}

TEST_F(ParticleCollisionTest, UnmaskedLayerIsPassedThrough) {
    Build(kOtherLayer, 1);
    Frames(60);
    EXPECT_TRUE(systemEars->others.empty());
    EXPECT_TRUE(wallEars->others.empty());
    EXPECT_EQ(ps->GetSafeCollisionEventSize(), 0);
    // The far face is at 3 + 0.5 = 3.5, so the particle has crossed the whole wall.
    EXPECT_GT(ps->GetParticles()[0].position.z, 3.5f);  // through the wall and out
}

TEST_F(ParticleCollisionTest, LifetimeLossAndEventsForTheStruckObjectOnly) {
    Build(kWallLayer, 1);
    ps->collision.lifetimeLoss = 1.0f;  // a contact ends the particle
    GameObject* bystander = GameObject::Create("bystander");
    Frames(30);
    EXPECT_EQ(systemEars->events.size(), 1u);
    EXPECT_EQ(ps->particleCount(), 0);
    // The list starts with an entry in it to show that a call without results empties it.
    std::vector<ParticleCollisionEvent> none{ParticleCollisionEvent{}};
    EXPECT_EQ(ps->GetCollisionEvents(bystander, none), 0);
    EXPECT_TRUE(none.empty());
}

// A shot kept under an object that survives scene loads still strikes the
// walls of the scene being played.
TEST_F(ParticleCollisionTest, ASurvivingSystemCollidesInTheActiveScene) {
    Build(kWallLayer, 1);
    DontDestroyOnLoad(ps->gameObject());
    Frames(30);
    // The wall was not kept, so the shot has to find colliders outside its own surviving group.
    EXPECT_EQ(systemEars->events.size(), 1u);
    EXPECT_EQ(wallEars->others, std::vector<std::string>{"shot"});
}

// A body whose collider sits on a child: the contact is the body's too, as a shot's hit reads it.
TEST_F(ParticleCollisionTest, ChildColliderOfABodyCountsForTheBody) {
    Build(kOtherLayer, 2);  // the plain wall is out of the mask
    GameObject* monster = GameObject::Create("monster");
    monster->transform()->SetPosition(Vector3(0.0f, 0.0f, 1.5f));
    monster->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* monsterEars = monster->AddComponent<CollisionEars>();
    GameObject* body = GameObject::Create("body", monster->transform());
    // The mask is met by the child that carries the collider; the body's own object was given no
    // such layer.
    body->layer = kWallLayer;
    auto* sphere = body->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);  // its near side at z = 1
    Frames(20);

    ASSERT_EQ(systemEars->events.size(), 2u);  // read through the struck object, the child
    // The two sides differ: the system is told about the object with the collider, while the
    // body's object hears about the shot.
    EXPECT_EQ(systemEars->others, std::vector<std::string>{"body"});
    EXPECT_EQ(monsterEars->others, std::vector<std::string>{"shot"});
    EXPECT_NEAR(systemEars->events[0].intersection.z, 1.0f, 1e-3f);
    EXPECT_NEAR(systemEars->events[0].normal.z, -1.0f, 1e-3f);
    // Within the step of the contact both objects see the events.
    ps->SetParticles({});
    ParticleSystem::Particle p;
    p.position = Vector3(0.0f, 0.0f, 0.0f);
    // 60 units per second cover 1 unit in a frame, enough to reach the near side at z = 1 from the
    // origin.
    p.velocity = Vector3(0.0f, 0.0f, 60.0f);  // one frame to the sphere
    p.remainingLifetime = 5.0f;
    p.startSize = 0.2f;
    ps->SetParticles({p});
    // Exactly one frame, because a second step would clear the events before they are read from
    // outside a message.
    Frames(1);
    std::vector<ParticleCollisionEvent> events;
    EXPECT_EQ(ParticlePhysicsExtensions::GetCollisionEvents(ps, monster, events), 1);
    EXPECT_EQ(ps->GetCollisionEvents(body, events), 1);
    // The list now holds the result of the second call, and its one event names the child's
    // collider.
    EXPECT_EQ(events[0].colliderComponent.get(), sphere);
}

TEST_F(ParticleSystemTest, TriggerCollectsEnteringParticles) {
    TriggerEars* ears = nullptr;
    ParticleSystem* ps = CoinsIntoPickup(5, 1.0f, ears);
    Frames(40);
    EXPECT_EQ(ears->calls, 1);  // all five enter in the same step
    EXPECT_EQ(ears->entered, 5);
    // The coins were killed inside the sphere, in the same step in which their entry was reported.
    EXPECT_EQ(ps->particleCount(), 0);
}

// A system that ends in the step of its last hit or trigger is stopped with
// nothing left, but what that step reported stays readable until the next
// step clears it; only then is the system idle, and a new particle wakes it.
TEST_F(ParticleCollisionTest, TheLastStepsReportsLastOneFrameBeforeTheSystemIdles) {
    Build(kWallLayer, 2);
    ps->main.duration = 0.05f;            // done emitting long before the hit
    ps->collision.lifetimeLoss = 1.0f;  // a contact ends the particle
    // The count bounds the loop, so a shot that misses fails the check below and does not hang.
    // Stopping at the first event leaves the test in the step right after the hit.
    int frames = 0;
    while (systemEars->events.empty() && frames++ < 60) Frames(1);
    ASSERT_EQ(systemEars->events.size(), 2u);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->GetSafeCollisionEventSize(), 2);
    // No particles are left, but the unread reports still need one more step to be cleared.
    EXPECT_FALSE(ps->Idle());
    Frames(1);
    EXPECT_EQ(ps->GetSafeCollisionEventSize(), 0);
    EXPECT_TRUE(ps->Idle());
    ps->Emit(1);
    EXPECT_FALSE(ps->Idle());
    const float before = ps->GetParticles()[0].position.z;
    Frames(1);
    // Movement shows that the woken system is really stepped again and does not merely report that
    // it is awake.
    EXPECT_GT(ps->GetParticles()[0].position.z, before);
}

TEST_F(ParticleSystemTest, TriggerReportsOfTheLastStepAreClearedByTheNext) {
    TriggerEars* ears = nullptr;
    // Emission lasts 0.05 seconds, 3 frames, while the coins need about 15 to reach the sphere.
    ParticleSystem* ps = CoinsIntoPickup(3, 0.05f, ears);  // done emitting before they arrive
    int frames = 0;
    while (ears->calls == 0 && frames++ < 60) Frames(1);
    ASSERT_EQ(ears->entered, 3);
    std::vector<ParticleSystem::Particle> in;
    EXPECT_EQ(ps->GetTriggerParticles(ParticleSystemTriggerEventType::Enter, in), 3);
    EXPECT_FALSE(ps->Idle());
    Frames(1);
    EXPECT_EQ(ps->GetTriggerParticles(ParticleSystemTriggerEventType::Enter, in), 0);
    EXPECT_TRUE(ps->Idle());
    // The step that clears the reports sends no further message.
    EXPECT_EQ(ears->calls, 1);
}

// A stopped system whose stop action is still owed is not idle: it runs it.
TEST_F(ParticleSystemTest, AStopActionOwedIsRunByTheNextStep) {
    ParticleSystem* ps = MakeSystem("puff");
    ps->main.stopAction = ParticleSystemStopAction::Disable;
    ps->Play();
    // No frame has run since Play, so the system stops with its action outstanding and nothing to
    // simulate.
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->Idle());
    Frames(1);
    EXPECT_FALSE(ps->gameObject()->activeSelf());
}

TEST_F(ParticleSystemTest, ModulesReadFromTheirStoredForm) {
    ParticleSystem* ps = MakeSystem();
    JsonReader reader("Effects/CoinDrop");
    reader.ReadText(R"({"main": {"duration": 2, "loop": false, "maxParticles": 40, "simulationSpace": 1,
                          "startSpeed": {"mode": 3, "constantMin": 1, "constantMax": 4}},
                        "emission": {"rateOverTime": {"constant": 0}, "bursts": [{"time": 0, "minCount": 7, "maxCount": 7}]},
                        "collision": {"enabled": true, "type": 1, "collidesWith": 256, "bounce": {"constant": 0.5}},
                        "textureSheetAnimation": {"enabled": true, "numTilesX": 4, "numTilesY": 2}})",
                    *ps);
    EXPECT_FLOAT_EQ(ps->main.duration, 2.0f);
    EXPECT_EQ(ps->main.maxParticles, 40);
    EXPECT_EQ(ps->main.simulationSpace, ParticleSystemSimulationSpace::World);
    // The second argument picks the place between the two constants: 1 gives the upper end, 4.
    EXPECT_FLOAT_EQ(ps->main.startSpeed.Evaluate(0.0f, 1.0f), 4.0f);
    ASSERT_EQ(ps->emission.burstCount(), 1);
    EXPECT_EQ(ps->emission.GetBurst(0).maxCount, 7);
    EXPECT_EQ(ps->collision.collidesWith, 256);
    EXPECT_FLOAT_EQ(ps->collision.bounce.Evaluate(0.0f), 0.5f);
    EXPECT_EQ(ps->textureSheetAnimation.numTilesX, 4);
    // Playing shows that the stored values drive the emission. The rate is zero, so the 7
    // particles can only be the burst.
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(ParticleSystemTest, DeactivationClearsAndPlayOnAwakeRestarts) {
    ParticleSystem* ps = MakeSystem();
    // Set after the system was made, so it takes effect when the object is activated again further
    // down.
    ps->main.playOnAwake = true;
    ps->emission.SetBursts({ParticleSystem::Burst(0.0f, 3)});
    ps->Play();
    Frames(1);
    ASSERT_EQ(ps->particleCount(), 3);
    ps->gameObject()->SetActive(false);
    // Deactivation empties and stops the system at once, without a frame.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    Frames(1);
    // Three and not six: the old particles are gone and the burst fires again because time starts
    // over.
    EXPECT_EQ(ps->particleCount(), 3);
}

// A burst added while the system plays fires only when its time is still ahead.
TEST_F(ParticleSystemTest, ABurstAddedLateFiresOnlyIfItsTimeIsAhead) {
    ParticleSystem* ps = MakeSystem();
    ps->Play();
    Frames(30);  // half a second in
    ASSERT_EQ(ps->particleCount(), 0);
    // At 0.5 seconds the first burst is already behind and the second still ahead. The next 30
    // frames reach 1.0 and pass 0.8.
    ps->emission.SetBursts({ParticleSystem::Burst(0.2f, 5), ParticleSystem::Burst(0.8f, 3)});
    Frames(30);
    EXPECT_EQ(ps->particleCount(), 3) << "the burst at 0.2 s has passed";
}

} // namespace
