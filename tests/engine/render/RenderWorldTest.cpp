#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "support/StillParticleSystem.h"

using namespace engine;
using engine::testing_support::MakeStillParticleSystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// On a stopping system's object: makes another system emit, from inside the step.
class EmitOnStop : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    ParticleSystem* other = nullptr;
    void OnParticleSystemStopped() { other->Emit(1); }
};
ENGINE_MESSAGES(EmitOnStop, Component, ENGINE_RECEIVER(EmitOnStop, "OnParticleSystemStopped", OnParticleSystemStopped))

class RenderWorldTest : public ::testing::Test {
protected:
    Application app;

    // A still, silent system that ends its play soon.
    static ParticleSystem* MakeSystem(const std::string& name) {
        ParticleSystem* ps = MakeStillParticleSystem(name);
        ps->main.duration = 0.05f;
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Frame(kFrame);
    }
    static RenderWorld& World(ParticleSystem* ps) { return RenderWorld::For(ps->gameObject()); }
};

// Each way out of idle puts the system back into the frame's step at once.
TEST_F(RenderWorldTest, AnIdleSystemIsLeftOutUntilItWakes) {
    struct Case {
        const char* name;
        std::function<void(ParticleSystem*)> wake;
        std::function<void(ParticleSystem*)> check;  // after one frame
    };
    ParticleSystem::Particle lasting;
    lasting.startLifetime = lasting.remainingLifetime = 5.0f;
    const Case cases[] = {
        {"play",
         [](ParticleSystem* ps) {
             ps->emission.SetBursts({ParticleSystem::Burst(0.0f, 3)});
             ps->Play();
         },
         [](ParticleSystem* ps) { EXPECT_EQ(ps->particleCount(), 3); }},
        {"emit", [](ParticleSystem* ps) { ps->Emit(2); },
         [](ParticleSystem* ps) { EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, 10.0f - kFrame); }},
        {"set particles", [&](ParticleSystem* ps) { ps->SetParticles({lasting}); },
         [](ParticleSystem* ps) { EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, 5.0f - kFrame); }},
        {"pause", [](ParticleSystem* ps) { ps->Pause(); }, [](ParticleSystem* ps) { EXPECT_TRUE(ps->isPaused()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = MakeSystem(c.name);
        RenderWorld& world = World(ps);
        const int before = world.sleepingCount();
        Frames(1);
        ASSERT_TRUE(ps->Idle());
        EXPECT_EQ(world.sleepingCount(), before + 1);
        c.wake(ps);
        EXPECT_EQ(world.sleepingCount(), before);
        Frames(1);
        c.check(ps);
        ps->gameObject()->SetActive(false);  // out of the way of the next case
    }
}

// A system is stepped once it has worn out again, and then left out anew.
TEST_F(RenderWorldTest, AWokenSystemSleepsAgainWhenItIsDone) {
    ParticleSystem* ps = MakeSystem("shot");
    ps->main.startLifetime = 0.1f;
    RenderWorld& world = World(ps);
    Frames(1);
    ASSERT_EQ(world.sleepingCount(), 1);
    ps->Emit(1);
    Frames(1);
    EXPECT_EQ(world.sleepingCount(), 0);
    EXPECT_EQ(ps->particleCount(), 1);
    Frames(10);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(world.sleepingCount(), 1);
}

// Woken from inside the step by a system before it, an idle system is
// stepped in that same frame, in its place; one behind it waits a frame.
TEST_F(RenderWorldTest, ASystemWokenDuringTheStepKeepsItsPlace) {
    for (const bool wakerFirst : {true, false}) {
        SCOPED_TRACE(wakerFirst ? "waker first" : "waker behind");
        ParticleSystem* waker = wakerFirst ? MakeSystem("waker") : nullptr;
        ParticleSystem* sleeper = MakeSystem("sleeper");
        if (!waker) waker = MakeSystem("waker");
        Frames(1);
        ASSERT_TRUE(sleeper->Idle());
        ASSERT_EQ(World(sleeper).sleepingCount(), 2);
        waker->main.stopAction = ParticleSystemStopAction::Callback;
        waker->gameObject()->AddComponent<EmitOnStop>()->other = sleeper;
        waker->Play();  // played and stopped with nothing left: its stop action is owed
        waker->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        Frames(1);  // the waker's step runs its stop action
        ASSERT_EQ(sleeper->particleCount(), 1);
        EXPECT_FLOAT_EQ(sleeper->particles()[0].remainingLifetime, wakerFirst ? 10.0f - kFrame : 10.0f);
        waker->gameObject()->SetActive(false);
        sleeper->gameObject()->SetActive(false);
    }
}

// A sleeping system that goes (at once or at the frame's end) leaves no
// entry that the step would read.
TEST_F(RenderWorldTest, AFreedSleepingSystemLeavesTheStep) {
    ParticleSystem* kept = MakeSystem("kept");
    ParticleSystem* now = MakeSystem("now");
    ParticleSystem* later = MakeSystem("later");
    RenderWorld& world = World(kept);
    Frames(1);
    ASSERT_EQ(world.sleepingCount(), 3);
    DestroyImmediate(now->gameObject());
    Destroy(later->gameObject());
    Frames(2);
    EXPECT_EQ(world.particleSystemCount(), 1);
    EXPECT_EQ(world.sleepingCount(), 1);
    kept->Emit(1);
    Frames(1);
    EXPECT_FLOAT_EQ(kept->particles()[0].remainingLifetime, 10.0f - kFrame);
}

// A sleeping system whose object moves to the survivors' scene is handed
// over to that scene's world at the next step, as an awake one is.
TEST_F(RenderWorldTest, ASleepingSystemMovedToAnotherSceneIsHandedOver) {
    ParticleSystem* ps = MakeSystem("kept across loads");
    RenderWorld& world = World(ps);
    Frames(1);
    ASSERT_EQ(world.sleepingCount(), 1);
    const int here = world.particleSystemCount();
    DontDestroyOnLoad(ps->gameObject());
    Frames(1);
    EXPECT_EQ(world.particleSystemCount(), here - 1);
    EXPECT_EQ(&World(ps), &app.survivorScene()->GetOrAddSystem<RenderWorld>());
    EXPECT_EQ(World(ps).particleSystemCount(), 1);
    ps->Emit(1);
    Frames(1);
    EXPECT_FLOAT_EQ(ps->particles()[0].remainingLifetime, 10.0f - kFrame);
}

} // namespace
