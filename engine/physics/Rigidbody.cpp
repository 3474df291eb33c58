/*
 * Holds a body's settings, forces and move targets, and passes changes on to the PhysicsWorld it
 * has joined. While world_ is set, velocity, pose and sleep state are read from the world;
 * otherwise they come from the fields here or the transform. Setters store the new value before
 * calling the world, which gets only the body's pointer and reads the rest as a friend. Forces,
 * torques and move targets merely wait in pending fields until the next step.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/JsonReader.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // AddBody gave the world this pointer, so the body must be taken out before its memory goes.
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    // With no world for the object the body stays outside, and its methods work on their own
    // fields.
    if (PhysicsWorld* world = PhysicsWorld::For(gameObject())) world->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::SetMass(float value) {
    // Written as a negated test so that NaN, which fails every comparison, is caught too. AddForce
    // divides by mass_, so it must stay above zero.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        Log::Error("rigidbody \"" + gameObject()->name + "\": mass must be positive, got " + std::to_string(value) +
                   "; using 1e-7");
        value = 1e-7f;
    }
    mass_ = value;
    if (world_) world_->BodyChanged(this);
}

// With 0.0f as the first argument, NaN gives 0 as well as a negative value does.
void Rigidbody::SetDrag(float value) { drag_ = std::max(0.0f, value); }
void Rigidbody::SetAngularDrag(float value) { angularDrag_ = std::max(0.0f, value); }

Vector3 Rigidbody::velocity() const { return world_ ? world_->BodyVelocity(this, false) : velocity_; }
Vector3 Rigidbody::angularVelocity() const { return world_ ? world_->BodyVelocity(this, true) : angularVelocity_; }

namespace {
// The axis bits are firstBit, twice it and four times it: 2, 4, 8 for movement and 16, 32, 64 for
// turning. With constraints 120, a velocity of (3, 4, 5) becomes (3, 4, 0) and any spin becomes
// zero.
Vector3 Frozen(const Vector3& v, RigidbodyConstraints c, int firstBit) {
    const int bits = static_cast<int>(c);
    return {bits & (firstBit << 0) ? 0.0f : v.x, bits & (firstBit << 1) ? 0.0f : v.y,
            bits & (firstBit << 2) ? 0.0f : v.z};
}
} // namespace

void Rigidbody::SetVelocity(const Vector3& value) {
    velocity_ = Frozen(value, constraints_, 2);
    if (world_) world_->ApplyVelocity(this);
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    angularVelocity_ = Frozen(value, constraints_, 16);
    if (world_) world_->ApplyVelocity(this);
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetUseGravity(bool value) {
    if (useGravity_ == value) return;
    useGravity_ = value;
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    // The stored velocities are not filtered again here; Frozen applies the new axes at the next
    // velocity set.
    constraints_ = value;
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
    detectionMode_ = value;
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetDetectCollisions(bool value) {
    if (detectCollisions_ == value) return;
    detectCollisions_ = value;
    if (world_) world_->BodyChanged(this);
}

Vector3 Rigidbody::position() const { return world_ ? world_->BodyPosition(this) : transform()->position(); }
Quaternion Rigidbody::rotation() const { return world_ ? world_->BodyRotation(this) : transform()->rotation(); }

void Rigidbody::SetPosition(const Vector3& value) {
    // The transform is written first, so it holds the new position when ApplyPose runs; the flags
    // select position without rotation.
    transform()->SetPosition(value);
    if (world_) world_->ApplyPose(this, true, false);
}

void Rigidbody::SetRotation(const Quaternion& value) {
    transform()->SetRotation(value);
    if (world_) world_->ApplyPose(this, false, true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        // The mass at the time of the call counts: an impulse of 10 on a mass of 2 adds 5, and a
        // later SetMass does not rescale it.
        case ForceMode::Impulse: pendingVelocityChange_ += force / mass_; break;
        case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
    }
    sleepRequested_ = false;
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force: pendingTorque_ += torque; break;
        // Without an inertia at hand, mass-free modes turn the torque straight into spin.
        case ForceMode::Acceleration: pendingAngularVelocityChange_ += torque * Time::fixedDeltaTime(); break;
        // Shares the next case, so mass plays no part: a torque of 3 adds 3 to the spin.
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: pendingAngularVelocityChange_ += torque; break;
    }
    sleepRequested_ = false;
}

void Rigidbody::MovePosition(const Vector3& target) {
    // A later call before the step replaces the target instead of adding to it. The flag is needed
    // because the zero vector is a valid target.
    movePosition_ = target;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& target) {
    moveRotation_ = target.normalized();
    hasMoveRotation_ = true;
}

void Rigidbody::WakeUp() {
    sleepRequested_ = false;
    if (world_) world_->ApplySleep(this, false);
}

void Rigidbody::Sleep() {
    // Pending pushes are dropped along with the velocities, or the next step would still find
    // them.
    pendingForce_ = pendingAcceleration_ = pendingVelocityChange_ = Vector3::zero;
    pendingTorque_ = pendingAngularVelocityChange_ = Vector3::zero;
    velocity_ = angularVelocity_ = Vector3::zero;
    sleepRequested_ = true;
    if (world_) world_->ApplySleep(this, true);
}

bool Rigidbody::IsSleeping() const { return world_ ? world_->BodySleeping(this) : sleepRequested_; }

void Rigidbody::OnAfterRead(JsonReader&) {
    // Fields writes the members directly, past the setters, so their limits are applied here.
    // SetMass runs only for a bad mass, and BodyChanged comes last so the world sees the corrected
    // drags.
    if (!(mass_ > 0.0f)) SetMass(mass_);
    drag_ = std::max(0.0f, drag_);
    angularDrag_ = std::max(0.0f, angularDrag_);
    if (world_) world_->BodyChanged(this);
}

ENGINE_REGISTER_COMPONENT(Rigidbody)

} // namespace engine
