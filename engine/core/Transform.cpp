/*
 * Keeps local placement as the source of truth and derives world values from it through the
 * parents on demand. Each world read stores its result, sets a bit in kept_ and registers the
 * transform up the chain through KeepWorldPlacement(). Every effective local write or new parent
 * ends in Changed(), which walks down the registered children, drops what they kept and tells
 * their watches. The world setters convert to local values and go through the local setters.
 * Reparenting also moves ownership of the game object between sibling lists.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
// A flattened axis inverts to 0 instead of infinity, so scale (2, 0, 4) gives (0.5, 0, 0.25) and
// inverse placements stay finite on that axis.
float SafeInverse(float v) { return v == 0.0f ? 0.0f : 1.0f / v; }
// Bitwise-equal values only: a write of the value already held changes nothing.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
Vector3 InverseScale(const Vector3& s) { return {SafeInverse(s.x), SafeInverse(s.y), SafeInverse(s.z)}; }
} // namespace

PlacementWatch::~PlacementWatch() {
    if (watched_) watched_->RemovePlacementWatch(this);
}

// Children go first, while this list head is still alive, because a dying child transform unlinks
// itself through parent_. The watches are not owned here; clearing watched_ keeps their own
// destructors from reaching back into a dead transform.
Transform::~Transform() {
    children_.clear();
    LeaveKeptList();
    for (PlacementWatch* w = watches_; w;) {
        PlacementWatch* next = w->next_;
        w->watched_ = nullptr;
        w->next_ = nullptr;
        w = next;
    }
    watches_ = nullptr;
}

// The kept values are dropped before the hook runs, so an override that reads world placement gets
// it computed from the new local values.
void Transform::Changed() {
    hasChanged = true;
    ++worldEpoch_;
    ForgetWorldPlacement();
    OnTransformChanged();
}

void Transform::ForgetWorldPlacement() {
    // Also why watches are told once per read: after a first move clears the flag, a second move
    // with no world read in between stops here.
    if (!keptBelow_) return;  // nothing here or below holds a world value
    // Off the parent's list (a parent's walk has taken it off already).
    LeaveKeptList();
    keptBelow_ = false;
    kept_ = 0;
    for (PlacementWatch* w = watches_; w; w = w->next_) w->PlacementChanged();
    // Exactly the children that keep something (the order of the walk is not
    // seen: a watch only marks its transform), each taken off the list.
    for (const Transform* child = std::exchange(keptFirst_, nullptr); child;) {
        // The next link is saved before it is cut. With both links null and the parent's head
        // already emptied, the child's own LeaveKeptList() finds nothing to unlink.
        const Transform* next = child->keptNext_;
        child->keptNext_ = nullptr;
        child->keptPrev_ = nullptr;
        const_cast<Transform*>(child)->ForgetWorldPlacement();
        child = next;
    }
}

// Climbs only to the first ancestor already flagged, since a set flag implies that all those above
// are set. With C and D under B under A, reading C flags C, B and A; reading D then flags D alone.
// Callers set their bit in kept_ as well, or the next read computes again.
void Transform::KeepWorldPlacement() const {
    for (const Transform* t = this; t && !t->keptBelow_; t = t->parent_) {
        t->keptBelow_ = true;
        if (const Transform* p = t->parent_) {
            t->keptNext_ = p->keptFirst_;
            if (p->keptFirst_) p->keptFirst_->keptPrev_ = t;
            p->keptFirst_ = t;
        }
    }
}

// Must run while parent_ is still the parent whose list holds this transform. With no previous
// link and another head, the transform is on no list and nothing changes.
void Transform::LeaveKeptList() const {
    if (!parent_) return;
    if (keptPrev_) keptPrev_->keptNext_ = keptNext_;
    else if (parent_->keptFirst_ == this) parent_->keptFirst_ = keptNext_;
    if (keptNext_) keptNext_->keptPrev_ = keptPrev_;
    keptNext_ = nullptr;
    keptPrev_ = nullptr;
}

// Draws a stamp only when read after a change, from one counter shared by all transforms. The
// first stamp is 1, so a reader can start from 0 as "not read yet". Registering as kept is what
// lets the next change reach this transform and its watches.
uint64_t Transform::placementVersion() const {
    if (!(kept_ & kVersion)) {
        placementVersion_ = ++placementStamps_;
        kept_ |= kVersion;
        KeepWorldPlacement();
    }
    return placementVersion_;
}

// The list runs through the watches themselves, so joining allocates nothing. Joining alone does
// not arm a watch: it is told only if a world value here or below is kept when the change comes.
void Transform::AddPlacementWatch(PlacementWatch* watch) {
    if (watch->watched_ == this) return;
    if (watch->watched_) watch->watched_->RemovePlacementWatch(watch);
    watch->watched_ = this;
    watch->next_ = watches_;
    watches_ = watch;
}

void Transform::RemovePlacementWatch(PlacementWatch* watch) {
    if (watch->watched_ != this) return;
    // Walks the links rather than the nodes, so removing the head needs no separate case.
    for (PlacementWatch** link = &watches_; *link; link = &(*link)->next_)
        if (*link == watch) {
            *link = watch->next_;
            break;
        }
    watch->watched_ = nullptr;
    watch->next_ = nullptr;
}

const Quaternion& Transform::InverseRotation() const {
    if (!(kept_ & kInverseRotation)) {
        inverseWorldRotation_ = Quaternion::Inverse(rotation());
        kept_ |= kInverseRotation;
        KeepWorldPlacement();
    }
    return inverseWorldRotation_;
}

// Depends on local values alone, so an ancestor's change leaves it valid and it needs no place on
// the kept lists. Any code that writes localRotation_ or localScale_ must clear inverseLocalKept_.
void Transform::KeepInverseLocal() const {
    if (inverseLocalKept_) return;
    inverseLocalRotation_ = Quaternion::Inverse(localRotation_);
    inverseLocalScale_ = InverseScale(localScale_);
    inverseLocalKept_ = true;
}

void Transform::SetLocalPosition(const Vector3& v) {
    // An equal write leaves hasChanged, the epoch and the kept values untouched. A real one leaves
    // the local inverses alone, because position is subtracted separately from them.
    if (Same(v, localPosition_)) return;
    localPosition_ = v;
    Changed();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalized before the comparison, so (0, 0, 0, 2) written over the identity counts as no
    // change.
    const Quaternion normalized = Quaternion::Normalize(q);
    if (Same(normalized, localRotation_)) return;
    localRotation_ = normalized;
    inverseLocalKept_ = false;
    Changed();
}
void Transform::SetLocalScale(const Vector3& v) {
    if (Same(v, localScale_)) return;
    localScale_ = v;
    inverseLocalKept_ = false;
    Changed();
}

Vector3 Transform::position() const {
    if (!(kept_ & kPosition)) {
        // TransformPoint() walks the ancestors' local values and keeps nothing in them;
        // rotation(), lossyScale() and the matrix recurse through the parent's own getter and so
        // fill every ancestor's kept value too.
        worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        kept_ |= kPosition;
        KeepWorldPlacement();
    }
    return worldPosition_;
}
Quaternion Transform::rotation() const {
    if (!(kept_ & kRotation)) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        kept_ |= kRotation;
        KeepWorldPlacement();
    }
    return worldRotation_;
}
Vector3 Transform::lossyScale() const {
    if (!(kept_ & kScale)) {
        // A product per axis that ignores rotation: parent (2, 1, 1) and local (3, 1, 1) give (6,
        // 1, 1). Under a turned parent with uneven scale it cannot express the resulting skew; the
        // matrix can.
        worldScale_ = parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
        kept_ |= kScale;
        KeepWorldPlacement();
    }
    return worldScale_;
}

void Transform::SetPosition(const Vector3& v) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(v) : v); }
void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local.
    SetLocalRotation(parent_ ? parent_->InverseRotation() * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    if (!(kept_ & kMatrix)) {
        const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        kept_ |= kMatrix;
        KeepWorldPlacement();
    }
    return worldMatrix_;
}
// Inverted anew on each call; only the forward matrix is kept.
Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

// Scale, then rotate, then offset, then the same in the parent. With position (1, 0, 0), scale 2
// and no turn, (3, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(const Vector3& p) const {
    const Vector3 q = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    return parent_ ? parent_->TransformPoint(q) : q;
}
// Undoes the outermost ancestor first, then each level down in reverse order: offset, rotation,
// scale. The example above runs back as (7 - 1) * 0.5 = 3.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    const Vector3 q = parent_ ? parent_->InverseTransformPoint(p) : p;
    KeepInverseLocal();
    return Vector3::Scale(inverseLocalScale_, inverseLocalRotation_ * (q - localPosition_));
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return InverseRotation() * d; }
Vector3 Transform::TransformVector(const Vector3& v) const {
    const Vector3 q = localRotation_ * Vector3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(q) : q;
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    const Vector3 q = parent_ ? parent_->InverseTransformVector(v) : v;
    KeepInverseLocal();
    return Vector3::Scale(inverseLocalScale_, inverseLocalRotation_ * q);
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned but not scaled, so one unit along forward moves one world unit
    // whatever the scale.
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(const Vector3& eulers, bool worldSpace) {
    const Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace) SetRotation(q * rotation());
    else SetLocalRotation(localRotation_ * q);
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion q = Quaternion::AngleAxis(angle, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}
void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 dir = target - position();
    // A target at this very position gives no direction, so the rotation stays as it is.
    if (dir.sqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

std::vector<std::unique_ptr<GameObject>>& Transform::SiblingList() const {
    return parent_ ? parent_->children_ : gameObject()->scene()->roots_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        Log::Error("SetParent: '" + gameObject()->name + "' cannot become a child of its own descendant");
        return;
    }
    // Read before parent_ changes, as they are derived through the old parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    auto& from = SiblingList();
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == gameObject(); });
    // Ownership is taken out before the erase, which then destroys only an empty pointer and not
    // this object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);

    // Off the old parent's list; the change below forgets what it kept.
    LeaveKeptList();
    parent_ = newParent;
    ++parentChanges_;
    Scene* scene = newParent ? newParent->gameObject()->scene() : Application::Get().activeScene();
    if (newParent) newParent->children_.push_back(std::move(owned));
    else scene->roots_.push_back(std::move(owned));
    SetSceneOf(gameObject(), scene);

    // Written straight to the fields so that one Changed() below covers all three, which is why
    // the inverse flag is cleared by hand. World scale 2 under a parent of scale 4 becomes local
    // 0.5.
    if (worldPositionStays) {
        localPosition_ = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = newParent ? newParent->InverseRotation() * worldRot : worldRot;
        localScale_ = newParent ? Vector3::Scale(worldScale, InverseScale(newParent->lossyScale())) : worldScale;
        inverseLocalKept_ = false;
    }
    Changed();
    OnParentChanged();
    gameObject()->RefreshActive(newParent ? newParent->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform child out of bounds");
        return nullptr;
    }
    return children_[static_cast<size_t>(index)]->transform();
}

// Takes the first child matching each name and never backs up: with two children "a", "a/b"
// searches only the first. An empty path gives null, and "a/" finds the same child as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& child : t->children_)
            if (child->name == part) {
                next = child->transform();
                break;
            }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

// A transform counts as its own child here; a null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& list = SiblingList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == gameObject()) return static_cast<int>(i);
    return -1;
}

// The index is the final position, applied after removal: moving A to 2 in A, B, C, D leaves B, C,
// A, D. World placement is unaffected, so only the parent's hook is called and Changed() is not.
void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    const int from = GetSiblingIndex();
    if (from < 0) return;
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index == from) return;
    auto owned = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(owned));
    if (parent_) parent_->OnTransformChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size()) - 1); }

// Each SetParent() removes the last entry, which ends the loop; children A, B, C join the roots as
// C, B, A.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->transform()->SetParent(nullptr, true);
}

// Counts objects, not calls: moving a parent with two children to another scene adds 3.
void Transform::SetSceneOf(GameObject* go, Scene* scene) {
    if (go->scene_ != scene) ++sceneMoves_;
    go->scene_ = scene;
    for (auto& child : go->transform()->children_) SetSceneOf(child.get(), scene);
}

} // namespace engine
