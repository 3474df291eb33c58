/*
 * Checks how force fields act on particles from outside their system. Each test sets up a field
 * and a system holding one hand-placed particle, advances the application in fixed steps and looks
 * at where the particle went. The system emits nothing by itself and simulates in world space, so
 * a change of position or velocity comes from the field or from a velocity the test wrote.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemForceField.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The field has a layer of its own so that masks can include or leave out exactly that layer.
constexpr int kFieldLayer = 9;

class ParticleSystemForceFieldTest : public ::testing::Test {
protected:
    Application app;

    // A system holding one still particle at the point, world space, external forces on.
    static ParticleSystem* OneParticleAt(const Vector3& at, const std::string& name = "ps") {
        GameObject* go = GameObject::Create(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        // Stops and empties the system first, so it starts from a known state before its modules
        // are set. It stays stopped, yet its particle is still simulated.
        ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->main.loop = false;
        ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
        ps->emission.rateOverTime = 0.0f;
        ps->externalForces.enabled = true;
        ParticleSystem::Particle p;
        p.position = at;
        // A hundred seconds outlasts the longest run here, 300 frames or 5 seconds, so the
        // particle cannot expire in the middle of a test.
        p.startLifetime = p.remainingLifetime = 100.0f;
        ps->SetParticles({p});
        return ps;
    }
    static ParticleSystemForceField* FieldAt(const Vector3& at, float range, float gravity, float drag = 0.0f) {
        GameObject* go = GameObject::Create("field");
        go->layer = kFieldLayer;
        go->transform()->SetPosition(at);
        auto* f = go->AddComponent<ParticleSystemForceField>();
        f->endRange = range;
        f->gravity = gravity;
        f->drag = drag;
        return f;
    }
    // The checked access throws if the particle is gone, so a lost particle fails the test.
    static Vector3 Where(const ParticleSystem* ps) { return ps->particles().at(0).position; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Frame(kFrame);
    }
};

TEST_F(ParticleSystemForceFieldTest, AFieldPullsTheParticlesInsideItsRangeTowardsItsCentre) {
    FieldAt(Vector3(0, 0, 0), 50.0f, 100.0f);
    ParticleSystem* inside = OneParticleAt(Vector3(30, 0, 0), "inside");
    ParticleSystem* outside = OneParticleAt(Vector3(0, 80, 0), "outside");
    Frames(1);
    EXPECT_LT(Where(inside).x, 30.0f);
    // One step of pull: 100 / 60 = 1.667 units per second, negative because the centre lies
    // towards smaller x.
    EXPECT_NEAR(inside->particles().at(0).velocity.x, -100.0f * kFrame, 1e-4f) << "gravity x the step, towards the centre";
    // At 80 units the particle is beyond the range of 50, so it is not moved at all.
    EXPECT_EQ(Where(outside), Vector3(0, 80, 0));
}

TEST_F(ParticleSystemForceFieldTest, OnlySystemsWithExternalForcesThatFeelTheLayerMove) {
    FieldAt(Vector3(0, 0, 0), 50.0f, 100.0f);
    struct Case {
        const char* name;
        bool enabled;
        int mask;
        bool moves;
    };
    // The field is on layer 9, so its mask bit is 1 << 9 = 512, and -1 has all bits set. The last
    // case has a full mask and still stays put, because the switch comes first.
    const Case cases[] = {
        {"on, every layer", true, -1, true},
        {"on, the field's layer", true, 1 << kFieldLayer, true},
        {"on, other layers", true, ~(1 << kFieldLayer), false},
        {"off", false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = OneParticleAt(Vector3(20, 0, 0), c.name);
        ps->externalForces.enabled = c.enabled;
        ps->externalForces.influenceMask = c.mask;
        Frames(2);
        EXPECT_EQ(Where(ps).x < 20.0f, c.moves);
        Destroy(ps->gameObject());
    }
}

TEST_F(ParticleSystemForceFieldTest, DragSettlesAParticleOnTheCentreAndADisabledFieldLetsGo) {
    // Drag is what lets the particle settle: under pull alone it would shoot through the centre
    // and swing back. Its start is about 57 units away, inside the range of 100.
    ParticleSystemForceField* field = FieldAt(Vector3(10, 5, 0), 100.0f, 200.0f, 4.0f);
    ParticleSystem* ps = OneParticleAt(Vector3(-40, 30, -12));
    Frames(300);
    EXPECT_LT((Where(ps) - Vector3(10, 5, 0)).magnitude(), 1.0f);
    field->SetEnabled(false);
    ParticleSystem::Particle p = ps->particles().at(0);
    // 60 frames are one second, so 6 units per second carry it 6 units. It stays well inside the
    // range, so only switching the field off explains the straight flight.
    p.velocity = Vector3(6, 0, 0);
    ps->SetParticles({p});
    const Vector3 before = Where(ps);
    Frames(60);
    EXPECT_NEAR(Where(ps).x - before.x, 6.0f, 1e-3f) << "free flight once the field is off";
}

TEST_F(ParticleSystemForceFieldTest, APausedSystemIsNotPushed) {
    FieldAt(Vector3(0, 0, 0), 50.0f, 100.0f);
    ParticleSystem* ps = OneParticleAt(Vector3(20, 0, 0));
    // The other tests leave the system stopped and its particle moves, so pausing is what holds it
    // still here.
    ps->Play(false);
    ps->Pause(false);
    Frames(10);
    EXPECT_EQ(Where(ps), Vector3(20, 0, 0));
    // The velocity is checked too, since a push stored up during the pause would break loose on
    // resuming.
    EXPECT_EQ(ps->particles().at(0).velocity, Vector3());
}

} // namespace
