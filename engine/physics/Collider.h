#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
class PhysicsWorld;
class JsonReader;

// How two materials' values are combined at a contact. When the two sides
// differ, the later in this order wins: Average, Minimum, Multiply, Maximum.
ENGINE_ENUM_AT_NAMESPACE(PhysicMaterialCombine, int, Numbers, Average = 0, Multiply = 1, Minimum = 2, Maximum = 3);

// Surface of a collider. Held by value on the collider: assigning a material
// copies it (the game swaps whole materials, e.g. the dead body's).
struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("dynamicFriction", dynamicFriction);
        v("staticFriction", staticFriction);
        v("bounciness", bounciness);
        v("frictionCombine", frictionCombine);
        v("bounceCombine", bounceCombine);
    }
};

// Base of the shapes. A collider takes part in the physics world of its scene
// while it is enabled and its object active. Without a rigid body on its
// object or an ancestor it is static; with one, the body's solid colliders
// form one compound that moves with the body. A trigger reports overlaps
// ("OnTriggerEnter/Stay/Exit") and never pushes.
//
// Sizes: a zero or negative radius, height or size component is an error
// (logged once per value set) and the collider uses the smallest size, 1e-4.
class Collider : public Component {
public:
    static constexpr float kMinimumSize = 1e-4f;

    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    const PhysicMaterial& material() const { return material_; }
    const PhysicMaterial& sharedMaterial() const { return material_; }
    void SetMaterial(const PhysicMaterial& value);
    void SetSharedMaterial(const PhysicMaterial& value) { SetMaterial(value); }
    // The body this collider moves with; none for a static collider or while
    // the collider is not in a world.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape (empty at the object's position while
    // the collider is not in a world).
    Bounds bounds() const;
    // The nearest point on the shape to a world point (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& position) const;

    void OnEnable() override;
    void OnDisable() override;

    // Stored fields of templates; sizes are checked after reading.
    template <class V>
    void Fields(V& v) {
        v("isTrigger", isTrigger_);
        v("material", material_);
    }
    // A reader that collects problems (the asset check) is told of a bad size too.
    void OnAfterRead(JsonReader& reader);

    // The shape in the collider's own space, sized by the given world scale
    // and without the centre; owned by the caller.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    // The shape's centre in the collider object's local space.
    virtual Vector3 shapeCenter() const = 0;

protected:
    // Re-checks sizes set by a template and tells the world.
    virtual void CheckSizes() { ShapeChanged(); }
    // The shape changed: the world rebuilds it before its next use.
    void ShapeChanged();
    // A size value checked against the minimum; logs the error for bad input.
    float CheckedSize(float value, const char* field) const;
    // Logs a fault of a stored size, and reports it to a collecting reader.
    void SizeFault(const std::string& field, const std::string& message) const;

private:
    friend class PhysicsWorld;
    JsonReader* reporting_ = nullptr;  // while a collecting reader checks the sizes
    bool isTrigger_ = false;
    PhysicMaterial material_;
    PhysicsWorld* world_ = nullptr;
    void* entry_ = nullptr;  // the world's record of this collider
};

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float value);
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& value);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center_; }

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("radius", radius_);
        v("center", center_);
    }

protected:
    void CheckSizes() override;

private:
    float radius_ = 0.5f;
    Vector3 center_;
};

class BoxCollider final : public Collider {
public:
    Vector3 size() const { return size_; }
    void SetSize(const Vector3& value);
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& value);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center_; }

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("size", size_);
        v("center", center_);
    }

protected:
    void CheckSizes() override;

private:
    Vector3 size_ = Vector3::one;
    Vector3 center_;
};

// A capsule along one local axis (direction 0 = x, 1 = y, 2 = z). The height
// is the whole length including the caps; a height below twice the radius is
// a sphere.
class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float value);
    float height() const { return height_; }
    void SetHeight(float value);
    int direction() const { return direction_; }
    // Values outside 0..2 are an error and leave the direction unchanged.
    void SetDirection(int value);
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& value);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center_; }

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("radius", radius_);
        v("height", height_);
        v("direction", direction_);
        v("center", center_);
    }

protected:
    void CheckSizes() override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    Vector3 center_;
};

} // namespace engine
