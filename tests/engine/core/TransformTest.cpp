// World placement kept between changes: every change of a transform, of an
// ancestor or of the parent link shows at once in the world values of the
// whole subtree, bit for bit what walking the parents gives, and a placement
// watch hears of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

// The world values walked by hand from the root down, in the order the
// transform composes them.
struct Walked {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    Matrix4x4 matrix;
};
// Needs a non-null transform: with null the chain stays empty and chain[0] is out of bounds.
// Inserting at the front puts the root at index 0 and the starting transform last.
Walked Walk(const Transform* t) {
    std::vector<const Transform*> chain;
    for (; t; t = t->parent()) chain.insert(chain.begin(), t);
    Walked w{chain[0]->localPosition(), chain[0]->localRotation(), chain[0]->localScale(),
             Matrix4x4::TRS(chain[0]->localPosition(), chain[0]->localRotation(), chain[0]->localScale())};
    // Starts at 1 because the root's values already seed the result. Rotation and matrix multiply
    // parent first, child second; swapping the factors would give another placement. Scale is
    // combined without any rotation, to match lossyScale.
    for (size_t i = 1; i < chain.size(); ++i) {
        w.rotation = w.rotation * chain[i]->localRotation();
        w.scale = Vector3::Scale(w.scale, chain[i]->localScale());
        w.matrix = w.matrix * Matrix4x4::TRS(chain[i]->localPosition(), chain[i]->localRotation(), chain[i]->localScale());
    }
    // A point goes up through the parents, nearest first.
    Vector3 p = chain.back()->localPosition();
    // Folds the point from the last link upward. For a chain of three, i takes 1, then 0; testing
    // before the decrement ends the loop although the index is unsigned. For a root alone the body
    // does not run and its local position is the answer. The matrix is not used for this, since
    // another order of float operations may round differently and the comparisons are exact.
    for (size_t i = chain.size() - 1; i-- > 0;)
        p = chain[i]->localPosition() + chain[i]->localRotation() * Vector3::Scale(chain[i]->localScale(), p);
    w.position = p;
    return w;
}

// Plain float equality with no tolerance: a last-bit difference fails, a NaN fails even against a
// NaN, and 0.0 equals -0.0.
void ExpectSame(const Vector3& a, const Vector3& b, const std::string& what) {
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}
void ExpectWalked(const Transform* t, const std::string& what) {
    const Walked w = Walk(t);
    const std::string name = what + " / " + t->gameObject()->name;
    ExpectSame(t->position(), w.position, name + " position");
    const Quaternion r = t->rotation();
    // Compared by component, so a quaternion and its negation count as different although they
    // describe the same rotation.
    EXPECT_TRUE(r.x == w.rotation.x && r.y == w.rotation.y && r.z == w.rotation.z && r.w == w.rotation.w)
        << name << " rotation";
    ExpectSame(t->lossyScale(), w.scale, name + " scale");
    const Matrix4x4 m = t->localToWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], w.matrix[i]) << name << " matrix " << i;
}

// Counts its calls, so a test can tell a change reported once from one reported twice or not at
// all.
struct CountingWatch : PlacementWatch {
    int told = 0;
    void PlacementChanged() override { ++told; }
};

struct TransformTest : ::testing::Test {
    // Members are built in this order: the application before the first object, and a parent
    // before the child that takes its transform. The tree is root, child, leaf in one line, with
    // other as a second root outside it.
    Application app;
    GameObject* root = GameObject::Create("root");
    GameObject* other = GameObject::Create("other");
    GameObject* child = GameObject::Create("child", root->transform());
    GameObject* leaf = GameObject::Create("leaf", child->transform());

    void SetUp() override {
        // Uneven scales and several rotations make the order of composition matter, so a world
        // value combined in the wrong order shows up.
        root->transform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
        root->transform()->SetLocalRotation(Quaternion::Euler(10.0f, 20.0f, 30.0f));
        root->transform()->SetLocalScale({2.0f, 1.5f, 1.0f});
        other->transform()->SetLocalPosition({-4.0f, 0.5f, 0.0f});
        other->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, 77.0f));
        child->transform()->SetLocalPosition({0.3f, -1.1f, 0.7f});
        child->transform()->SetLocalRotation(Quaternion::Euler(5.0f, -40.0f, 12.0f));
        child->transform()->SetLocalScale({0.5f, 3.0f, 1.25f});
        leaf->transform()->SetLocalPosition({1.7f, 0.2f, -2.9f});
        leaf->transform()->SetLocalRotation(Quaternion::Euler(-33.0f, 3.0f, 91.0f));
    }
    void ExpectAllWalked(const std::string& what) {
        // Reading all four also fills what the transforms keep, so the next change has old values
        // to replace.
        for (GameObject* go : {root, other, child, leaf}) ExpectWalked(go->transform(), what);
    }
};

