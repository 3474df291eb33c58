// A live copy made field by field equals the copy the template writer and
// reader make, for every kind of field and the engine's own components.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/Asset.h"
#include "engine/io/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/CopyDescription.h"

using namespace engine;

namespace {

// EnumTraits below names C as the last value, so numbers above 2 lie outside the type; a case
// below uses 7 and 9.
enum class CopyKind { A = 0, B = 1, C = 2 };

// Has no Fields method; its stored form comes only from the JsonAdapter specialization below.
struct Tagged {
    int value = 0;
};

} // namespace

namespace engine {
template <>
struct EnumTraits<CopyKind> : EnumRange<CopyKind, CopyKind::C> {};

// A stored form with no direct copy: copies of it go through the JSON.
template <>
struct JsonAdapter<Tagged> {
    static void Read(JsonReader& reader, const JsonValue& json, Tagged& t) {
        reader.ReadFieldsWith(json, [&](JsonReader& v) { v("tag", t.value); });
    }
    static void Write(JsonWriter& writer, JsonValue& out, const Tagged& t) {
        // t is const, so the visitor gets a local copy, a plain int that it can take in the same
        // way as in Read.
        int value = t.value;
        writer.WriteFieldsWith(out, [&](JsonWriter& v) { v("tag", value); });
    }
};
} // namespace engine

namespace {

// Target of CopyEverything::tuning. It is registered as an asset below, unlike CopyPart, which is
// a plain nested value.
class CopyTuning : public Asset {
public:
    float speed = 1;
    template <class V>
    void Fields(V& v) {
        v("speed", speed);
    }
};

// CopyEverything holds this type by value, through a shared pointer and in a vector, so the same
// fields and hook are met along three routes.
struct CopyPart {
    int n = 0;
    float f = 1.5f;
    Ref<GameObject> at;
    int afterReads = 0;  // not stored: counts the hook
    template <class V>
    void Fields(V& v) {
        v("n", n);
        v("f", f);
        v("at", at);
    }
    // The counter is not visited by Fields, so its value in a copy tells how often the hook ran
    // there, not what the original held.
    void OnAfterRead(JsonReader&) { ++afterReads; }
};

// A class the registry does not know: never copied.
class CopyUnregistered : public Component {};

// Carries a field for each kind of value the copy has to handle. Tree fills the references, and
// the cases of the first test change the rest. A new kind of field needs a member, a line in
// Fields and a case that sets it.
class CopyEverything : public Component {
public:
    bool flag = false;
    int32_t i = 0;
    int64_t big = 0;
    uint8_t small = 0;
    float f = 0;
    double d = 0;
    CopyKind kind = CopyKind::A;
    std::string text;
    std::vector<float> floats;
    std::vector<bool> bits;
    std::array<int, 3> triple{};
    std::map<int, std::vector<int>> record;
    std::unordered_map<std::string, float> named;
    std::map<CopyKind, int> byKind;
    std::optional<float> maybe;
    std::optional<int> maybeInt;
    std::optional<Ref<GameObject>> maybeRef;
    std::shared_ptr<CopyPart> shared;
    // A new component already holds a part here, so a copy starts from a pointer that is set,
    // whereas shared starts out null.
    std::shared_ptr<CopyPart> none = std::make_shared<CopyPart>();
    CopyPart part;
    std::vector<CopyPart> parts;
    AssetRef<CopyTuning> tuning;
    Ref<Transform> self;
    Ref<GameObject> child;
    Ref<Component> childComponent;
    Ref<Component> notCopied;
    Ref<GameObject> outside;
    // Tree points this at an object and then destroys that object, so it stands for a reference
    // whose target has died.
    Ref<Object> gone;
    std::vector<Ref<Transform>> points;
    Vector3 v3;
    Quaternion q;
    Color color;
    Rect rect;
    Bounds bounds;
    AnimationCurve curve;
    Gradient gradient;
    LayerMask mask;
    Tagged tagged;
    // Left out of Fields, like the counter in CopyPart, so that it shows the hook calls of each
    // copy by itself.
    int afterReads = 0;

