#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/io/JsonMath.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Gradient.h"

namespace engine {

class Collider;
class PhysicsWorld;
class RenderWorld;
class Transform;

ENGINE_ENUM_AT_NAMESPACE(ParticleSystemSimulationSpace, int, Numbers, Local = 0, World = 1, Custom = 2);
ENGINE_ENUM_AT_NAMESPACE(ParticleSystemScalingMode, int, Numbers, Hierarchy = 0, Local = 1, Shape = 2);
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
ENGINE_ENUM_AT_NAMESPACE(ParticleSystemStopAction, int, Numbers, None = 0, Disable = 1, Destroy = 2, Callback = 3);
ENGINE_ENUM_AT_NAMESPACE(ParticleSystemCurveMode, int, Numbers,
    Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3);
ENGINE_ENUM_AT_NAMESPACE(ParticleSystemGradientMode, int, Numbers,
    Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3);
ENGINE_ENUM_AT_NAMESPACE(ParticleSystemShapeType, int, Numbers,
    Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Circle = 10, SingleSidedEdge = 12);
ENGINE_ENUM_AT_NAMESPACE(ParticleSystemCollisionType, int, Numbers, Planes = 0, World = 1);
ENGINE_ENUM_AT_NAMESPACE(ParticleSystemCollisionMode, int, Numbers, Collision3D = 0, Collision2D = 1);
ENGINE_ENUM_AT_NAMESPACE(ParticleSystemOverlapAction, int, Numbers, Ignore = 0, Kill = 1, Callback = 2);
enum class ParticleSystemTriggerEventType { Enter = 0, Exit = 1, Inside = 2, Outside = 3 };
ENGINE_ENUM_AT_NAMESPACE(ParticleSystemAnimationMode, int, Numbers, Grid = 0, Sprites = 1);
ENGINE_ENUM_AT_NAMESPACE(ParticleSystemAnimationType, int, Numbers, WholeSheet = 0, SingleRow = 1);

// One contact of a particle with a collider in the last simulation step, in world space.
struct ParticleCollisionEvent {
    Vector3 intersection;  // the point on the collider's surface
    Vector3 normal;        // the surface normal there, away from the collider
    Vector3 velocity;      // the particle's velocity as it struck
    Ref<Component> colliderComponent;  // the collider struck (none once it is gone)
};

// Our own particle simulation, stepped by the scene's RenderWorld once a frame
// after LateUpdate in scaled time x main.simulationSpeed. Particles draw from
// a random source of their own system, seeded from randomSeed (or, with
// useAutoRandomSeed, from the system's identity and how often it was played),
// so a run repeats exactly.
//
// Collision (collision.enabled, type World): each step a particle sweeps a
// sphere of its current size x radiusScale from its last to its next position
// through the physics world of its scene, against collision.collidesWith,
// passing over triggers. A contact becomes one ParticleCollisionEvent, the
// particle stops at the contact and bounces. With sendCollisionMessages,
// "OnParticleCollision" (receiver `void M(GameObject* other)`) goes after the
// step to the system's object once per struck object (other: the struck
// object) and to each struck collider's object (other: the system's object),
// and to its body's object when that is another.
//
// Trigger (trigger.enabled): particles inside any of trigger.colliders are
// sorted into enter / inside / exit / outside; each kind's action ignores,
// kills, or collects them for GetTriggerParticles, and when any were
// collected "OnParticleTrigger" (no argument) goes to the system's object.
//
// Bad input: a maxParticles of 0 or below is a defined limit of none: the
// system plays, counts its time and is alive while it would emit, but emits
// nothing (Emit and SetParticles add nothing either); no error.
class ParticleSystem : public Component {
public:
    // A value that is a constant, a random value between two constants, or a
    // curve (times a multiplier) over the system's duration or a particle's life.
    struct MinMaxCurve {
        ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
        float constant = 0.0f;  // Constant mode
        float constantMin = 0.0f;
        float constantMax = 0.0f;
        AnimationCurve curve;  // Curve mode; curveMin and curve for TwoCurves
        AnimationCurve curveMin;
        float curveMultiplier = 1.0f;

        MinMaxCurve() = default;
        MinMaxCurve(float value) : constant(value), constantMax(value) {}
        MinMaxCurve(float min, float max)
            : mode(ParticleSystemCurveMode::TwoConstants), constant(max), constantMin(min), constantMax(max) {}
        MinMaxCurve(float multiplier, AnimationCurve c)
            : mode(ParticleSystemCurveMode::Curve), curve(std::move(c)), curveMultiplier(multiplier) {}

