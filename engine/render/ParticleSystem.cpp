/*
 * Simulates particles: their emission, motion, collisions, trigger volumes and the messages that
 * report them. Play starts a stopped system through Restart, and Advance then runs each step in a
 * fixed order: move and collide, drop the dead, emit, test the triggers, settle the state, send
 * messages. The collision and trigger lists describe the last step that ran and stay readable
 * until the next one clears them. Restart, EmitNow and SetParticles also rouse the system in its
 * render world and, when it was dead, drop the cached IsAlive answers above it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LentList.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderWorld.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem)

namespace {
// The engine's shortest duration; a shorter one (or none) plays as this.
constexpr float kMinDuration = 0.05f;
// A particle that struck a surface rests this far off it, so its next sweep starts outside.
constexpr float kContactSkin = 1e-3f;
// Objects a step's hits have room for at first.
constexpr std::size_t kStruckRoom = 8;

// Maps the low 16 bits of a seed to 0..1, both ends included: 0 gives 0 and 0xFFFF gives 1. Since
// a particle keeps its seed, it keeps the same place between two constants or curves for its whole
// life.
float SeedLerp(std::uint32_t seed) { return static_cast<float>(seed & 0xFFFFu) / 65535.0f; }

// The largest scale of the three axes without its sign, so a mirrored object still gets a positive
// radius: (-2, 1, 1) gives 2.
float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

MessageId CollisionMessage() {
    static const MessageId id = Message::Id("OnParticleCollision");
    return id;
}
MessageId TriggerMessage() {
    static const MessageId id = Message::Id("OnParticleTrigger");
    return id;
}

void SendOther(GameObject* to, GameObject* other) {
    // The argument holds the address of the local pointer, so it is valid just for the length of
    // this call.
    MessageArg arg{&typeid(GameObject*), &other};
    to->Dispatch(CollisionMessage(), &arg, GameObject::Route::Self);
}

// Whether a world point with a radius touches a collider's shape.
bool Touches(const Collider& c, const Vector3& p, float radius) {
    const Transform* t = c.transform();
    if (const auto* s = dynamic_cast<const SphereCollider*>(&c)) {
        // A sphere stays a sphere under uneven scale and takes the largest axis: radius 0.5 at
        // scale (1, 3, 1) tests as 1.5, plus the particle's radius.
        const float r = s->radius() * MaxAbs(t->lossyScale()) + radius;
        return (t->TransformPoint(s->center()) - p).sqrMagnitude() <= r * r;
    }
    if (const auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        // The point is brought into the box's own space, where the box is aligned to the axes
        // whatever the object's rotation.
        const Vector3 local = t->InverseTransformPoint(p) - b->center();
        const Vector3 scale = t->lossyScale();
        const Vector3 half = b->size() * 0.5f;
        auto within = [&](float l, float h, float s) {
            // The particle's radius is a world length, so it is divided by the axis scale: 0.2 at
            // scale 2 pads by 0.1. An axis scaled to almost nothing gets no pad, which avoids
            // dividing by zero.
            const float pad = std::fabs(s) > 1e-6f ? radius / std::fabs(s) : 0.0f;
            return std::fabs(l) <= h + pad;
        };
        return within(local.x, half.x, scale.x) && within(local.y, half.y, scale.y) && within(local.z, half.z, scale.z);
    }
    if (const auto* k = dynamic_cast<const CapsuleCollider*>(&c)) {
        const Vector3 scale = t->lossyScale();
        Vector3 axis;
        axis[k->direction()] = 1.0f;
        const float r = k->radius() * MaxAbs(scale);
        // Half the distance between the centres of the two caps: height 2 and radius 0.5 give 0.5.
        // A capsule no taller than its own diameter gets 0 and tests as a sphere.
        const float half = std::max(0.0f, k->height() * 0.5f - k->radius());
        const Vector3 a = t->TransformPoint(k->center() + axis * half);
        const Vector3 b = t->TransformPoint(k->center() - axis * half);
        const Vector3 ab = b - a;
        const float len2 = ab.sqrMagnitude();
        // The share along the segment a-b of the point nearest to p, held to its ends. A segment
        // without length uses a.
        const float f = len2 > 0.0f ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
        const float rr = r + radius;
        return (a + ab * f - p).sqrMagnitude() <= rr * rr;
    }
    // Other collider shapes are judged by their bounding box alone, so a particle can count as
    // touching while it is still off the real surface.
    return c.bounds().SqrDistance(p) <= radius * radius;
}
} // namespace

// ---- value types ----

float ParticleSystem::MinMaxCurve::Evaluate(float t, float lerp) const {
    switch (mode) {
    case ParticleSystemCurveMode::TwoConstants:
        // With constants 2 and 6, a lerp of 0.25 gives 3. The time plays no part in this mode.
        return constantMin + (constantMax - constantMin) * lerp;
    case ParticleSystemCurveMode::Curve:
        return curve.Evaluate(t) * curveMultiplier;
    case ParticleSystemCurveMode::TwoCurves: {
        const float a = curveMin.Evaluate(t), b = curve.Evaluate(t);
        // The two curves are blended first and the multiplier is applied to the result, so it
        // scales both alike.
        return (a + (b - a) * lerp) * curveMultiplier;
    }
    case ParticleSystemCurveMode::Constant:
    default:
        return constant;
    }
}

Color ParticleSystem::MinMaxGradient::Evaluate(float t, float lerp) const {
    switch (mode) {
    case ParticleSystemGradientMode::TwoColors:
        // Nothing is clamped here, so the lerp has to be in 0..1 already, as a seed's share is.
        return Color::LerpUnclamped(colorMin, colorMax, lerp);
    case ParticleSystemGradientMode::Gradient:
        return gradient.Evaluate(t);
    case ParticleSystemGradientMode::TwoGradients:
        return Color::LerpUnclamped(gradientMin.Evaluate(t), gradient.Evaluate(t), lerp);
    case ParticleSystemGradientMode::Color:
    default:
        return color;
    }
}

// Runs from 0 at birth to 1 at death: 3 seconds left of 4 give 0.25. A particle without a lifetime
// counts as fully aged, which also avoids dividing by zero.
float ParticleSystem::Particle::NormalizedAge() const {
    if (startLifetime <= 0.0f) return 1.0f;
    return Mathf::Clamp01(1.0f - remainingLifetime / startLifetime);
}

float ParticleSystem::Particle::GetCurrentSize(const ParticleSystem* system) const {
    if (!system || !system->sizeOverLifetime.enabled) return startSize;
    return startSize * system->sizeOverLifetime.size.Evaluate(NormalizedAge(), SeedLerp(randomSeed));
}

Color32 ParticleSystem::Particle::GetCurrentColor(const ParticleSystem* system) const {
    if (!system || !system->colorOverLifetime.enabled) return startColor;
    // Colour takes the upper half of the seed and size the lower, so a particle that draws a large
    // size is not tied to one end of the colour range.
    const Color c = Color(startColor) * system->colorOverLifetime.color.Evaluate(NormalizedAge(), SeedLerp(randomSeed >> 16));
    return Color32(c);
}

// An index out of range gives a default burst, and SetBurst ignores one, so neither changes the
// list's length.
ParticleSystem::Burst ParticleSystem::EmissionModule::GetBurst(int index) const {
    if (index < 0 || index >= burstCount()) return Burst{};
    return bursts[static_cast<size_t>(index)];
}

void ParticleSystem::EmissionModule::SetBurst(int index, const Burst& burst) {
    if (index < 0 || index >= burstCount()) return;
    bursts[static_cast<size_t>(index)] = burst;
}

Component* ParticleSystem::TriggerModule::GetCollider(int index) const {
    if (index < 0 || index >= colliderCount()) return nullptr;
    return colliders[static_cast<size_t>(index)].get();
}

void ParticleSystem::TriggerModule::SetCollider(int index, Component* collider) {
    if (index < 0) return;
    // Setting past the end fills the gap with empty references: index 2 on an empty list makes
    // three slots. RunTrigger passes over the empty ones.
    if (index >= colliderCount()) colliders.resize(static_cast<size_t>(index) + 1);
    colliders[static_cast<size_t>(index)] = Ref<Component>(collider);
}

void ParticleSystem::TriggerModule::RemoveCollider(int index) {
    if (index < 0 || index >= colliderCount()) return;
    // Later colliders move down by one, so indices held by a caller shift as well.
    colliders.erase(colliders.begin() + index);
}

// ---- the system ----

ParticleSystem::ParticleSystem() { Reseed(); }
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::OnEnable() {
    RenderWorld::For(gameObject()).AddParticleSystem(this);
    // Plays just itself, since each system below reads its own playOnAwake when it is enabled.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // A deactivated system starts over when it comes back.
    particles_.clear();
    // With the state back at Stopped, the next Play goes through a full Restart. Marking the stop
    // action as done keeps a deactivation from setting it off.
    state_ = State::Stopped;
    emitting_ = false;
    stopActionDone_ = true;
    if (Application* app = Application::Current())
        for (Scene* scene : app->LoadedScenes())
            if (RenderWorld* world = scene->GetSystem<RenderWorld>()) world->RemoveParticleSystem(this);
}

template <class Act>
void ParticleSystem::ForFamily(bool withChildren, Act act) {
    // With children, the walk takes in all the particle systems on this object and on the objects
    // below it, inactive ones included. It runs over the live component and child lists, so act
    // must not add or remove entries in them.
    if (!withChildren) {
        act(this);
        return;
    }
    // Shots play their tree at every firing: walked in place, no list. The
    // walk always meets this system on its own object, so no one goes first.
    const auto below = [&act](const auto& self, GameObject* go) -> void {
        for (const auto& c : go->Components())
            if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) act(ps);
        Transform* t = go->transform();
        for (int i = 0; i < t->childCount(); ++i) self(self, t->GetChild(i)->gameObject());
    };
    below(below, gameObject());
}

void ParticleSystem::Reseed() {
    // An automatic seed mixes the instance id with the play count, so a system varies from one
    // play to the next. A fixed seed replays the same random stream at every start. The products
    // are unsigned, so they wrap without undefined behaviour.
    const int seed = useAutoRandomSeed
                         ? static_cast<int>(static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u +
                                            static_cast<std::uint32_t>(playCount_) * 40503u)
                         : static_cast<int>(randomSeed);
    random_.InitState(seed);
}

void ParticleSystem::Restart() {
    // Taken before the state changes, so that Woke runs just when a dead system comes to life.
    const bool wasAlive = AliveAlone();
    ++playCount_;
    // Comes after the count goes up, so the new play is part of the seed, and before the start
    // delay, which takes the first value of the new stream. Particles left over from an earlier
    // play are not cleared here and live on.
    Reseed();
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    burstCycles_.assign(emission.bursts.size(), 0);
    delayLeft_ = std::max(0.0f, main.startDelay.Evaluate(0.0f, random_.value()));
    emitting_ = true;
    stopActionDone_ = false;
    state_ = State::Playing;
    Rouse();
    if (!wasAlive) Woke();
}

void ParticleSystem::Play(bool withChildren) {
    // A paused system that was still emitting goes on where it was; one that had finished or was
    // stopped before the pause starts afresh. A system already playing is left alone.
    ForFamily(withChildren, [](ParticleSystem* ps) {
        if (ps->state_ == State::Paused) {
            ps->state_ = State::Playing;
            if (!ps->emitting_) ps->Restart();
        } else if (ps->state_ == State::Stopped) {
            ps->Restart();
        }
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForFamily(withChildren, [behavior](ParticleSystem* ps) {
        // Without the clear, live particles keep moving and ageing, and FinishStep leaves the stop
        // action until the last of them is gone.
        ps->state_ = State::Stopped;
        ps->emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForFamily(withChildren, [](ParticleSystem* ps) {
        ps->state_ = State::Paused;
        ps->Rouse();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForFamily(withChildren, [](ParticleSystem* ps) {
        ps->particles_.clear();
        // The indices point into the particle list just emptied. The copies collected for the
        // receivers stay readable.
        for (Collected& c : ps->collected_) c.indices.clear();
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (AliveAlone() || !withChildren) return AliveAlone();
    // Shots ask this every frame, idle ones too: a family found without a
    // live system stays so until one of it wakes or a part joins it.
    if (familyDeadKept_ && familyDeadParents_ == Transform::ParentChanges()) return false;
    // The family (inactive objects too) is walked in place rather than
    // gathered into a list.
    const auto below = [](const auto& self, const GameObject* go) -> bool {
        for (const auto& c : go->Components())
            if (const auto* ps = dynamic_cast<const ParticleSystem*>(c.get()); ps && ps->AliveAlone()) return true;
        const Transform* t = go->transform();
        for (int i = 0; i < t->childCount(); ++i)
            if (self(self, t->GetChild(i)->gameObject())) return true;
        return false;
    };
    const bool alive = below(below, gameObject());
    // Just the dead answer is kept. A live one has to be asked again, since particles run out
    // without telling the systems above them.
    familyDeadKept_ = !alive;
    familyDeadParents_ = Transform::ParentChanges();
    return alive;
}

void ParticleSystem::Woke() {
    // A system anywhere above may have cached that its family is dead, and this one belongs to all
    // of those families, so the climb goes to the root. It starts at this object, whose own
    // systems are reset too.
    for (Transform* t = transform(); t; t = t->parent())
        for (const auto& c : t->gameObject()->Components())
            if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) ps->familyDeadKept_ = false;
}

void ParticleSystem::Rouse() {
    if (sleepWorld_) sleepWorld_->Wake(this);
}

// A negative limit counts as none, which also keeps the cast to size_t in SetParticles in range.
int ParticleSystem::Capacity() const { return std::max(0, main.maxParticles); }

void ParticleSystem::Emit(int count) { EmitNow(count); }

void ParticleSystem::EmitNow(int count) {
    // The request is cut to the free room: with a limit of 100 and 95 alive, 20 asked for become
    // 5. If the limit was lowered under the live count, the room is negative and nothing is
    // emitted.
    const int room = Capacity() - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    const bool wasAlive = AliveAlone();
    const float duration = std::max(main.duration, kMinDuration);
    // The start curves are read at this share of the duration. Advance moves time_ on after
    // RunEmission returns, so particles born in one stretch all read the curves at its beginning.
    const float t = Mathf::Clamp01(time_ / duration);
    const Quaternion shapeRotation = Quaternion::Euler(shape.rotation);
    // World-space particles are taken through the transform once, at birth, and do not follow the
    // object later. Local ones stay in its space and move along with it.
    const bool world = !simulatesLocally();
    const Matrix4x4 toWorld = world ? transform()->localToWorldMatrix() : Matrix4x4::identity;
    const Quaternion worldRotation = world ? transform()->rotation() : Quaternion::identity;
    // A random value is drawn just for the modes with two ends, so a constant does not move the
    // stream on. The order of the draws below matters: changing it changes what a fixed seed
    // plays.
    auto draw = [&](const MinMaxCurve& c) {
        return c.mode == ParticleSystemCurveMode::TwoConstants || c.mode == ParticleSystemCurveMode::TwoCurves
                   ? c.Evaluate(t, random_.value())
                   : c.Evaluate(t);
    };
    if (particles_.capacity() < particles_.size() + static_cast<size_t>(count)) {
        particles_.reserve(particles_.size() + static_cast<size_t>(count));
        // The hit lists take their room with the store's, as a shot is first
        // played, rather than at its first hit in the middle of a fight.
        if (collision.enabled && collision.type == ParticleSystemCollisionType::World) {
            if (collisionEvents_.capacity() < particles_.capacity()) collisionEvents_.reserve(particles_.capacity());
            if (struck_.capacity() < kStruckRoom) struck_.reserve(kStruckRoom);
        }
    }
    for (int i = 0; i < count; ++i) {
        Vector3 pos, dir(0.0f, 0.0f, 1.0f);
        if (shape.enabled) {
            const float r = std::max(0.0f, shape.radius);
            // Thickness 1 fills the shape down to its centre, and 0 leaves just the rim: radius 2
            // with thickness 0.25 gives an inner radius of 1.5.
            const float inner = r * (1.0f - Mathf::Clamp01(shape.radiusThickness));
            auto ringRadius = [&]() {
                if (r <= 0.0f) return 0.0f;
                // The square root spreads particles evenly over the area instead of crowding the
                // centre. With radius 2 and inner radius 1.5, lo is 0.5625, so a draw of 0 lands
                // at 1.5 and a draw of 1 at 2.
                const float lo = (inner * inner) / (r * r);
                return std::sqrt(lo + (1.0f - lo) * random_.value()) * r;
            };
            switch (shape.shapeType) {
            case ParticleSystemShapeType::Cone: {
                const float phi = random_.Range(0.0f, shape.arc) * Mathf::Deg2Rad;
                const float rr = ringRadius();
                const float spread = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
                // The lean grows with the distance from the axis: at half the radius a 30 degree
                // cone leans by 15. A cone without a radius has no such distance, so it draws the
                // lean at random.
                const float theta = r > 0.0f ? spread * (rr / r) : spread * std::sqrt(random_.value());
                pos = Vector3(rr * std::cos(phi), rr * std::sin(phi), 0.0f);
                dir = Vector3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
                break;
            }
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                dir = random_.onUnitSphere();
                // Folds the lower half of the sphere onto the upper one, so no draw is wasted.
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::fabs(dir.z);
                // The same idea in three dimensions, with cubes for volume: radius 2 and inner
                // radius 1 give 0.125, and a draw of 0 lands at 1.
                const float lo = r > 0.0f ? std::pow(inner / r, 3.0f) : 0.0f;
                pos = dir * (std::cbrt(lo + (1.0f - lo) * random_.value()) * r);
                break;
            }
            case ParticleSystemShapeType::Circle: {
                const float phi = random_.Range(0.0f, shape.arc) * Mathf::Deg2Rad;
                const float rr = ringRadius();
                dir = Vector3(std::cos(phi), std::sin(phi), 0.0f);
                pos = dir * rr;
                break;
            }
            case ParticleSystemShapeType::SingleSidedEdge:
                pos = Vector3(random_.Range(-r, r), 0.0f, 0.0f);
                dir = Vector3(0.0f, 1.0f, 0.0f);
                break;
            case ParticleSystemShapeType::Box:
                // A unit cube around the centre; its real size comes from the shape's scale below.
                pos = Vector3(random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f));
                dir = Vector3(0.0f, 0.0f, 1.0f);
                break;
            }
            if (shape.randomDirectionAmount > 0.0f) {
                const Vector3 rnd = random_.onUnitSphere();
                const Vector3 mixed = Vector3::LerpUnclamped(dir, rnd, Mathf::Clamp01(shape.randomDirectionAmount));
                // A random direction nearly opposite to the shape's can cancel it out. The unmixed
                // direction is kept then, as a vector of almost no length cannot be normalized.
                if (mixed.sqrMagnitude() > 1e-12f) dir = mixed.normalized();
            }
            // Scale comes first, then rotation, then the offset, so the scale acts along the
            // shape's own axes. The direction is just rotated, which leaves the start speed
            // unaffected by the shape's scale.
            pos = shapeRotation * Vector3::Scale(pos, shape.scale) + shape.position;
            dir = shapeRotation * dir;
        }
        if (world) {
            // The full matrix lets the object's scale widen the spawn area, while the rotation
            // alone turns the direction and keeps its length.
            pos = toWorld.MultiplyPoint3x4(pos);
            dir = worldRotation * dir;
        }
        Particle p;
        p.position = pos;
        p.velocity = dir * draw(main.startSpeed);
        p.startLifetime = std::max(0.0f, draw(main.startLifetime));
        p.remainingLifetime = p.startLifetime;
        p.startSize = draw(main.startSize);
        // The start rotation is given in radians and kept on the particle in degrees.
        p.rotation = draw(main.startRotation) * Mathf::Rad2Deg;
        const bool twoColors = main.startColor.mode == ParticleSystemGradientMode::TwoColors ||
                               main.startColor.mode == ParticleSystemGradientMode::TwoGradients;
        p.startColor = Color32(main.startColor.Evaluate(t, twoColors ? random_.value() : 0.0f));
        p.randomSeed = random_.NextUInt();
        // A particle born without a lifetime is dropped, after its draws have already moved the
        // random stream on.
        if (p.remainingLifetime > 0.0f) particles_.push_back(p);
    }
    if (!particles_.empty()) Rouse();
    if (!wasAlive && AliveAlone()) Woke();
}

// Emits what falls in the stretch from `from` up to but not including `to`, both measured within
// one cycle of the duration. Bursts come first, then the steady rate.
void ParticleSystem::RunEmission(float from, float to) {
    if (!emission.enabled || to <= from) return;
    const float duration = std::max(main.duration, kMinDuration);
    // The burst list may have changed since the start; bursts added at the end begin with no
    // cycles fired.
    if (burstCycles_.size() != emission.bursts.size()) burstCycles_.resize(emission.bursts.size(), 0);
    for (size_t i = 0; i < emission.bursts.size(); ++i) {
        const Burst& b = emission.bursts[i];
        // A count of zero or less repeats without a limit of its own, and the end of the duration
        // stops it. The smallest interval makes sure the loop below gets there.
        const int cycles = b.cycleCount <= 0 ? std::numeric_limits<int>::max() : b.cycleCount;
        const float interval = std::max(b.repeatInterval, 1e-4f);
        while (burstCycles_[i] < cycles) {
            // Time 0.5 with interval 0.2 fires at 0.5, 0.7 and 0.9. A firing exactly at `to` is
            // left for the next stretch, so it is not fired twice.
            const float at = b.time + static_cast<float>(burstCycles_[i]) * interval;
            if (at >= to || at >= duration) break;
            // Counted before the checks below, so a firing that is late or loses its draw is used
            // up and not tried again.
            ++burstCycles_[i];
            if (at < from) continue;  // passed while the system waited (a time set back)
            if (b.probability < 1.0f && !(random_.value() < b.probability)) continue;
            // Equal or reversed bounds give minCount and take no random value.
            const int count = b.minCount >= b.maxCount ? b.minCount : random_.Range(b.minCount, b.maxCount + 1);
            EmitNow(count);
        }
    }
    const MinMaxCurve& rate = emission.rateOverTime;
    const bool twoValues =
        rate.mode == ParticleSystemCurveMode::TwoConstants || rate.mode == ParticleSystemCurveMode::TwoCurves;
    const float perSecond = rate.Evaluate(Mathf::Clamp01(from / duration), twoValues ? random_.value() : 0.0f);
    if (perSecond > 0.0f) {
        // The fraction is carried over so that slow rates still emit: 10 a second over 0.25 s
        // gives 2.5, which emits 2 and keeps 0.5, and the next such step emits 3.
        emitCarry_ += perSecond * (to - from);
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        EmitNow(n);
    }
}

// Particles kept in world space pass through unchanged; just local ones need the transform.
Vector3 ParticleSystem::SimulationToWorld(const Vector3& p) const {
    return simulatesLocally() ? transform()->TransformPoint(p) : p;
}

Vector3 ParticleSystem::WorldToSimulation(const Vector3& p) const {
    return simulatesLocally() ? transform()->InverseTransformPoint(p) : p;
}

Vector3 ParticleSystem::SimulationDirectionToWorld(const Vector3& d) const {
    return simulatesLocally() ? transform()->TransformDirection(d) : d;
}

void ParticleSystem::Move(float dt) {
    const bool local = simulatesLocally();
    Matrix4x4 toWorld = Matrix4x4::identity, toLocal = Matrix4x4::identity;
    if (local) {
        toWorld = transform()->localToWorldMatrix();
        toLocal = transform()->worldToLocalMatrix();
    }
    Vector3 gravity = Physics::gravity();
    // Gravity is a world vector, so for local particles it goes through the inverse matrix,
    // rotation and scale included. It then pulls straight down in the world even when the object
    // is tilted.
    if (local) gravity = toLocal.MultiplyVector(gravity);
    const bool gravityConstant = main.gravityModifier.mode == ParticleSystemCurveMode::Constant;
    const float gravityScale = main.gravityModifier.constant;

    PhysicsWorld* physics = nullptr;
    // Objects that survive scene loads collide with the active scene's world.
    if (collision.enabled && collision.type == ParticleSystemCollisionType::World && gameObject()->scene())
        physics = PhysicsWorld::For(gameObject());

    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        // A particle that runs out in this step neither moves nor collides; Compact removes it
        // right after Move.
        if (p.remainingLifetime <= 0.0f) continue;
        const float g = gravityConstant ? gravityScale
                                        : main.gravityModifier.Evaluate(p.NormalizedAge(), SeedLerp(p.randomSeed));
        // The velocity changes before the position does: from rest, a pull of -10 over 0.1 s gives
        // a speed of -1 and a move of -0.1 in the same step.
        if (g != 0.0f) p.velocity += gravity * (g * dt);
        p.rotation += p.angularVelocity * dt;
        const Vector3 next = p.position + p.velocity * dt;
        if (physics) {
            // Collisions are swept in world space, so both ends of a local particle's move are
            // converted first.
            const Vector3 from = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
            const Vector3 to = local ? toWorld.MultiplyPoint3x4(next) : next;
            const float radius = std::max(0.0f, p.GetCurrentSize(this) * 0.5f * collision.radiusScale);
            // On a hit the particle has already been placed at the contact, and the plain move
            // below would carry it through the surface.
            if (CollideWith(*physics, p, from, to, radius, local ? &toLocal : nullptr, local ? &toWorld : nullptr))
                continue;
        }
        p.position = next;
    }
}

// Sweeps one particle's move through the physics world and, on a hit, records it and bounces the
// particle. The ends are in world space, and both matrices are null when the particles are too.
// False means nothing was struck and the caller makes the move.
bool ParticleSystem::CollideWith(PhysicsWorld& physics, Particle& p, const Vector3& from, const Vector3& to,
                                 float radius, const Matrix4x4* toLocal, const Matrix4x4* toWorld) {
    const Vector3 delta = to - from;
    const float distance = delta.magnitude();
    // A move this short has no usable direction, and dividing by its length could blow up.
    if (distance <= 1e-7f) return false;
    const Vector3 dir = delta / distance;
    RaycastHit hit;
    const bool struck =
        radius > 1e-5f
            ? physics.SphereCast(from, radius, dir, &hit, distance, collision.collidesWith,
                                 QueryTriggerInteraction::Ignore)
            : physics.Raycast(from, dir, &hit, distance, collision.collidesWith, QueryTriggerInteraction::Ignore);
    if (!struck || !hit.collider) return false;

    const Vector3 worldVelocity = toWorld ? toWorld->MultiplyVector(p.velocity) : p.velocity;
    ParticleCollisionEvent e;
    e.intersection = hit.point;
    e.normal = hit.normal;
    // The event keeps the world velocity from before the bounce.
    e.velocity = worldVelocity;
    e.colliderComponent = Ref<Component>(hit.collider);
    // A particle strikes once a step at most: room for the live particles is
    // taken at once, not grown hit by hit, and kept from step to step.
    if (collisionEvents_.size() == collisionEvents_.capacity())
        collisionEvents_.reserve(std::max(particles_.size(), 2 * collisionEvents_.capacity()));
    collisionEvents_.push_back(e);

    GameObject* object = hit.collider->gameObject();
    Rigidbody* body = hit.collider->attachedRigidbody();
    GameObject* bodyObject = body ? body->gameObject() : nullptr;
    // One entry per struck object, so ten particles hitting the same wall in a step lead to one
    // entry and not ten.
    const bool known = std::any_of(struck_.begin(), struck_.end(), [&](const Struck& s) { return s.object.get() == object; });
    if (!known) {
        if (struck_.size() == struck_.capacity()) struck_.reserve(std::max(kStruckRoom, 2 * struck_.capacity()));
        // The body's object is noted just when it differs from the collider's own, or the same
        // object would be told twice about one entry.
        struck_.push_back({Ref<GameObject>(object), Ref<GameObject>(bodyObject != object ? bodyObject : nullptr)});
    }

    // Rest at the contact, bounce off the surface.
    const float age = p.NormalizedAge();
    const float lerp = SeedLerp(p.randomSeed);
    // The travel left after the contact is dropped; the particle waits here until the next step.
    const Vector3 rest = from + dir * hit.distance + hit.normal * kContactSkin;
    // Splits the velocity into a part along the normal, turned back and scaled by the bounce, and
    // a part along the surface, cut by the dampening. On a floor, (3, -4, 0) with dampen 0.5 and
    // bounce 0.25 becomes (1.5, 1, 0).
    const Vector3 normalPart = hit.normal * Vector3::Dot(worldVelocity, hit.normal);
    const Vector3 slide = worldVelocity - normalPart;
    const Vector3 bounced =
        slide * (1.0f - collision.dampen.Evaluate(age, lerp)) - normalPart * collision.bounce.Evaluate(age, lerp);
    p.position = toLocal ? toLocal->MultiplyPoint3x4(rest) : rest;
    p.velocity = toLocal ? toLocal->MultiplyVector(bounced) : bounced;
    // The loss is a share of the whole lifetime, not of what remains: 0.25 of a 4 second life
    // takes 1 second per hit.
    p.remainingLifetime -= collision.lifetimeLoss.Evaluate(age, lerp) * p.startLifetime;
    const float speed = bounced.magnitude();
    // A particle leaving the surface too slowly or too fast dies here, and Compact takes it out
    // after the move.
    if (speed < collision.minKillSpeed || speed > collision.maxKillSpeed) p.remainingLifetime = 0.0f;
    return true;
}

void ParticleSystem::Compact() {
    // The survivors keep their order. The negated test also drops a lifetime that is not a number,
    // which a plain `<= 0` would let stay.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return !(p.remainingLifetime > 0.0f); }),
                     particles_.end());
}

void ParticleSystem::RunTrigger() {
    std::vector<const Collider*> shapes;
    // Gathers the usable shapes once for all particles; references that are empty, hold no
    // collider or hold a disabled one are left out.
    for (const Ref<Component>& c : trigger.colliders)
        if (const auto* col = dynamic_cast<const Collider*>(c.get()); col && col->isActiveAndEnabled())
            shapes.push_back(col);
    const bool local = simulatesLocally();
    const Matrix4x4 toWorld = local ? transform()->localToWorldMatrix() : Matrix4x4::identity;
    // Survivors are built up in a second list, so a particle's place in it is its final index once
    // the lists are swapped at the end.
    std::vector<Particle> kept;
    kept.reserve(particles_.size());
    for (Particle& p : particles_) {
        const Vector3 w = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        const float radius = std::max(0.0f, p.GetCurrentSize(this) * 0.5f * trigger.radiusScale);
        bool inside = false;
        for (const Collider* c : shapes)
            if (Touches(*c, w, radius)) {
                inside = true;
                break;
            }
        // The flag from the last test tells an enter from a stay and an exit from being outside,
        // so it has to be read before it is overwritten.
        const bool was = p.inside_;
        p.inside_ = inside;
        // A particle falls under one transition (enter or exit) and one state (inside or outside).
        bool kill = false;
        auto act = [&](ParticleSystemOverlapAction action, ParticleSystemTriggerEventType type) {
            if (action == ParticleSystemOverlapAction::Kill) kill = true;
            else if (action == ParticleSystemOverlapAction::Callback) {
                Collected& c = collected_[static_cast<size_t>(type)];
                mayHaveCollected_ = true;
                c.particles.push_back(p);
                c.indices.push_back(-1);  // filled once the particle's place is known
            }
        };
        // The list lengths before this particle is sorted, so the entries it adds can be found
        // again below.
        const size_t marks[4] = {collected_[0].indices.size(), collected_[1].indices.size(),
                                 collected_[2].indices.size(), collected_[3].indices.size()};
        if (inside && !was) act(trigger.enter, ParticleSystemTriggerEventType::Enter);
        if (!inside && was) act(trigger.exit, ParticleSystemTriggerEventType::Exit);
        if (inside) act(trigger.inside, ParticleSystemTriggerEventType::Inside);
        else act(trigger.outside, ParticleSystemTriggerEventType::Outside);
        for (size_t k = 0; k < 4; ++k) {
            Collected& c = collected_[k];
            // kept.size() is the place this particle is about to take, so this has to run before
            // the push. If one action calls back and another kills, the copy stays in its list
            // with index -1 and SetTriggerParticles skips it.
            for (size_t j = marks[k]; j < c.indices.size(); ++j) c.indices[j] = kill ? -1 : static_cast<int>(kept.size());
        }
        if (!kill) kept.push_back(p);
    }
    particles_ = std::move(kept);
}

void ParticleSystem::FinishStep() {
    // A system that has finished emitting counts as playing until its last particle is gone.
    if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
    if (state_ != State::Stopped || !particles_.empty() || stopActionDone_) return;
    // Set before the action runs, so the action is taken once per play even if it leads back into
    // this system. Restart clears the mark.
    stopActionDone_ = true;
    switch (main.stopAction) {
    case ParticleSystemStopAction::Disable:
        gameObject()->SetActive(false);
        break;
    case ParticleSystemStopAction::Destroy:
        Destroy(gameObject());
        break;
    case ParticleSystemStopAction::Callback:
        gameObject()->SendMessage("OnParticleSystemStopped");
        break;
    case ParticleSystemStopAction::None:
        break;
    }
}

void ParticleSystem::SendMessages() {
    // Settled before any message goes out, since a receiver of a collision message may empty these
    // lists.
    const bool triggered = std::any_of(collected_.begin(), collected_.end(),
                                       [](const Collected& c) { return !c.particles.empty(); });
    if (struck_.empty() && !triggered) return;
    // Receivers may stop, clear or destroy anything, this system included.
    const Ref<ParticleSystem> self(this);
    const Ref<GameObject> own(gameObject());
    if (collision.sendCollisionMessages && !struck_.empty()) {
        // A copy, since receivers may change the list; a kept one, lent.
        thread_local std::vector<Struck> kept;
        LentList<std::vector<Struck>> lent(kept);
        std::vector<Struck>& struck = lent.list();
        struck.assign(struck_.begin(), struck_.end());
        for (const Struck& s : struck) {
            // Both sides are told, each with the other as the argument, and the struck collider's
            // body as well when it sits on another object. The references are tested anew for each
            // message because an earlier receiver may have destroyed one of them.
            if (GameObject* me = own.get(); me && s.object) SendOther(me, s.object.get());
            if (GameObject* other = s.object.get(); other && own) SendOther(other, own.get());
            if (GameObject* body = s.body.get(); body && own) SendOther(body, own.get());
        }
    }
    // The message carries no argument; receivers fetch the particles with GetTriggerParticles.
    if (triggered && self && own) own->Dispatch(TriggerMessage(), nullptr, GameObject::Route::Self);
}

void ParticleSystem::Advance(float deltaTime) {
    if (state_ == State::Paused) return;
    // Most systems of a fight are idle pool copies: their step reads no
    // more than the state.
    if (Idle()) return;
    const float dt = deltaTime * main.simulationSpeed;
    // Written so that a step which is not a number stops here too. The lists of the last step are
    // still in place at this point.
    if (!(dt > 0.0f)) return;
    collisionEvents_.clear();
    struck_.clear();
    for (Collected& c : collected_) {
        c.particles.clear();
        c.indices.clear();
    }
    mayHaveCollected_ = false;

    // Moving comes before emission, so new particles are shown where they were born and first move
    // in the next step. Dropping the dead in between frees their room under the particle limit.
    Move(dt);
    Compact();

    if (state_ == State::Playing && emitting_) {
        float left = dt;
        if (delayLeft_ > 0.0f) {
            // The delay uses up the first part of the step and the rest emits: 0.03 s of delay in
            // a 0.05 s step leaves 0.02 s.
            const float used = std::min(delayLeft_, left);
            delayLeft_ -= used;
            left -= used;
        }
        const float duration = std::max(main.duration, kMinDuration);
        // A long step over a short looping duration wraps a bounded number of times.
        for (int wraps = 0; left > 0.0f && emitting_ && wraps < 1000; ++wraps) {
            // At time 4.9 of a 5 second loop, a 0.3 s step first emits for 4.9 to 5, then wraps
            // and emits for 0 to 0.2.
            const float end = time_ + left;
            if (end < duration) {
                RunEmission(time_, end);
                time_ = end;
                left = 0.0f;
            } else {
                RunEmission(time_, duration);
                left = end - duration;
                if (main.loop) {
                    time_ = 0.0f;
                    // Bursts count their cycles per pass, so without this they would stay silent
                    // after the first loop.
                    burstCycles_.assign(emission.bursts.size(), 0);
                } else {
                    time_ = duration;
                    emitting_ = false;
                }
            }
        }
    }

    // Runs after emission, so particles born in this step are tested as well.
    if (trigger.enabled) RunTrigger();
    // The state is settled before the messages go out, so a receiver that asks sees the outcome of
    // this step.
    FinishStep();
    SendMessages();
}

// ---- reading and writing ----

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    // The caller's vector sets the room and is not resized: 10 entries with 25 alive receive the
    // first 10, and entries past the returned count keep their old contents.
    const size_t n = std::min(out.size(), particles_.size());
    std::copy_n(particles_.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int size) {
    // A negative size takes the whole input. The limit is applied before dead entries are skipped,
    // so those use up room: with a limit of 3 and a dead first entry, 2 are kept.
    size_t n = size < 0 ? in.size() : std::min(in.size(), static_cast<size_t>(size));
    n = std::min(n, static_cast<size_t>(Capacity()));
    const bool wasAlive = AliveAlone();
    particles_.clear();
    for (size_t i = 0; i < n; ++i)
        if (in[i].remainingLifetime > 0.0f) particles_.push_back(in[i]);
    if (!particles_.empty()) Rouse();
    // The trigger indices pointed into the list that was just replaced.
    for (Collected& c : collected_) c.indices.clear();
    if (!wasAlive && AliveAlone()) Woke();
}

int ParticleSystem::GetCollisionEvents(const GameObject* other, std::vector<ParticleCollisionEvent>& events) const {
    events.clear();
    if (!other) return 0;
    for (const ParticleCollisionEvent& e : collisionEvents_) {
        const auto* c = dynamic_cast<const Collider*>(e.colliderComponent.get());
        // The collider may have been destroyed since the hit, and its event is passed over then.
        if (!c) continue;
        const Rigidbody* body = c->attachedRigidbody();
        // Matches the collider's object or its body's, so either receiver of the collision message
        // can ask with itself.
        if (c->gameObject() == other || (body && body->gameObject() == other)) events.push_back(e);
    }
    return static_cast<int>(events.size());
}

int ParticleSystem::GetTriggerParticles(ParticleSystemTriggerEventType type, std::vector<Particle>& out) const {
    out = collected_[static_cast<size_t>(type)].particles;
    return static_cast<int>(out.size());
}

void ParticleSystem::SetTriggerParticles(ParticleSystemTriggerEventType type, const std::vector<Particle>& in) {
    Collected& c = collected_[static_cast<size_t>(type)];
    // Entries are matched by position with the list GetTriggerParticles gave, so the caller must
    // keep its order.
    const size_t n = std::min(in.size(), c.indices.size());
    for (size_t i = 0; i < n; ++i) {
        const int at = c.indices[i];
        if (at < 0 || at >= static_cast<int>(particles_.size())) continue;
        // The live particle's flag survives the overwrite, so an edited copy cannot cause a false
        // enter or exit in the next step.
        const bool inside = particles_[static_cast<size_t>(at)].inside_;
        particles_[static_cast<size_t>(at)] = in[i];
        particles_[static_cast<size_t>(at)].inside_ = inside;
    }
    // A receiver can kill a particle by handing it back with no lifetime left; this takes it out.
    Compact();
    // Places moved: the collected lists no longer point into the live particles.
    for (Collected& k : collected_) k.indices.clear();
}

} // namespace engine