    // Only members visited here take part in a copy through JSON. The name given to the visitor is
    // the key of the stored value, so names must stay distinct.
    template <class V>
    void Fields(V& v) {
        v("flag", flag);
        v("i", i);
        v("big", big);
        v("small", small);
        v("f", f);
        v("d", d);
        v("kind", kind);
        v("text", text);
        v("floats", floats);
        v("bits", bits);
        v("triple", triple);
        v("record", record);
        v("named", named);
        v("byKind", byKind);
        v("maybe", maybe);
        v("maybeInt", maybeInt);
        v("maybeRef", maybeRef);
        v("shared", shared);
        v("none", none);
        v("part", part);
        v("parts", parts);
        v("tuning", tuning);
        v("self", self);
        v("child", child);
        v("childComponent", childComponent);
        v("notCopied", notCopied);
        v("outside", outside);
        v("gone", gone);
        v("points", points);
        v("v3", v3);
        v("q", q);
        v("color", color);
        v("rect", rect);
        v("bounds", bounds);
        v("curve", curve);
        v("gradient", gradient);
        v("mask", mask);
        v("tagged", tagged);
    }
    void OnAfterRead(JsonReader&) { ++afterReads; }
};

// Fields that visit a value outside the record: the record goes through JSON whole.
class CopyOutsider : public Component {
public:
    int kept = 0;
    // One variable serves every instance, so its address lies outside the object being copied.
    // Nothing in these tests changes it from 3.
    static inline int sharedCount = 3;
    template <class V>
    void Fields(V& v) {
        v("kept", kept);
        v("sharedCount", sharedCount);
    }
};

// Sits on a child and refers back to the component on the root, so a copy has to redirect a
// reference that points up the tree as well as those that point down.
class CopyChildPart : public Component {
public:
    int hp = 1;
    Ref<CopyEverything> owner;
    template <class V>
    void Fields(V& v) {
        v("hp", hp);
        v("owner", owner);
    }
};

} // namespace

// CopyUnregistered is left out on purpose: Tree adds one, and the copy is then expected to lack
// it, to leave notCopied empty and to log a warning.
ENGINE_REGISTER_ASSET(CopyTuning)
ENGINE_REGISTER_COMPONENT(CopyEverything)
ENGINE_REGISTER_COMPONENT(CopyOutsider)
ENGINE_REGISTER_COMPONENT(CopyChildPart)