        // time in 0..1; lerp in 0..1 picks between the two constants or curves.
        float Evaluate(float time, float lerp = 0.0f) const;

        template <class V>
        void Fields(V& v) {
            v("mode", mode);
            v("constant", constant);
            v("constantMin", constantMin);
            v("constantMax", constantMax);
            v("curve", curve);
            v("curveMin", curveMin);
            v("curveMultiplier", curveMultiplier);
        }
    };

    // A colour: one, a random one between two, or along a gradient.
    struct MinMaxGradient {
        ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
        Color color = Color::white;  // Color mode
        Color colorMin = Color::white;
        Color colorMax = Color::white;
        Gradient gradient;  // Gradient mode; gradientMin and gradient for TwoGradients
        Gradient gradientMin;

        MinMaxGradient() = default;
        MinMaxGradient(const Color& c) : color(c), colorMin(c), colorMax(c) {}
        MinMaxGradient(const Color& min, const Color& max)
            : mode(ParticleSystemGradientMode::TwoColors), color(max), colorMin(min), colorMax(max) {}
        MinMaxGradient(Gradient g) : mode(ParticleSystemGradientMode::Gradient), gradient(std::move(g)) {}

        Color Evaluate(float time, float lerp = 0.0f) const;

        template <class V>
        void Fields(V& v) {
            v("mode", mode);
            v("color", color);
            v("colorMin", colorMin);
            v("colorMax", colorMax);
            v("gradient", gradient);
            v("gradientMin", gradientMin);
        }
    };

    // One live particle, in the system's simulation space (local positions
    // and velocities for a Local system, world ones for World).
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float rotation = 0.0f;         // degrees about the view axis
        float angularVelocity = 0.0f;  // degrees per second
        float startSize = 1.0f;
        Color32 startColor = Color32(255, 255, 255, 255);
        float remainingLifetime = 0.0f;  // 0 or below: the particle is gone
        float startLifetime = 1.0f;
        std::uint32_t randomSeed = 0;

        // Start size times the size-over-lifetime module at the particle's age.
        float GetCurrentSize(const ParticleSystem* system) const;
        // Start colour times the colour-over-lifetime module at its age.
        Color32 GetCurrentColor(const ParticleSystem* system) const;
        // 0 at birth, 1 at the end of its life.
        float NormalizedAge() const;

    private:
        friend class ParticleSystem;
        bool inside_ = false;  // inside a trigger collider after the last step
    };

    struct Burst {
        float time = 0.0f;
        int minCount = 30;
        int maxCount = 30;
        int cycleCount = 1;  // 0: repeats for the whole duration
        float repeatInterval = 0.01f;
        float probability = 1.0f;

        Burst() = default;
        Burst(float t, int count) : time(t), minCount(count), maxCount(count) {}
        Burst(float t, int min, int max) : time(t), minCount(min), maxCount(max) {}

        template <class V>
        void Fields(V& v) {
            v("time", time);
            v("minCount", minCount);
            v("maxCount", maxCount);
            v("cycleCount", cycleCount);
            v("repeatInterval", repeatInterval);
            v("probability", probability);
        }
    };

    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        MinMaxCurve startDelay = 0.0f;
        MinMaxCurve startLifetime = 5.0f;
        MinMaxCurve startSpeed = 5.0f;
        MinMaxCurve startSize = 1.0f;
        MinMaxCurve startRotation = 0.0f;  // radians, as the engine's script side has it
        MinMaxGradient startColor = Color::white;
        MinMaxCurve gravityModifier = 0.0f;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1.0f;
        ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
        int maxParticles = 1000;
        bool playOnAwake = true;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;

