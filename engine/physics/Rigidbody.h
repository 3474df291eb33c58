#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;
class JsonReader;

enum class ForceMode {
    Force = 0,           // mass-scaled, over the step: dv = F / m * dt
    Impulse = 1,         // mass-scaled, at once: dv = F / m
    VelocityChange = 2,  // dv = F
    Acceleration = 5,    // dv = F * dt, whatever the mass
};

// Axes a body may not move along or turn about (engine bit values: the game
// stores 120 for "rotation and z frozen").
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & 126);
}
constexpr bool HasAny(RigidbodyConstraints value, RigidbodyConstraints flags) {
    return (static_cast<int>(value) & static_cast<int>(flags)) != 0;
}

// Stored for the game's settings; the headless world steps without interpolating.
ENGINE_ENUM_AT_NAMESPACE(RigidbodyInterpolation, int, Numbers, None = 0, Interpolate = 1, Extrapolate = 2);
// Discrete, or continuous (swept) detection for fast bodies; the continuous
// modes all use the physics library's swept-sphere detection.
ENGINE_ENUM_AT_NAMESPACE(CollisionDetectionMode, int, Numbers,
    Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3);

// A body moved by the physics world. Its colliders are the enabled colliders
// on its object and below it (down to another body). Gravity is off unless
// asked (the game plays in a plane). Forces added between steps are applied
// in the next step and then cleared. The body's transform is written after
// each step; moving the transform by hand teleports the body.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    // A mass of zero or below is an error; the body keeps the smallest mass, 1e-7.
    void SetMass(float value);
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    // Radians per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float value) { maxAngularVelocity_ = value; }
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints value);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation value) { interpolation_ = value; }
    CollisionDetectionMode collisionDetectionMode() const { return detectionMode_; }
    void SetCollisionDetectionMode(CollisionDetectionMode value);
    // Off: the body's colliders touch nothing and nothing touches them.
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool value);

    // The body's pose; setting it teleports the body and its transform.
    Vector3 position() const;
    void SetPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce({x, y, z}, mode); }
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Kinematic: the body travels to the target during the next step (pushing
    // what is in its way) and is there after it. Dynamic: placed at the next step.
    void MovePosition(const Vector3& target);
    void MoveRotation(const Quaternion& target);

    void WakeUp();
    // Stops the body until a force, a contact or WakeUp moves it again.
    void Sleep();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    // Stored fields of templates.
    template <class V>
    void Fields(V& v) {
        v("mass", mass_);
        v("drag", drag_);
        v("angularDrag", angularDrag_);
        v("useGravity", useGravity_);
        v("isKinematic", isKinematic_);
        v("constraints", constraints_);
        v("interpolation", interpolation_);
        v("collisionDetectionMode", detectionMode_);
    }
    void OnAfterRead(JsonReader&);

private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool isKinematic_ = false;
    bool useGravity_ = false;
    bool detectCollisions_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode detectionMode_ = CollisionDetectionMode::Discrete;

    // Velocities while the body is not in a world.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    // Pending for the next step.
    Vector3 pendingForce_;         // mass-scaled, over the step
    Vector3 pendingAcceleration_;  // over the step
    Vector3 pendingVelocityChange_;
    Vector3 pendingTorque_;
    Vector3 pendingAngularVelocityChange_;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
    bool sleepRequested_ = false;

    PhysicsWorld* world_ = nullptr;
    void* entry_ = nullptr;  // the world's record of this body
};

// Stored values are checked when read.
template <>
struct EnumTraits<RigidbodyConstraints> {
    static constexpr bool IsValid(int32_t raw) { return (raw & ~126) == 0; }
    static constexpr bool flags = true;
};

} // namespace engine