namespace {

// Builds a float from its exact bit pattern. memcpy is the defined way to do this; reading through
// a cast pointer would break the aliasing rules.
float Bits(uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Gives each test an application, a log capture and a tree to copy. The log is declared before the
// application, so it is built first and destroyed last and spans the application's whole life.
struct LiveCopyTest : ::testing::Test {
    LogCapture log;
    Application app;
    // Null until Tree runs, and replaced by each further call to it.
    GameObject* outside = nullptr;

    // A tree: the root with CopyEverything, an unregistered part and an
    // outsider; a child with a part pointing back; a grandchild.
    CopyEverything* Tree(GameObject*& root) {
        // Stands beside the root, not under it, so references to it must still lead to this same
        // object after a copy.
        outside = GameObject::Create("Outside");
        root = GameObject::Create("Shot");
        // Position, rotation, layer and tag are moved off their defaults, so a copy that drops one
        // of them can be told from the original.
        root->transform()->SetPosition(Vector3(1, 2, 3));
        root->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
        root->layer = 5;
        root->tag = "Player";
        auto* all = root->AddComponent<CopyEverything>();
        auto* unknown = root->AddComponent<CopyUnregistered>();
        root->AddComponent<CopyOutsider>()->kept = 4;
        GameObject* child = GameObject::Create("Arm", root->transform());
        child->transform()->SetLocalPosition(Vector3(0, 1, 0));
        child->transform()->SetLocalScale(Vector3(2, 2, 2));
        auto* part = child->AddComponent<CopyChildPart>();
        part->hp = 9;
        part->owner = all;
        // The disabled component and the inactive grandchild check that a copy carries these
        // switches over instead of starting with everything on.
        part->SetEnabled(false);
        GameObject* grand = GameObject::Create("Tip", child->transform());
        grand->SetActive(false);
        GameObject* gone = GameObject::Create("Gone");
        // The reference must be taken before the object is destroyed. That leaves a reference to
        // something dead, which is a different case from one that was never set.
        all->gone = gone;
        DestroyImmediate(gone);
        all->self = root->transform();
        all->child = child;
        all->childComponent = part;
        all->notCopied = unknown;
        all->outside = outside;
        // One list mixes targets inside and outside the tree, so each element has to be decided by
        // itself. Index 2 is the grandchild, which ReferencesIntoTheTreeGoToTheCopy relies on.
        all->points = {child->transform(), outside->transform(), grand->transform()};
        // This reference lies inside a nested value, so redirecting only the component's direct
        // fields would miss it.
        all->part.at = grand;
        return all;
    }

    // Both copies of the original, described; the errors each logged.
    void ExpectSameCopies(GameObject* original) {
        // The log is cleared before each of the two copies, so that each count belongs to one copy
        // and leaves out what building the tree logged.
        log.Clear();
        GameObject* direct = Instantiate(original);
        const int directErrors = log.Count(LogLevel::Error);
        log.Clear();
        GameObject* json = InstantiateThroughJson(original);
        const int jsonErrors = log.Count(LogLevel::Error);
        // A failed ASSERT leaves only this helper. The calling test goes on with its next case.
        ASSERT_TRUE(direct);
        ASSERT_TRUE(json);
        EXPECT_EQ(copy_description::Describe(direct), copy_description::Describe(json));
        // Compares whether each way reported errors, not how many, so the two may word or split
        // their reports differently.
        EXPECT_EQ(directErrors > 0, jsonErrors > 0);
        auto* a = direct->GetComponent<CopyEverything>();
        auto* b = json->GetComponent<CopyEverything>();
        // The engine component trees hold no CopyEverything. Both pointers are then null and the
        // description alone decides.
        if (a && b) {
            // The hook counters are not among the stored fields, so they are compared directly: a
            // direct copy has to call OnAfterRead as often as reading from JSON does, on the
            // component and on its nested parts.
            EXPECT_EQ(a->afterReads, b->afterReads);
            EXPECT_EQ(a->part.afterReads, b->part.afterReads);
            EXPECT_EQ(a->shared != nullptr, b->shared != nullptr);
            if (a->shared && b->shared) {
                EXPECT_EQ(a->shared->afterReads, b->shared->afterReads);
            }
            EXPECT_EQ(a->tuning.path(), b->tuning.path());
            EXPECT_EQ(a->maybe.has_value(), b->maybe.has_value());
            EXPECT_EQ(a->maybeRef.has_value(), b->maybeRef.has_value());
            EXPECT_EQ(a->none == nullptr, b->none == nullptr);
        }
    }
};

// Each case builds a new tree, changes its CopyEverything and has both ways copy it. The JSON copy
// is the standard here, so a value that JSON cannot keep must be changed by the direct copy in the
// same way.
TEST_F(LiveCopyTest, FieldByFieldEqualsTheWrittenAndReadCopy) {
    // Captured by reference in the second case, so it has to outlive the loop that runs the cases.
    auto tuning = std::make_shared<CopyTuning>();
    struct Case {
        const char* name;
        std::function<void(CopyEverything&)> set;
    };
    const std::vector<Case> cases = {
        {"defaults", [](CopyEverything&) {}},
        {"plain values",
         [&](CopyEverything& c) {
             c.flag = true;
             c.i = -7;
             // 2 to the power of 40 does not fit in 32 bits, so a copy that narrows the value
             // shows.
             c.big = int64_t(1) << 40;
             // 200 is above 127, so a copy that goes through a signed byte would turn it negative.
             c.small = 200;
             c.f = 0.1f;
             c.d = 1.0 / 3.0;
             c.kind = CopyKind::C;
             c.text = "a longer text than the short-string buffer holds";
             c.floats = {1.5f, -2.0f};
             c.bits = {true, false, true};
             c.triple = {1, 2, 3};
             // Key 2 holds an empty list, which must stay present as an empty entry. The map sorts
             // its keys, so 2 comes before 4 whatever the order here.
             c.record = {{4, {1, 2}}, {2, {}}};
             c.named = {{"b", 2.0f}, {"a", 1.0f}, {"c", 3.0f}};
             c.byKind = {{CopyKind::B, 5}};
             c.maybe = 2.5f;
             c.maybeInt = 3;
             // Uses the child that Tree has already set, so a case may only be applied after Tree
             // has run.
             c.maybeRef = c.child.get();
             c.shared = std::make_shared<CopyPart>();
             c.shared->n = 8;
             // Points from inside the shared part to the object that owns the component, so the
             // redirected target is the root of the copy itself.
             c.shared->at = c.gameObject();
             // Element 0 keeps its defaults, with f at 1.5, and element 1 is changed, so a mix-up
             // between the elements shows.
             c.parts.resize(2);
             c.parts[1].f = 4.0f;
             c.parts[1].at = c.child.get();
             // The asset was made in memory and paired with a path it was not loaded from.
             // ExpectSameCopies compares the path that each copy's reference ends up with.
             c.tuning = AssetRef<CopyTuning>(tuning, "Given/Path");
             c.v3 = Vector3(1, 2, 3);
             c.q = Quaternion::Euler(10, 20, 30);
             c.color = Color(0.1f, 0.2f, 0.3f, 0.4f);
             c.rect = Rect(1, 2, 3, 4);
             c.bounds = Bounds(Vector3(1, 1, 1), Vector3(2, 2, 2));
             c.curve = AnimationCurve({Keyframe(0, 0, 1, 1), Keyframe(1, 2, 0, 0)});
             c.gradient = Gradient::FromTo(Color::red, Color(0, 0, 1, 0.5f));
             // 0x30 sets bits 4 and 5.
             c.mask = LayerMask(0x30);
             c.tagged.value = 12;
         }},
        {"floats that do not come back as they are",
         [](CopyEverything& c) {
             // NaN and infinity are stored as null, so a plain memory copy of these fields would
             // differ from the copy that went through text.
             c.f = kNaN;
             c.d = -std::numeric_limits<double>::infinity();
             // The two bit patterns differ only in the top bit, the sign. With negative zero, the
             // largest float and the smallest denormal they probe the edges of the conversion to
             // text and back.
             c.floats = {kNaN, Bits(0x15ae43fd), Bits(0x95ae43fd), -0.0f, std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min()};
             c.maybe = kNaN;
             // Only one of three components is bad, so the treatment of a single component within
             // a vector is compared too.
             c.v3 = Vector3(1, kNaN, 3);
             c.q = Quaternion(kInf, 0, 0, 1);
             c.part.f = kInf;
             c.curve = AnimationCurve({Keyframe(0, kNaN), Keyframe(1, 1)});
             c.named = {{"x", kNaN}};
             c.gradient.colorKeys[0].color.g = kNaN;
         }},
        {"enumeration values outside the type",
         [](CopyEverything& c) {
             // The cast itself is defined, because an enum class has int beneath it and can hold
             // any int. The values are merely beyond C, which is 2.
             c.kind = static_cast<CopyKind>(7);
             c.byKind = {{CopyKind::A, 1}, {static_cast<CopyKind>(9), 2}};
         }},
        {"references to none", [](CopyEverything& c) {
             // Undoes the references that Tree set.
             c.self.reset();
             c.child.reset();
             // An optional that is present but holds an empty reference is not the same as an
             // absent one; ExpectSameCopies compares has_value for this.
             c.maybeRef = Ref<GameObject>();
             c.points.clear();
             c.shared.reset();
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        GameObject* root = nullptr;
        // A fresh tree for each case keeps the changes of one case out of the next.
        CopyEverything* all = Tree(root);
        test.set(*all);
        ExpectSameCopies(root);
    }
}

// The comparison test would pass if both ways were wrong alike. This one checks the direct copy
// against the actual objects its references should reach.
TEST_F(LiveCopyTest, ReferencesIntoTheTreeGoToTheCopy) {
    GameObject* root = nullptr;
    Tree(root);
    GameObject* copy = Instantiate(root);
    auto* c = copy->GetComponent<CopyEverything>();
    ASSERT_TRUE(c);
    // Children are found by their old names; the "(Clone)" suffix goes on the copied root.
    Transform* arm = copy->transform()->Find("Arm");
    ASSERT_TRUE(arm);
    EXPECT_EQ(c->self.get(), copy->transform());
    EXPECT_EQ(c->child.get(), arm->gameObject());
    EXPECT_EQ(c->childComponent.get(), arm->gameObject()->GetComponent<CopyChildPart>());
    EXPECT_FALSE(c->notCopied);  // its class is not copied
    EXPECT_EQ(c->outside.get(), outside);
    EXPECT_FALSE(c->gone);
    // The size is asserted first, because the next line indexes element 2.
    ASSERT_EQ(c->points.size(), 3u);
    EXPECT_EQ(c->points[2].get(), arm->Find("Tip"));
    EXPECT_EQ(c->part.at.get(), arm->Find("Tip")->gameObject());
    EXPECT_EQ(arm->gameObject()->GetComponent<CopyChildPart>()->owner.get(), c);
    EXPECT_EQ(copy->GetComponent<CopyOutsider>()->kept, 4);
    // The hook runs once for the whole component, even though the tagged field has no direct copy.
    EXPECT_EQ(c->afterReads, 1);
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not registered"));
}

// The engine's components, their hooks and a transform of its own class.
TEST_F(LiveCopyTest, EngineComponentsCopyAsWrittenAndRead) {
    // make builds a tree and returns its root. These trees are judged by their description and by
    // whether errors were logged.
    struct Case {
        const char* name;
        std::function<GameObject*()> make;
    };
    const std::vector<Case> cases = {
        {"particles with curves and gradients",
         [] {
             GameObject* go = GameObject::Create("Sparks");
             auto* ps = go->AddComponent<ParticleSystem>();
             ps->main.startLifetime = ParticleSystem::MinMaxCurve(0.5f, 2.0f);
             ps->main.startSpeed = ParticleSystem::MinMaxCurve(3.0f, AnimationCurve::Linear(0, 1, 1, 0));
             ps->emission.SetBursts({ParticleSystem::Burst(0.0f, 12), ParticleSystem::Burst(0.5f, 3)});
             ps->sizeOverLifetime.enabled = true;
             ps->sizeOverLifetime.size = ParticleSystem::MinMaxCurve(1.0f, AnimationCurve::EaseInOut(0, 1, 1, 0));
             ps->colorOverLifetime.enabled = true;
             ps->colorOverLifetime.color = ParticleSystem::MinMaxGradient(Gradient::FromTo(Color::red, Color::clear));
             ps->collision.enabled = true;
             GameObject* child = GameObject::Create("Trail", go->transform());
             auto* trail = child->AddComponent<ParticleSystem>();
             // The child's particle system refers to its parent's transform, so the copy also has
             // to redirect a reference held by an engine component.
             trail->trigger.AddCollider(go->transform());
             // The system is playing when it is copied, which adds running state to the settings
             // made above.
             ps->Play();
             return go;
         }},
        {"a body with colliders and a sound",
         [] {
             GameObject* go = GameObject::Create("Body");
             go->AddComponent<Rigidbody>();
             go->AddComponent<SphereCollider>();
             go->AddComponent<BoxCollider>()->SetEnabled(false);
             go->AddComponent<AudioSource>();
             return go;
         }},
        {"an interface element",
         [] {
             GameObject* go = GameObject::CreateWith<RectTransform>("Panel");
             // The cast holds only because CreateWith gave the object a RectTransform in place of
             // the plain Transform.
             auto* rect = static_cast<RectTransform*>(go->transform());
             rect->SetAnchorMin(Vector2(0.25f, 0.5f));
             rect->SetSizeDelta(Vector2(30, 40));
             GameObject::CreateWith<RectTransform>("Label", go->transform());
             return go;
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ExpectSameCopies(test.make());
    }
}

TEST_F(LiveCopyTest, PlacedCopiesStandWhereAsked) {
    GameObject* root = nullptr;
    Tree(root);
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    // With true the copy keeps its place in the world: under a parent at (10, 0, 0) it still
    // stands at (1, 2, 3), which makes its local position (-9, 2, 3).
    GameObject* kept = Instantiate(root, parent->transform(), true);
    EXPECT_EQ(kept->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(kept->transform()->parent(), parent->transform());
    GameObject* placed = Instantiate(root, Vector3(4, 5, 6), Quaternion::identity, parent->transform());
    // The position asked for is in world space. Taken as local to the parent it would end up at
    // (14, 5, 6).
    EXPECT_EQ(placed->transform()->position(), Vector3(4, 5, 6));
    // A second copy of a copy is a copy of the same thing.
    GameObject* again = Instantiate(kept);
    // Each copy appends its own suffix, so kept is "Shot(Clone)" and its copy carries two.
    EXPECT_EQ(again->name, "Shot(Clone)(Clone)");
    EXPECT_EQ(again->GetComponent<CopyOutsider>()->kept, 4);
}

} // namespace