TEST_F(TransformTest, WorldValuesFollowEveryChangeAboveThem) {
    // The entries run in order on one tree, each starting where the last one stopped. Three of the
    // moves to a new parent are followed directly by a change of that parent: once leaf hangs
    // under root, moving root has to carry leaf while child, by then under other, stays.
    // Reordering the entries changes what they test.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"root moved", [&] { root->transform()->SetLocalPosition({5.0f, -1.0f, 0.25f}); }},
        {"root turned", [&] { root->transform()->Rotate({0.0f, 0.0f, 45.0f}); }},
        {"root scaled", [&] { root->transform()->SetLocalScale({0.75f, 0.75f, 2.0f}); }},
        {"child moved in world", [&] { child->transform()->SetPosition({9.0f, 9.0f, 9.0f}); }},
        {"child turned in world", [&] { child->transform()->SetRotation(Quaternion::Euler(1.0f, 2.0f, 3.0f)); }},
        {"leaf moved", [&] { leaf->transform()->Translate({0.5f, 0.5f, 0.0f}); }},
        {"child to other, world kept", [&] { child->transform()->SetParent(other->transform(), true); }},
        {"other moved after", [&] { other->transform()->SetLocalPosition({3.0f, 3.0f, 3.0f}); }},
        {"leaf to root, local kept", [&] { leaf->transform()->SetParent(root->transform(), false); }},
        {"root moved after", [&] { root->transform()->SetLocalPosition({-2.0f, 8.0f, 1.0f}); }},
        {"child to the scene", [&] { child->transform()->SetParent(nullptr); }},
        {"leaf under child again", [&] { leaf->transform()->SetParent(child->transform()); }},
        {"child under leaf's old root", [&] { child->transform()->SetParent(root->transform(), false); }},
        {"root turned after", [&] { root->transform()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f}); }},
        {"sibling order changed", [&] { child->transform()->SetAsFirstSibling(); }},
        {"children detached", [&] { root->transform()->DetachChildren(); }},
    };
    ExpectAllWalked("start");
    for (const auto& [what, change] : changes) {
        change();
        ExpectAllWalked(what);
        // Read twice: the kept values are the values.
        ExpectAllWalked(what + ", read again");
    }
}