        template <class V>
        void Fields(V& v) {
            v("duration", duration);
            v("loop", loop);
            v("startDelay", startDelay);
            v("startLifetime", startLifetime);
            v("startSpeed", startSpeed);
            v("startSize", startSize);
            v("startRotation", startRotation);
            v("startColor", startColor);
            v("gravityModifier", gravityModifier);
            v("simulationSpace", simulationSpace);
            v("simulationSpeed", simulationSpeed);
            v("scalingMode", scalingMode);
            v("maxParticles", maxParticles);
            v("playOnAwake", playOnAwake);
            v("stopAction", stopAction);
        }
    };

    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime = 10.0f;  // particles per second, over the duration
        std::vector<Burst> bursts;

        int burstCount() const { return static_cast<int>(bursts.size()); }
        // Out of range reads a default burst (and logs nothing: the game checks burstCount).
        Burst GetBurst(int index) const;
        void SetBurst(int index, const Burst& burst);  // out of range: nothing
        void SetBursts(std::vector<Burst> values) { bursts = std::move(values); }

        template <class V>
        void Fields(V& v) {
            v("enabled", enabled);
            v("rateOverTime", rateOverTime);
            v("bursts", bursts);
        }
    };

    // Where particles are born and which way they leave, in the emitter's own
    // space moved by position, rotation (Euler degrees) and scale.
    //   Cone: from a disc of radius in the XY plane, along +Z opened by angle.
    //   Sphere / Hemisphere: from inside the ball (the +Z half), outwards.
    //   Circle: from a disc in the XY plane (arc degrees of it), outwards in the plane.
    //   SingleSidedEdge: from a segment along X of half-length radius, along +Y.
    //   Box: from inside the box of scale, along +Z.
    // Disabled: from the origin along +Z.
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25.0f;
        float radius = 1.0f;
        float radiusThickness = 1.0f;  // 1: the whole area; 0: the rim only
        float arc = 360.0f;
        Vector3 position;
        Vector3 rotation;
        Vector3 scale = Vector3::one;
        float randomDirectionAmount = 0.0f;

        template <class V>
        void Fields(V& v) {
            v("enabled", enabled);
            v("shapeType", shapeType);
            v("angle", angle);
            v("radius", radius);
            v("radiusThickness", radiusThickness);
            v("arc", arc);
            v("position", position);
            v("rotation", rotation);
            v("scale", scale);
            v("randomDirectionAmount", randomDirectionAmount);
        }
    };

    struct CollisionModule {
        bool enabled = false;
        ParticleSystemCollisionType type = ParticleSystemCollisionType::Planes;
        ParticleSystemCollisionMode mode = ParticleSystemCollisionMode::Collision3D;
        int collidesWith = -1;  // layer mask
        float radiusScale = 1.0f;
        MinMaxCurve bounce = 1.0f;        // share of the normal speed kept
        MinMaxCurve dampen = 0.0f;        // share of the sliding speed lost
        MinMaxCurve lifetimeLoss = 0.0f;  // share of the start lifetime lost per contact
        float minKillSpeed = 0.0f;
        float maxKillSpeed = std::numeric_limits<float>::max();
        bool sendCollisionMessages = false;
        bool enableDynamicColliders = true;

        template <class V>
        void Fields(V& v) {
            v("enabled", enabled);
            v("type", type);
            v("mode", mode);
            v("collidesWith", collidesWith);
            v("radiusScale", radiusScale);
            v("bounce", bounce);
            v("dampen", dampen);
            v("lifetimeLoss", lifetimeLoss);
            v("minKillSpeed", minKillSpeed);
            v("maxKillSpeed", maxKillSpeed);
            v("sendCollisionMessages", sendCollisionMessages);
            v("enableDynamicColliders", enableDynamicColliders);
        }
    };

    struct TriggerModule {
        bool enabled = false;
        ParticleSystemOverlapAction enter = ParticleSystemOverlapAction::Ignore;
        ParticleSystemOverlapAction exit = ParticleSystemOverlapAction::Ignore;
        ParticleSystemOverlapAction inside = ParticleSystemOverlapAction::Ignore;
        ParticleSystemOverlapAction outside = ParticleSystemOverlapAction::Ignore;
        float radiusScale = 1.0f;
        std::vector<Ref<Component>> colliders;

        int colliderCount() const { return static_cast<int>(colliders.size()); }
        Component* GetCollider(int index) const;
        // Grows the list as needed.
        void SetCollider(int index, Component* collider);
        void AddCollider(Component* collider) { colliders.emplace_back(collider); }
        void RemoveCollider(int index);

        template <class V>
        void Fields(V& v) {
            v("enabled", enabled);
            v("enter", enter);
            v("exit", exit);
            v("inside", inside);
            v("outside", outside);
            v("radiusScale", radiusScale);
            v("colliders", colliders);
        }
    };

    // Kept as data: the sheet a renderer would cut frames from.
    struct TextureSheetAnimationModule {
        bool enabled = false;
        ParticleSystemAnimationMode mode = ParticleSystemAnimationMode::Grid;
        int numTilesX = 1;
        int numTilesY = 1;
        ParticleSystemAnimationType animation = ParticleSystemAnimationType::WholeSheet;
        int rowIndex = 0;
        bool useRandomRow = true;
        MinMaxCurve frameOverTime = 0.0f;
        MinMaxCurve startFrame = 0.0f;
        int cycleCount = 1;

        template <class V>
        void Fields(V& v) {
            v("enabled", enabled);
            v("mode", mode);
            v("numTilesX", numTilesX);
            v("numTilesY", numTilesY);
            v("animation", animation);
            v("rowIndex", rowIndex);
            v("useRandomRow", useRandomRow);
            v("frameOverTime", frameOverTime);
            v("startFrame", startFrame);
            v("cycleCount", cycleCount);
        }
    };

    // Whether the scene's force fields (ParticleSystemForceField) push the
    // particles, and which field layers they feel.
    struct ExternalForcesModule {
        bool enabled = false;
        float multiplier = 1.0f;
        int influenceMask = -1;

        template <class V>
        void Fields(V& v) {
            v("enabled", enabled);
            v("multiplier", multiplier);
            v("influenceMask", influenceMask);
        }
    };

    struct SizeOverLifetimeModule {
        bool enabled = false;
        MinMaxCurve size = 1.0f;  // over the particle's life, times its start size
        template <class V>
        void Fields(V& v) {
            v("enabled", enabled);
            v("size", size);
        }
    };

    struct ColorOverLifetimeModule {
        bool enabled = false;
        MinMaxGradient color = Color::white;  // over the particle's life, times its start colour
        template <class V>
        void Fields(V& v) {
            v("enabled", enabled);
            v("color", color);
        }
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    CollisionModule collision;
    TriggerModule trigger;
    TextureSheetAnimationModule textureSheetAnimation;
    ExternalForcesModule externalForces;
    SizeOverLifetimeModule sizeOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    std::uint32_t randomSeed = 0;
    bool useAutoRandomSeed = true;

    ParticleSystem();
    ~ParticleSystem() override;

    // Control; withChildren takes every particle system below this object
    // (inactive ones included) along.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emitting, or particles left (with children: in any of them).
    bool IsAlive(bool withChildren = true) const;
    // Emits count particles now, whatever the state (within maxParticles).
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    // Stopped, its stop action done, nothing left and nothing reported by
    // the last step: a step would change nothing (it would only ask for the
    // world it collides in, which nothing then moves in).
    bool Idle() const {
        return state_ == State::Stopped && stopActionDone_ && particles_.empty() && collisionEvents_.empty() &&
               struck_.empty() && !mayHaveCollected_;
    }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle of the duration.
    float time() const { return time_; }

    // Reads up to particles.size() live particles into the buffer (its size
    // is the room there is, as an array's); returns how many were written.
    int GetParticles(std::vector<Particle>& particles) const;
    // Every live particle.
    std::vector<Particle> GetParticles() const { return particles_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Replaces the live particles by the first size entries (size < 0: all);
    // entries with no lifetime left are dropped, and at most maxParticles kept.
    void SetParticles(const std::vector<Particle>& particles, int size = -1);

    // Contacts of the last step against an object: those whose collider is
    // on it or whose collider's body is. Fills the list (resized); returns the count.
    int GetCollisionEvents(const GameObject* other, std::vector<ParticleCollisionEvent>& events) const;
    // Room enough for the events against any one object: all of the last step.
    int GetSafeCollisionEventSize() const { return static_cast<int>(collisionEvents_.size()); }
    const std::vector<ParticleCollisionEvent>& collisionEvents() const { return collisionEvents_; }
    // Particles the trigger collected in the last step under that kind (Callback action).
    int GetTriggerParticles(ParticleSystemTriggerEventType type, std::vector<Particle>& particles) const;
    // Writes collected particles back (a lifetime of 0 or below removes them).
    void SetTriggerParticles(ParticleSystemTriggerEventType type, const std::vector<Particle>& particles);

    // One simulation step of deltaTime seconds of scaled game time (times
    // main.simulationSpeed), then its messages. The RenderWorld calls it.
    void Advance(float deltaTime);

    // Positions of the simulation space in world space and back.
    Vector3 SimulationToWorld(const Vector3& p) const;
    Vector3 WorldToSimulation(const Vector3& p) const;
    Vector3 SimulationDirectionToWorld(const Vector3& d) const;
    bool simulatesLocally() const { return main.simulationSpace == ParticleSystemSimulationSpace::Local; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("main", main);
        v("emission", emission);
        v("shape", shape);
        v("collision", collision);
        v("trigger", trigger);
        v("textureSheetAnimation", textureSheetAnimation);
        v("externalForces", externalForces);
        v("sizeOverLifetime", sizeOverLifetime);
        v("colorOverLifetime", colorOverLifetime);
        v("randomSeed", randomSeed);
        v("useAutoRandomSeed", useAutoRandomSeed);
    }

private:
    enum class State { Stopped, Playing, Paused };
    struct Struck {
        Ref<GameObject> object;  // the struck collider's object
        Ref<GameObject> body;    // its body's object when that is another
    };
    struct Collected {
        std::vector<Particle> particles;
        std::vector<int> indices;  // into particles_ after the step
    };

    // Calls act on this system, or with its children on every system of its
    // object and below (inactive ones too) in the order a search gives.
    template <class Act>
    void ForFamily(bool withChildren, Act act);
    void Restart();
    void Reseed();
    int Capacity() const;
    void EmitNow(int count);
    void RunEmission(float from, float to);
    void Move(float dt);
    bool CollideWith(PhysicsWorld& physics, Particle& p, const Vector3& from, const Vector3& to, float radius,
                     const Matrix4x4* toLocal, const Matrix4x4* toWorld);
    void RunTrigger();
    void Compact();
    void FinishStep();
    void SendMessages();
    // Emitting or particles left, this system alone.
    bool AliveAlone() const { return !particles_.empty() || (state_ != State::Stopped && emitting_); }
    // This system came alive: the families it belongs to (its object's
    // systems and those above) forget that they had none alive.
    void Woke();
    // Leaving idle: the world that left it out of its step takes it back.
    void Rouse();
    friend class RenderWorld;

    State state_ = State::Stopped;
    bool emitting_ = false;    // inside the duration (or looping) since Play
    bool stopActionDone_ = true;
    // IsAlive(true) found the family without a live system, as of this
    // count of new parents: no system of it has woken since (each tells
    // the systems above) and no part joined it, so the answer holds. Kept
    // beside the state, which the same ask reads.
    mutable bool familyDeadKept_ = false;
    // RunTrigger may have collected particles since the lists were last
    // cleared (false: all four lists are empty).
    bool mayHaveCollected_ = false;
    // The world that found this system idle and leaves it out of its step
    // until it wakes (play, pause, particles added); its place there.
    RenderWorld* sleepWorld_ = nullptr;
    size_t sleepSlot_ = 0;
    mutable uint64_t familyDeadParents_ = 0;
    // What an idle system's step and the liveness ask read, beside the state.
    std::vector<Particle> particles_;
    std::vector<ParticleCollisionEvent> collisionEvents_;
    std::vector<Struck> struck_;  // objects struck this step, first contact first
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitCarry_ = 0.0f;   // fractional particles owed by the rate
    std::vector<int> burstCycles_;
    int playCount_ = 0;
    RandomSource random_;
    std::array<Collected, 4> collected_;
};

// The engine's extension calls on particle systems, for code written against them.
struct ParticlePhysicsExtensions {
    static int GetCollisionEvents(const ParticleSystem* ps, const GameObject* other,
                                  std::vector<ParticleCollisionEvent>& events) {
        return ps ? ps->GetCollisionEvents(other, events) : 0;
    }
    static int GetSafeCollisionEventSize(const ParticleSystem* ps) { return ps ? ps->GetSafeCollisionEventSize() : 0; }
    static int GetTriggerParticles(const ParticleSystem* ps, ParticleSystemTriggerEventType type,
                                   std::vector<ParticleSystem::Particle>& particles) {
        return ps ? ps->GetTriggerParticles(type, particles) : 0;
    }
    static void SetTriggerParticles(ParticleSystem* ps, ParticleSystemTriggerEventType type,
                                    const std::vector<ParticleSystem::Particle>& particles) {
        if (ps) ps->SetTriggerParticles(type, particles);
    }
};

} // namespace engine
