#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;
class Transform;

// Hears that the world placement of the transform it watches may have changed
// (its own or an ancestor's local values, or a new parent). It is told at
// least once after each read of the transform's placementVersion(), so a
// reader that keeps world values reads the version again when told.
class PlacementWatch {
public:
    PlacementWatch() = default;
    PlacementWatch(const PlacementWatch&) = delete;
    PlacementWatch& operator=(const PlacementWatch&) = delete;
    virtual void PlacementChanged() = 0;
    const Transform* watched() const { return watched_; }

protected:
    ~PlacementWatch();

private:
    friend class Transform;
    Transform* watched_ = nullptr;
    PlacementWatch* next_ = nullptr;
};

// Placement in the 3D hierarchy. World values are derived from the local ones
// through the parents and kept until this transform or an ancestor changes;
// the transform owns its children's game objects.
class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& v);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& v);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& v);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 up() const { return rotation() * Vector3::up; }
    Vector3 right() const { return rotation() * Vector3::right; }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::up, u)); }
    void SetRight(const Vector3& r) { SetRotation(Quaternion::FromToRotation(Vector3::right, r)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, bool worldSpace = false);
    void Rotate(const Vector3& eulers, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up) { LookAt(target->position(), worldUp); }

    Transform* parent() const { return parent_; }
    Transform* root() const;
    // Moves under a new parent (none: a root of the scene), keeping the world
    // placement or the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a path "a/b/c" of names below this transform.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Raised after any change of this transform's placement (not its parents').
    bool hasChanged = false;

    // Counts placement changes of every transform (moves, turns, scales and
    // new parents), so a cache of world positions can tell it is still true.
    // Transforms live on the main thread only.
    static uint64_t WorldEpoch() { return worldEpoch_; }
    // Counts moves of objects into another scene (a new parent there, or
    // kept through a load), so a per-scene list can tell its members stayed.
    static uint64_t SceneMoves() { return sceneMoves_; }
    // Counts new parents of every transform, so a kept answer about what
    // lies below an object can tell that nothing joined it since.
    static uint64_t ParentChanges() { return parentChanges_; }

    // A stamp that differs from every earlier one once this transform's world
    // placement may have changed (its own change, an ancestor's, a new parent).
    uint64_t placementVersion() const;
    // A watch hears of this transform's placement changes until it is taken
    // off or the transform goes; a watch is on one transform at a time.
    void AddPlacementWatch(PlacementWatch* watch);
    void RemovePlacementWatch(PlacementWatch* watch);

protected:
    // Derived transforms (rect transforms) hear of their own changes.
    virtual void OnTransformChanged() {}
    virtual void OnParentChanged() {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Application;
    void Changed();
    // Drops the kept world values of this transform and everything below it.
    void ForgetWorldPlacement();
    void KeepWorldPlacement() const;
    // The inverse of rotation(), kept like the world values.
    const Quaternion& InverseRotation() const;
    void KeepInverseLocal() const;
    // Off the parent's list of children that keep world values.
    void LeaveKeptList() const;
    static void SetSceneOf(GameObject* go, Scene* scene);
    std::vector<std::unique_ptr<GameObject>>& SiblingList() const;

    // What a move and a world read take, first and together (beside
    // hasChanged): the flags of kept values, the local and world positions,
    // the parent and the version; then the rest of the placement, and last
    // what only a turn, a scale or a matrix reads.
    // World values kept since they were last computed (the same arithmetic
    // as walking the parents): a bit each while it holds.
    enum : uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kMatrix = 8, kVersion = 16, kInverseRotation = 32 };
    mutable uint8_t kept_ = 0;
    // The inverses of the local rotation and scale, kept while those hold
    // (every inverse placement, a bar's or a body's, reads them).
    mutable bool inverseLocalKept_ = false;
    // Set while this transform or one below it keeps a world value; its
    // parent's is then set too, and it is on the parent's list of such
    // children, so a change walks down only where values are kept (a moved
    // actor's children mostly keep none).
    mutable bool keptBelow_ = false;
    Vector3 localPosition_;
    Transform* parent_ = nullptr;
    mutable Vector3 worldPosition_;
    mutable uint64_t placementVersion_ = 0;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    mutable Quaternion worldRotation_;
    PlacementWatch* watches_ = nullptr;
    mutable const Transform* keptFirst_ = nullptr;  // the first child on this list
    mutable const Transform* keptNext_ = nullptr;   // siblings on the parent's list
    mutable const Transform* keptPrev_ = nullptr;
    mutable Vector3 worldScale_;
    std::vector<std::unique_ptr<GameObject>> children_;
    mutable Matrix4x4 worldMatrix_;
    mutable Quaternion inverseWorldRotation_;
    mutable Quaternion inverseLocalRotation_;
    mutable Vector3 inverseLocalScale_;
    static inline uint64_t worldEpoch_ = 0;
    static inline uint64_t placementStamps_ = 0;
    static inline uint64_t sceneMoves_ = 0;
    static inline uint64_t parentChanges_ = 0;
};

} // namespace engine