// The inverse placements keep the inverses of the rotations and scales they
// read: after every change they are bit for bit what walking down from the
// root with fresh inverses gives, and a turn in world space reads the
// parent's present rotation.
TEST_F(TransformTest, InversePlacementsFollowEveryChange) {
    // A flat axis has no inverse, so zero maps to zero where the division would give infinity:
    // scale {1, 0, 2} becomes {1, 0, 0.5}.
    const auto safeInverse = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
    const auto walkedInverse = [&](const Transform* t, Vector3 v, bool point) {
        std::vector<const Transform*> chain;
        for (; t; t = t->parent()) chain.insert(chain.begin(), t);
        for (const Transform* c : chain) {
            const Vector3 s = c->localScale();
            const Vector3 inverseScale{safeInverse(s.x), safeInverse(s.y), safeInverse(s.z)};
            // Runs from the root down, since a world value has to enter the root's space before a
            // child's. Each link is undone in the reverse of the order Walk applies it: position
            // off, rotation back, then scale. A vector has no place, so its subtraction is left
            // out.
            v = Vector3::Scale(inverseScale, Quaternion::Inverse(c->localRotation()) * (point ? v - c->localPosition() : v));
        }
        return v;
    };
    const Vector3 p{3.5f, -7.25f, 0.125f};
    const auto expectInverse = [&](const std::string& what) {
        for (GameObject* go : {root, other, child, leaf}) {
            const Transform* t = go->transform();
            const std::string name = what + " / " + go->name;
            ExpectSame(t->InverseTransformPoint(p), walkedInverse(t, p, true), name + " point");
            ExpectSame(t->InverseTransformVector(p), walkedInverse(t, p, false), name + " vector");
            // A direction takes the rotation alone; neither position nor scale enters, so
            // flattening root does not affect it.
            ExpectSame(t->InverseTransformDirection(p), Quaternion::Inverse(t->rotation()) * p, name + " direction");
        }
    };
    // These changes add up too. After root is flattened no later entry scales it again, so the
    // zero branch stays in use for root to the end, and for leaf again once it returns to root.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"root turned", [&] { root->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 45.0f, 5.0f)); }},
        {"root scaled", [&] { root->transform()->SetLocalScale({0.25f, 4.0f, 1.0f}); }},
        {"root flattened", [&] { root->transform()->SetLocalScale({1.0f, 0.0f, 2.0f}); }},
        {"leaf turned", [&] { leaf->transform()->Rotate({12.0f, 0.0f, -7.0f}); }},
        {"leaf scaled", [&] { leaf->transform()->SetLocalScale({3.0f, 0.5f, 0.75f}); }},
        {"child turned in world", [&] { child->transform()->SetRotation(Quaternion::Euler(30.0f, 2.0f, 3.0f)); }},
        {"child to other, world kept", [&] { child->transform()->SetParent(other->transform(), true); }},
        {"other turned after", [&] { other->transform()->SetLocalRotation(Quaternion::Euler(9.0f, 8.0f, 7.0f)); }},
        {"leaf to root, world kept", [&] { leaf->transform()->SetParent(root->transform(), true); }},
        {"root turned after", [&] { root->transform()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f}); }},
    };
    expectInverse("start");
    for (const auto& [what, change] : changes) {
        change();
        expectInverse(what);
        expectInverse(what + ", read again");
        // A world turn of the leaf composes the inverse of its parent's rotation now.
        Transform* t = leaf->transform();
        const Quaternion wanted = Quaternion::Euler(1.0f, 2.0f, 3.0f);
        // Taken before the turn, from the parent's world rotation as it stands after this change.
        // leaf has a parent in each case, first child and later root, so parent() is not null
        // here.
        const Quaternion local = Quaternion::Normalize(Quaternion::Inverse(t->parent()->rotation()) * wanted);
        // The turn stays on leaf, so the next entry starts from it.
        t->SetRotation(wanted);
        const Quaternion got = t->localRotation();
        EXPECT_TRUE(got.x == local.x && got.y == local.y && got.z == local.z && got.w == local.w) << what;
    }
}

TEST_F(TransformTest, PlacementVersionChangesWithTheTransformOrAnAncestorOnly) {
    struct Case {
        std::string what;
        std::function<void()> change;
        bool leafMoves;
    };
    // Order matters: moving other leaves leaf alone only while child is still under root. Writing
    // the same position or the same parent counts as no change, so whoever caches by version need
    // not rebuild. The empty case shows that reading the version does not alter it.
    const std::vector<Case> cases = {
        {"root moved", [&] { root->transform()->SetLocalPosition({7.0f, 0.0f, 0.0f}); }, true},
        {"child scaled", [&] { child->transform()->SetLocalScale({1.0f, 1.0f, 1.0f}); }, true},
        {"leaf turned", [&] { leaf->transform()->SetLocalRotation(Quaternion::identity); }, true},
        {"other moved", [&] { other->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f}); }, false},
        {"root written as it is", [&] { root->transform()->SetLocalPosition(root->transform()->localPosition()); },
         false},
        {"child's parent set to its parent", [&] { child->transform()->SetParent(root->transform()); }, false},
        {"child to other", [&] { child->transform()->SetParent(other->transform()); }, true},
        {"nothing read in between", [] {}, false},
    };
    for (const Case& c : cases) {
        const uint64_t before = leaf->transform()->placementVersion();
        c.change();
        // Only inequality is checked; nothing here relies on the version growing.
        EXPECT_EQ(leaf->transform()->placementVersion() != before, c.leafMoves) << c.what;
    }
}

