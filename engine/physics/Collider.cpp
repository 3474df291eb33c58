/*
 * Keeps the stored sizes of sphere, box and capsule colliders usable and turns them into Bullet
 * shapes for the physics world. Setters check a value, store it and call ShapeChanged, which tells
 * the world if the collider is in one; the world then asks CreateShape for a new shape at the
 * object's scale. Values read from a template bypass the setters, so OnAfterRead runs CheckSizes
 * over them afterwards. world_ links a collider to its world and is null outside one, which the
 * methods here test before using it.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/JsonMath.h"
#include "engine/io/JsonReader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

// The derived part is already destroyed here, so RemoveCollider must not call CreateShape or
// shapeCenter, which are pure virtual in this class.
Collider::~Collider() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::For(gameObject())) world->AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool value) {
    // Setting the same value again costs no rebuild. SetMaterial has no such test and tells the
    // world even when the material is equal.
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& value) {
    material_ = value;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return world_ ? world_->AttachedBody(this) : nullptr; }

Bounds Collider::bounds() const {
    Vector3 min, max;
    if (world_ && world_->ColliderBounds(this, min, max)) {
        Bounds b;
        b.SetMinMax(min, max);
        return b;
    }
    return Bounds(transform()->position(), Vector3::zero);
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    // Exact for boxes and spheres; capsules are closed in by their box.
    const Transform* t = transform();
    const Vector3 scale = t->lossyScale();
    const Vector3 centre = t->TransformPoint(shapeCenter());
    const Quaternion rot = t->rotation();
    // Only position and rotation are undone, not scale, so local is in world units and the sizes
    // below must be multiplied by the scale.
    const Vector3 local = Quaternion::Inverse(rot) * (position - centre);
    Vector3 half;
    if (auto* s = dynamic_cast<const SphereCollider*>(this)) {
        // The largest axis scale counts, as in SphereCollider::CreateShape: radius 0.5 at scale
        // (1, 2, 1) gives r = 1.
        const float r = s->radius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        // Returning here also keeps a zero vector, a point right at the centre, away from
        // normalized().
        if (local.sqrMagnitude() <= r * r) return position;
        return centre + rot * (local.normalized() * r);
    } else if (auto* b = dynamic_cast<const BoxCollider*>(this)) {
        // The absolute scale keeps half from going negative on a mirrored object; std::clamp below
        // needs its low bound not above its high one.
        half = Vector3::Scale(b->size(), {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}) * 0.5f;
    } else if (auto* c = dynamic_cast<const CapsuleCollider*>(this)) {
        const float r = c->radius() * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        half = {r, r, r};
        // A capsule shorter than its caps is a sphere, so the half length never drops below r.
        // Radius 0.5 and height 2 at scale 1 give half = (0.5, 1, 0.5) along y.
        half[c->direction()] = std::max(r, c->height() * std::fabs(scale[c->direction()]) * 0.5f);
    }
    // A point inside the box is unchanged by the clamp and so comes back as itself. With half =
    // (1, 0.5, 0.5), local (3, 0.2, 0) becomes (1, 0.2, 0).
    const Vector3 clamped{std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y),
                          std::clamp(local.z, -half.z, half.z)};
    return centre + rot * clamped;
}

void Collider::ShapeChanged() {
    if (world_) world_->ColliderChanged(this);
}

float Collider::CheckedSize(float value, const char* field) const {
    // NaN fails the first comparison and infinity the second, so both end up as faults. A tiny
    // positive value such as 1e-5 is raised to 1e-4 without an error.
    if (value > 0.0f && std::isfinite(value)) return std::max(value, kMinimumSize);
    SizeFault(field, "must be positive, got " + std::to_string(value) + "; using the minimum size 1e-4");
    return kMinimumSize;
}

void Collider::SizeFault(const std::string& field, const std::string& message) const {
    Log::Error(std::string("collider \"") + (gameObject() ? gameObject()->name : std::string()) + "\": " + field +
               " " + message);
    // reporting_ is set only while OnAfterRead runs with a collecting reader; a fault from a
    // setter called at other times is just logged.
    if (reporting_) reporting_->Report(field + " " + message);
}

void Collider::OnAfterRead(JsonReader& reader) {
    reporting_ = reader.collecting() ? &reader : nullptr;
    // Clears reporting_ however CheckSizes is left, even by an exception, so no pointer to the
    // reader outlives this call.
    struct Done {
        Collider& c;
        ~Done() { c.reporting_ = nullptr; }
    } done{*this};
    CheckSizes();
}

namespace {
float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
// A scale of zero would make a degenerate shape: keep the minimum size.
float Sized(float v) { return std::max(std::fabs(v), Collider::kMinimumSize); }
} // namespace

void SphereCollider::SetRadius(float value) {
    radius_ = CheckedSize(value, "radius");
    ShapeChanged();
}
void SphereCollider::SetCenter(const Vector3& value) {
    center_ = value;
    ShapeChanged();
}
void SphereCollider::CheckSizes() {
    // Written as a negated test so that NaN is caught too. A positive radius below the minimum
    // stays as read; CreateShape raises the scaled result instead.
    if (!(radius_ > 0.0f)) radius_ = CheckedSize(radius_, "radius");
    ShapeChanged();
}
std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
    return std::make_unique<btSphereShape>(Sized(radius_ * MaxAbs(scale)));
}

void BoxCollider::SetSize(const Vector3& value) {
    // The axes are checked one by one, so a bad y is replaced and logged as "size.y" while x and z
    // keep their values.
    size_ = {CheckedSize(value.x, "size.x"), CheckedSize(value.y, "size.y"), CheckedSize(value.z, "size.z")};
    ShapeChanged();
}
void BoxCollider::SetCenter(const Vector3& value) {
    center_ = value;
    ShapeChanged();
}
void BoxCollider::CheckSizes() {
    for (int axis = 0; axis < 3; ++axis) {
        static const char* const names[] = {"size.x", "size.y", "size.z"};
        if (!(size_[axis] > 0.0f)) size_[axis] = CheckedSize(size_[axis], names[axis]);
    }
    ShapeChanged();
}
std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    // The minimum applies to the half extents, so the thinnest box is 2e-4 across. Sized also
    // drops the sign of a mirrored scale.
    const btVector3 half(Sized(size_.x * scale.x * 0.5f), Sized(size_.y * scale.y * 0.5f),
                         Sized(size_.z * scale.z * 0.5f));
    auto box = std::make_unique<btBoxShape>(half);
    // Bullet keeps its margin inside the box; small boxes need a smaller one.
    box->setMargin(std::min(0.04f, half.minAxis() * 0.1f));
    return box;
}

void CapsuleCollider::SetRadius(float value) {
    radius_ = CheckedSize(value, "radius");
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float value) {
    height_ = CheckedSize(value, "height");
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int value) {
    // direction_ indexes the scale in CreateShape and ClosestPoint, so it must stay within 0..2.
    // The old value is still good here; CheckSizes has none to return to, as reading has
    // overwritten it, and falls back to 1.
    if (value < 0 || value > 2) {
        Log::Error("capsule collider \"" + (gameObject() ? gameObject()->name : std::string()) +
                   "\": direction must be 0, 1 or 2, got " + std::to_string(value) + "; unchanged");
        return;
    }
    direction_ = value;
    ShapeChanged();
}
void CapsuleCollider::SetCenter(const Vector3& value) {
    center_ = value;
    ShapeChanged();
}
void CapsuleCollider::CheckSizes() {
    if (!(radius_ > 0.0f)) radius_ = CheckedSize(radius_, "radius");
    if (!(height_ > 0.0f)) height_ = CheckedSize(height_, "height");
    if (direction_ < 0 || direction_ > 2) {
        SizeFault("direction", "must be 0, 1 or 2, got " + std::to_string(direction_) + "; using 1");
        direction_ = 1;
    }
    ShapeChanged();
}
std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    float across = 0.0f;
    // The radius follows the larger scale of the two axes across the capsule; the scale along it
    // stretches only the height.
    for (int axis = 0; axis < 3; ++axis)
        if (axis != direction_) across = std::max(across, std::fabs(scale[axis]));
    const float r = Sized(radius_ * across);
    const float h = Sized(height_ * std::fabs(scale[direction_]));
    // Bullet wants the distance between the cap centres, not the whole length: height 2 and radius
    // 0.5 give 1. Height 0.6 with that radius would give -0.4, held at 0, which leaves a sphere.
    const float straight = std::max(0.0f, h - 2.0f * r);
    switch (direction_) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, straight);
        // Bullet's plain capsule lies along y, which is direction 1.
        default: return std::make_unique<btCapsuleShape>(r, straight);
    }
}

ENGINE_REGISTER_COMPONENT(SphereCollider)
ENGINE_REGISTER_COMPONENT(BoxCollider)
ENGINE_REGISTER_COMPONENT(CapsuleCollider)

} // namespace engine