TEST_F(TransformTest, AWatchIsToldOnceAfterEachReadOfTheVersion) {
    CountingWatch watch;
    leaf->transform()->AddPlacementWatch(&watch);
    // Reading the version arms the watch: it hears of the first change after this read, then stays
    // quiet until the next read.
    leaf->transform()->placementVersion();

    root->transform()->SetLocalPosition({0.0f, 5.0f, 0.0f});
    EXPECT_EQ(watch.told, 1);
    // Not read again: further changes need not be told.
    child->transform()->SetLocalPosition({0.0f, 6.0f, 0.0f});
    root->transform()->SetLocalPosition({0.0f, 7.0f, 0.0f});
    EXPECT_EQ(watch.told, 1);

    // Armed again, so the silence after other moves comes from other not being an ancestor, not
    // from a missing read.
    leaf->transform()->placementVersion();
    other->transform()->SetLocalPosition({1.0f, 1.0f, 1.0f});  // not above the leaf
    EXPECT_EQ(watch.told, 1);
    leaf->transform()->SetParent(other->transform());
    EXPECT_EQ(watch.told, 2);

    // Read through another world value, then the new parent moves.
    leaf->transform()->placementVersion();
    (void)child->transform()->position();
    // leaf hangs under other by now while child is still under root; reading child must not disarm
    // leaf's watch.
    other->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    EXPECT_EQ(watch.told, 3);

    leaf->transform()->placementVersion();
    // The version was read just before, so only the removal can keep the count at 3.
    leaf->transform()->RemovePlacementWatch(&watch);
    other->transform()->SetLocalScale({3.0f, 3.0f, 3.0f});
    EXPECT_EQ(watch.told, 3);
    EXPECT_EQ(watch.watched(), nullptr);
}

TEST_F(TransformTest, AWatchOutlivesItsTransformAndATransformOutlivesItsWatch) {
    // Held by pointer so it can be destroyed while leaf lives; kept covers the opposite order,
    // where the transform goes first.
    auto watch = std::make_unique<CountingWatch>();
    CountingWatch kept;
    leaf->transform()->AddPlacementWatch(watch.get());
    leaf->transform()->AddPlacementWatch(&kept);
    leaf->transform()->placementVersion();
    watch.reset();  // taken off the transform as it goes
    // Reaches leaf with one watch freed and one left: a link still held to the freed one would be
    // followed here.
    root->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
    EXPECT_EQ(kept.told, 1);

    DestroyImmediate(leaf);
    // Destroying the transform clears the watch's back pointer, so kept is not left pointing at a
    // freed object.
    EXPECT_EQ(kept.watched(), nullptr);
    root->transform()->SetLocalPosition({0.0f, 2.0f, 0.0f});
    EXPECT_EQ(kept.told, 1);
}

TEST_F(TransformTest, AWatchMovedToAnotherTransformHearsOnlyThatOne) {
    CountingWatch watch;
    leaf->transform()->AddPlacementWatch(&watch);
    // A watch holds one transform at a time: adding it to other takes it off leaf.
    other->transform()->AddPlacementWatch(&watch);
    EXPECT_EQ(watch.watched(), other->transform());
    // Both versions are read, so the zero after root moves shows that leaf no longer tells this
    // watch.
    leaf->transform()->placementVersion();
    other->transform()->placementVersion();
    root->transform()->SetLocalPosition({4.0f, 0.0f, 0.0f});
    EXPECT_EQ(watch.told, 0);
    other->transform()->SetLocalPosition({4.0f, 0.0f, 0.0f});
    EXPECT_EQ(watch.told, 1);
    other->transform()->RemovePlacementWatch(&watch);
}

TEST_F(TransformTest, AnObjectCreatedUnderAReadParentReadsItsNewPlace) {
    // leaf keeps world values before late exists; the new child must work out its own and still be
    // reached when leaf moves.
    ExpectAllWalked("read");
    GameObject* late = GameObject::Create("late", leaf->transform());
    late->transform()->SetLocalPosition({1.0f, 1.0f, 1.0f});
    ExpectWalked(late->transform(), "created");
    leaf->transform()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    ExpectWalked(late->transform(), "parent moved");
}

// A change walks only the children that keep a world value: every watched
// transform below still hears it, wherever its siblings keep nothing, and a
// child that left (a new parent, destroyed) hears its old parent no more.
TEST_F(TransformTest, AChangeReachesEveryKeptTransformBelowItAndNoOther) {
    std::vector<GameObject*> plain;  // siblings that keep nothing
    for (int i = 0; i < 4; ++i) plain.push_back(GameObject::Create("plain" + std::to_string(i), root->transform()));
    GameObject* late = GameObject::Create("late", root->transform());
    GameObject* deep = GameObject::Create("deep", late->transform());
    CountingWatch atLeaf, atDeep, atOther;
    leaf->transform()->AddPlacementWatch(&atLeaf);
    deep->transform()->AddPlacementWatch(&atDeep);
    other->transform()->AddPlacementWatch(&atOther);
    // Destroying child takes leaf with it, after which the leaf pointer must not be used; this
    // flag guards the uses in the loop. The watch itself can still be asked for its count.
    bool leafGone = false;
    struct Case {
        std::string what;
        std::function<void()> change;
        int leafTold, deepTold, otherTold;  // what each watch has heard after the case
    };
    // The numbers are running totals. Moving late tells deep alone, 1 to 2, and putting late under
    // other tells it again, 3. root then reaches leaf only, while other reaches itself and deep.
    // Destroying objects adds nothing to a total, and with child gone root still reaches deep, 5
    // to 6.
    const std::vector<Case> cases = {
        {"root moved", [&] { root->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f}); }, 1, 1, 0},
        {"a plain sibling moved", [&] { plain[2]->transform()->SetLocalPosition({1.0f, 0.0f, 0.0f}); }, 1, 1, 0},
        {"late moved", [&] { late->transform()->SetLocalPosition({2.0f, 0.0f, 0.0f}); }, 1, 2, 0},
        {"late to other", [&] { late->transform()->SetParent(other->transform()); }, 1, 3, 0},
        {"root moved without late", [&] { root->transform()->SetLocalPosition({0.0f, 2.0f, 0.0f}); }, 2, 3, 0},
        {"other moved with late", [&] { other->transform()->SetLocalPosition({0.0f, 3.0f, 0.0f}); }, 2, 4, 1},
        {"a plain sibling gone", [&] { DestroyImmediate(std::exchange(plain[1], nullptr)); }, 2, 4, 1},
        {"root moved after", [&] { root->transform()->SetLocalPosition({0.0f, 4.0f, 0.0f}); }, 3, 4, 1},
        {"late back, local kept", [&] { late->transform()->SetParent(root->transform(), false); }, 3, 5, 1},
        {"child and leaf gone from the middle", [&] { DestroyImmediate(child); leafGone = true; }, 3, 5, 1},
        {"root moved last", [&] { root->transform()->SetLocalPosition({0.0f, 5.0f, 0.0f}); }, 3, 6, 1},
    };
    for (const Case& c : cases) {
        // Every watch still in use is armed before the change, so a total that fails to rise means
        // the change did not arrive, not that the watch was already told.
        if (!leafGone) leaf->transform()->placementVersion();
        deep->transform()->placementVersion();
        other->transform()->placementVersion();
        c.change();
        EXPECT_EQ(atLeaf.told, c.leafTold) << c.what;
        EXPECT_EQ(atDeep.told, c.deepTold) << c.what;
        EXPECT_EQ(atOther.told, c.otherTold) << c.what;
        for (GameObject* go : {root, other, late, deep}) ExpectWalked(go->transform(), c.what);
        // plain[1] is null once its case has run, because exchange empties the slot as the object
        // is destroyed.
        for (GameObject* go : plain)
            if (go) ExpectWalked(go->transform(), c.what);
        if (!leafGone) ExpectWalked(leaf->transform(), c.what);
    }
    EXPECT_EQ(atLeaf.watched(), nullptr);
}

// Children kept values and went in any order: the parent's change after
// each going reads no freed child (the sanitizer would tell), and the
// children left read their new places.
TEST_F(TransformTest, KeptChildrenGoInAnyOrder) {
    // The first, last and middle child each get to go first, the middle one with both possible
    // orders after it.
    const std::vector<std::vector<size_t>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    for (const auto& order : orders) {
        std::vector<GameObject*> kids;
        for (int i = 0; i < 3; ++i) kids.push_back(GameObject::Create("kid" + std::to_string(i), other->transform()));
        // Without this read the children would keep no world value, and the parent's change would
        // have nothing to reach.
        for (GameObject* kid : kids) (void)kid->transform()->position();
        for (size_t index : order) {
            DestroyImmediate(std::exchange(kids[index], nullptr));
            // Moves the parent by one along x after each removal, the last time with no child
            // left. other is shared by the four orders, so it has moved 12 in all by the end.
            other->transform()->SetLocalPosition(other->transform()->localPosition() + Vector3{1.0f, 0.0f, 0.0f});
            for (GameObject* kid : kids)
                if (kid) ExpectWalked(kid->transform(), "after a going");
        }
    }
}

} // namespace
