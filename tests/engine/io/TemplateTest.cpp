/*
 * Checks that JSON templates and live objects are copied into object trees whose references point
 * inside the new copy. The fixture writes asset files to a folder, Resources::Load turns them into
 * templates, and Instantiate builds objects from them. IoTuning, IoGun and IoBody are small
 * classes that hold each kind of reference and record what Awake saw. Faulty descriptions have to
 * be refused at load time with an exact message, before any object is made.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "tests/engine/io/IoFixture.h"

using namespace engine;

namespace {

// An asset that IoBody refers to by path. Its default speed of 1 differs from the 2.5 in the
// fixture's file, so a field that was not read shows up.
class IoTuning : public Asset {
public:
    float speed = 1;
    // One function lists the fields by name for whichever visitor is passed in, so a field left
    // out here is neither read from JSON nor carried into a copy.
    template <class V>
    void Fields(V& v) {
        v("speed", speed);
    }
};

// Sits twice on the same object in these tests, so that references have to tell two components of
// one class apart by index.
class IoGun : public Component {
public:
    int ammo = 0;
    template <class V>
    void Fields(V& v) {
        v("ammo", ammo);
    }
};

// What Awake saw, to prove fields and references are set before it runs.
struct Seen {
    // Awake overwrites this with hp, and no test gives hp the value -1, so -1 afterwards means
    // Awake has not run.
    int hp = -1;
    bool muzzle = false;
    bool gun = false;
};

// Holds one reference of each sort: to a transform, an object, a first and second component,
// itself, something outside the tree, an asset, and a list. The default hp of 1 differs from the
// values the tests load.
class IoBody : public Component {
public:
    int hp = 1;
    Ref<Transform> muzzle;
    Ref<GameObject> head;
    Ref<IoGun> gun;
    Ref<IoGun> secondGun;
    Ref<IoBody> self;
    Ref<GameObject> outside;
    AssetRef<IoTuning> tuning;
    std::vector<Ref<Transform>> points;
    // Not listed in Fields on purpose: it must show what this instance's own Awake saw, not a
    // value carried over from the source of a copy.
    Seen seen;

    template <class V>
    void Fields(V& v) {
        v("hp", hp);
        v("muzzle", muzzle);
        v("head", head);
        v("gun", gun);
        v("secondGun", secondGun);
        v("self", self);
        v("outside", outside);
        v("tuning", tuning);
        v("points", points);
    }
    // Takes a snapshot instead of asserting, because the references are already in place by the
    // time a test looks and only the state at this moment proves the order.
    void Awake() override {
        seen.hp = hp;
        seen.muzzle = static_cast<bool>(muzzle);
        seen.gun = static_cast<bool>(gun);
    }
};

} // namespace

// Registration is what lets a description name these classes in "$type". It sits between the two
// unnamed namespaces, so the macros expand at global scope, and after the class definitions they
// need.
ENGINE_REGISTER_ASSET(IoTuning)
ENGINE_REGISTER_COMPONENT(IoGun)
ENGINE_REGISTER_COMPONENT(IoBody)

namespace {

// Reference paths start at the template's root, and an empty path means the root itself. Without
// "component" the field's own type decides what is taken from the object, so {"$ref": "Head"}
// gives an object for head but a transform inside points. "index" counts components of the same
// class from 0. The layer appears both as a name and as a number.
const char* kSlime = R"({
  "$type": "Template",
  "name": "Slime",
  "tag": "Enemy",
  "layer": "Harm",
  "transform": {"localPosition": {"x": 1, "y": 2, "z": 3}, "localRotation": {"y": 90}, "localScale": {"x": 2, "y": 2, "z": 2}},
  "components": [
    {"$type": "IoBody", "hp": 42, "tuning": "Settings/IoTuning",
     "muzzle": {"$ref": "Arm/Muzzle"}, "head": {"$ref": "Head"},
     "gun": {"$ref": "Arm", "component": "IoGun"}, "secondGun": {"$ref": "Arm", "component": "IoGun", "index": 1},
     "self": {"$ref": ""},
     "points": [{"$ref": "Arm/Muzzle", "component": "Transform"}, {"$ref": "Head"}, null]}
  ],
  "children": [
    {"name": "Head", "active": false, "layer": 3},
    {"name": "Arm", "transform": {"localPosition": {"x": 1}},
     "components": [{"$type": "IoGun", "ammo": 6}, {"$type": "IoGun", "ammo": 9, "$enabled": false}],
     "children": [{"name": "Muzzle", "transform": {"localPosition": {"z": 0.5}}}]}
  ]
})";

// Gives each test a running Application, named layers and two asset files. The base SetUp comes
// first because Write needs the assets folder it prepares.
struct TemplateTest : AssetsDir {
    Application app;
    void SetUp() override {
        AssetsDir::SetUp();
        // Ten entries are needed for index 9 to exist. "Harm" sits away from 0 so that a layer
        // name that was not resolved can't pass as the default layer.
        std::vector<std::string> layers(10);
        layers[0] = "Default";
        layers[9] = "Harm";
        LayerMask::SetLayerNames(layers);
        Write("Settings/IoTuning.json", R"({"$type": "IoTuning", "speed": 2.5})");
        Write("Prefabs/Slime.json", kSlime);
    }
    // Each description, written as Prefabs/Bad, fails to load with its one error and caches nothing.
    struct FaultyCase {
        const char* json;
        const char* error;
    };
    // N is deduced from the array, so a new case needs no count. A failed ASSERT leaves this
    // helper at once, which skips the remaining cases but not the rest of the calling test.
    template <size_t N>
    void ExpectEachFailsToLoad(const FaultyCase (&cases)[N]) {
        for (const FaultyCase& c : cases) {
            Write("Prefabs/Bad.json", c.json);
            // A new capture for each case, opened after the file is written, so the count covers
            // the messages of this one load only.
            LogCapture capture;
            EXPECT_EQ(Resources::Load<Template>("Prefabs/Bad"), nullptr) << c.json;
            // Has to be an ASSERT, because the next line reads the first entry and there would be
            // none if nothing was logged.
            ASSERT_EQ(capture.Count(LogLevel::Error), 1) << c.json;
            EXPECT_EQ(capture.Entries()[0].text, c.error);
            // The count is for the whole cache, so an asset loaded on the way to the failure must
            // not stay behind either.
            EXPECT_EQ(Resources::CachedCount(), 0u);
        }
    }
};

// Compares the references of a Slime copy with objects looked up by path inside that same copy. A
// reference into another copy or into the template would differ by address. The ASSERTs end only
// this helper, so the caller goes on after a failure.
void ExpectPointsInto(GameObject* copy) {
    IoBody* body = copy->GetComponent<IoBody>();
    ASSERT_TRUE(body);
    Transform* arm = copy->transform()->Find("Arm");
    ASSERT_TRUE(arm);
    EXPECT_EQ(body->muzzle.get(), copy->transform()->Find("Arm/Muzzle"));
    EXPECT_EQ(body->head.get(), copy->transform()->Find("Head")->gameObject());
    auto guns = arm->gameObject()->GetComponents<IoGun>();
    ASSERT_EQ(guns.size(), 2u);
    // Components come back in the order the description lists them, so the reference without an
    // index is guns[0] and index 1 is guns[1].
    EXPECT_EQ(body->gun.get(), guns[0]);
    EXPECT_EQ(body->secondGun.get(), guns[1]);
    // The description gives only an empty path, so the root's IoBody is found through the type of
    // the field.
    EXPECT_EQ(body->self.get(), body);
    ASSERT_EQ(body->points.size(), 3u);
    EXPECT_EQ(body->points[0].get(), body->muzzle.get());
    EXPECT_EQ(body->points[1].get(), copy->transform()->Find("Head"));
    // A null in the list keeps its place as an empty reference, which is why the size above is 3
    // and not 2.
    EXPECT_FALSE(body->points[2]);
}

} // namespace

TEST_F(TemplateTest, InstantiatesIndependentTreesWithReferencesIntoEachCopy) {
    auto slime = Resources::Load<Template>("Prefabs/Slime");
    ASSERT_TRUE(slime);
    GameObject* a = Instantiate(*slime);
    GameObject* b = Instantiate(*slime);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name, "Slime(Clone)");
    EXPECT_EQ(a->tag, "Enemy");
    // "Harm" was resolved through the layer names from SetUp, where it is entry 9.
    EXPECT_EQ(a->layer, 9);
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(a->transform()->localPosition(), Vector3(1, 2, 3));
    // The angle goes through a quaternion and back, so it is compared with a tolerance, unlike the
    // position and scale.
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(a->transform()->localScale(), Vector3(2, 2, 2));
    // Find has to reach Head although it is inactive.
    GameObject* head = a->transform()->Find("Head")->gameObject();
    EXPECT_FALSE(head->activeSelf());
    EXPECT_EQ(head->layer, 3);
    ExpectPointsInto(a);
    ExpectPointsInto(b);
    EXPECT_NE(a->GetComponent<IoBody>()->muzzle.get(), b->GetComponent<IoBody>()->muzzle.get());

    IoBody* body = a->GetComponent<IoBody>();
    EXPECT_EQ(body->hp, 42);
    // Assets are shared, not copied: the reference and a separate load by the same path give the
    // same instance.
    EXPECT_EQ(body->tuning.get(), Resources::Load<IoTuning>("Settings/IoTuning").get());
    EXPECT_FLOAT_EQ(body->tuning->speed, 2.5f);
    auto guns = a->transform()->Find("Arm")->gameObject()->GetComponents<IoGun>();
    EXPECT_EQ(guns[0]->ammo, 6);
    EXPECT_EQ(guns[1]->ammo, 9);
    EXPECT_TRUE(guns[0]->enabled());
    EXPECT_FALSE(guns[1]->enabled());

    // Awake ran after the fields and references were set.
    EXPECT_EQ(body->seen.hp, 42);
    EXPECT_TRUE(body->seen.muzzle);
    EXPECT_TRUE(body->seen.gun);
    EXPECT_TRUE(body->isActiveAndEnabled());
    // The object is active, but "$enabled": false on the component is enough to make this false.
    EXPECT_FALSE(guns[1]->isActiveAndEnabled());

    // The copies live on their own.
    body->hp = 1;
    EXPECT_EQ(b->GetComponent<IoBody>()->hp, 42);
    // Destroying one copy must not empty the references of the other, which it would if both
    // pointed into one tree. The frame that follows runs the application once with only b left.
    DestroyImmediate(a);
    EXPECT_TRUE(b->GetComponent<IoBody>()->muzzle);
    app.Frame();
}

TEST_F(TemplateTest, PlacesUnderAParentKeepingLocalOrWorldPlacement) {
    auto slime = Resources::Load<Template>("Prefabs/Slime");
    GameObject* parent = GameObject::Create("Room");
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    GameObject* local = Instantiate(*slime, parent->transform());
    EXPECT_EQ(local->transform()->parent(), parent->transform());
    // The template's position counts as local here: 10 + 1 = 11 on x, with y and z unchanged
    // because the parent is at 0 there.
    EXPECT_EQ(local->transform()->position(), Vector3(11, 2, 3));
    // With true the template's position is kept as a world position, so the parent's offset of 10
    // does not show.
    GameObject* world = Instantiate(*slime, parent->transform(), true);
    EXPECT_EQ(world->transform()->position(), Vector3(1, 2, 3));
    // A position passed in replaces the template's and is in world space even with a parent, so
    // the local x becomes 5 - 10 = -5.
    GameObject* placed = Instantiate(*slime, Vector3(5, 5, 5), Quaternion::identity, parent->transform());
    EXPECT_EQ(placed->transform()->position(), Vector3(5, 5, 5));
    EXPECT_EQ(placed->transform()->localPosition(), Vector3(-5, 5, 5));
    // The typed form returns the component on the new root instead of the object, and also takes
    // an asset reference.
    IoBody* typed = Instantiate<IoBody>(AssetRef<Template>(slime));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->hp, 42);
    // An inactive parent holds the copy back: nothing wakes.
    parent->SetActive(false);
    IoBody* asleep = Instantiate<IoBody>(*slime, parent->transform());
    // The default -1 shows that Awake was held back. It runs once the parent is activated, and the
    // loaded hp of 42 has waited until then.
    EXPECT_EQ(asleep->seen.hp, -1);
    parent->SetActive(true);
    EXPECT_EQ(asleep->seen.hp, 42);
}

TEST_F(TemplateTest, FaultyTemplatesDoNotLoad) {
    // Each message gives the file, then the path to the faulty value with array positions counted
    // from 0, then the reason. The cases keep close faults apart: a well-formed path that finds
    // nothing is not the same as a malformed one such as 'Arm/.' or 'Arm/', and an unknown layer
    // name is not the same as a number past 31.
    const FaultyCase cases[] = {
        {R"({"$type": "Template", "components": [{"$type": "IoGun"}, {"$type": "Nope"}]})",
         "Prefabs/Bad.json: components[1].$type: unknown component class 'Nope'"},
        {R"({"$type": "Template", "components": [{"$type": "IoBody", "muzzle": {"$ref": "Arm/Missing"}}]})",
         "Prefabs/Bad.json: components[0].muzzle: no object at 'Arm/Missing' in the template"},
        {R"({"$type": "Template", "components": [{"$type": "IoBody", "gun": {"$ref": ""}}]})",
         "Prefabs/Bad.json: components[0].gun: no IoGun on ''"},
        {R"({"$type": "Template", "components": [{"$type": "IoBody", "gun": {"$ref": "", "component": "IoBody"}}]})",
         "Prefabs/Bad.json: components[0].gun: 'IoBody' is not a IoGun"},
        {R"({"$type": "Template", "children": [{"components": [{"$type": "IoGun", "ammo": "lots"}]}]})",
         "Prefabs/Bad.json: children[0].components[0].ammo: expected integer, got string"},
        {R"({"$type": "Template", "components": [{"$type": "IoBody", "tuning": "Settings/Gone"}]})",
         "Prefabs/Bad.json: components[0].tuning: missing asset 'Settings/Gone'"},
        {R"({"$type": "Template", "layer": "Nowhere"})", "Prefabs/Bad.json: layer: unknown layer 'Nowhere'"},
        {R"({"$type": "Template", "layer": 32})", "Prefabs/Bad.json: layer: layer 32 out of range 0..31"},
        {R"({"$type": "Template", "transform": {"$type": "IoGun"}})",
         "Prefabs/Bad.json: transform.$type: 'IoGun' is not a transform class"},
        {R"({"$type": "Template", "components": [{"hp": 1}]})", "Prefabs/Bad.json: components[0]: missing \"$type\""},
        {R"({"$type": "Template", "children": {"name": "x"}})", "Prefabs/Bad.json: children: expected array, got object"},
        {R"({"$type": "Template", "children": [{"name": "Arm"}], "components": [{"$type": "IoBody", "muzzle": {"$ref": "Arm/."}}]})",
         "Prefabs/Bad.json: components[0].muzzle: malformed object path 'Arm/.' in the template"},
        {R"({"$type": "Template", "children": [{"name": "Arm"}], "components": [{"$type": "IoBody", "muzzle": {"$ref": "Arm/"}}]})",
         "Prefabs/Bad.json: components[0].muzzle: malformed object path 'Arm/' in the template"},
        {R"({"$type": "Template", "components": [{"$type": "IoBody", "tuning": "../Settings/IoTuning"}]})",
         "Prefabs/Bad.json: components[0].tuning: asset path '../Settings/IoTuning' leaves the assets folder"},
    };
    ExpectEachFailsToLoad(cases);
}

// The copy is made from objects in memory, not from a description. References to something inside
// the copied tree move to its counterpart in the copy, while those that lead outside it keep their
// target.
TEST_F(TemplateTest, CopiesALiveObjectWithInternalReferencesIntoTheCopy) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* original = GameObject::Create("Hero");
    original->tag = "Player";
    original->layer = 4;
    original->transform()->SetPosition(Vector3(3, 0, 0));
    GameObject* arm = GameObject::Create("Arm", original->transform());
    arm->transform()->SetLocalPosition(Vector3(0, 1, 0));
    IoGun* gun = arm->AddComponent<IoGun>();
    gun->ammo = 4;
    IoGun* spare = arm->AddComponent<IoGun>();
    spare->ammo = 2;
    // One of the two guns is disabled to show that the enabled state is copied for each component.
    spare->SetEnabled(false);
    IoBody* body = original->AddComponent<IoBody>();
    body->hp = 7;
    body->muzzle = arm->transform();
    body->gun = gun;
    body->secondGun = spare;
    body->self = body;
    body->outside = outside;
    // With no path to look it up by, the asset can only reach the copy by sharing this instance,
    // which the address comparison below checks.
    body->tuning = AssetRef<IoTuning>(std::make_shared<IoTuning>());  // made in code, no path
    // One target inside the tree and one outside it in the same list, so each element has to be
    // decided on its own.
    body->points = {arm->transform(), outside->transform()};

    GameObject* copy = Instantiate(original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "Hero(Clone)");
    EXPECT_EQ(copy->tag, "Player");
    EXPECT_EQ(copy->layer, 4);
    EXPECT_EQ(copy->transform()->position(), Vector3(3, 0, 0));
    IoBody* copied = copy->GetComponent<IoBody>();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, body);
    Transform* copiedArm = copy->transform()->Find("Arm");
    ASSERT_TRUE(copiedArm);
    EXPECT_EQ(copiedArm->localPosition(), Vector3(0, 1, 0));
    auto guns = copiedArm->gameObject()->GetComponents<IoGun>();
    ASSERT_EQ(guns.size(), 2u);
    EXPECT_EQ(guns[0]->ammo, 4);
    EXPECT_FALSE(guns[1]->enabled());
    EXPECT_EQ(copied->hp, 7);
    EXPECT_EQ(copied->seen.hp, 7);  // Awake after the fields
    EXPECT_EQ(copied->muzzle.get(), copiedArm);
    EXPECT_EQ(copied->gun.get(), guns[0]);
    EXPECT_EQ(copied->secondGun.get(), guns[1]);
    EXPECT_EQ(copied->self.get(), copied);
    EXPECT_EQ(copied->outside.get(), outside);  // outside the tree: kept
    EXPECT_EQ(copied->tuning.get(), body->tuning.get());
    ASSERT_EQ(copied->points.size(), 2u);
    EXPECT_EQ(copied->points[0].get(), copiedArm);
    EXPECT_EQ(copied->points[1].get(), outside->transform());

    // Copying a component returns the copy's matching one.
    IoGun* spareCopy = Instantiate(spare);
    ASSERT_TRUE(spareCopy);
    // The value 2 belongs to the second gun; 4 would mean that the first IoGun on the copy was
    // returned instead of the matching one.
    EXPECT_EQ(spareCopy->ammo, 2);
    // The object that holds the component is copied and becomes the named root, without its parent
    // Hero.
    EXPECT_EQ(spareCopy->gameObject()->name, "Arm(Clone)");

    // The original is untouched and the copy survives its destruction.
    Destroy(original);
    // The frame lets a destruction left pending by Destroy take place before the references are
    // checked.
    app.Frame();
    EXPECT_EQ(copied->outside.get(), outside);
    EXPECT_EQ(copied->muzzle.get(), copiedArm);
}

TEST_F(TemplateTest, IncludesAnotherTemplatesTreeWithReferencesIntoIt) {
    // Gun is inactive, moved and scaled, so that each value an including node overrides can be
    // told from one it leaves alone. Its paths are relative to its own root, wherever it is
    // included.
    Write("Prefabs/Gun.json", R"({"$type": "Template", "name": "Gun", "active": false,
        "transform": {"localPosition": {"x": 7, "y": 8}, "localScale": {"x": 3, "y": 3, "z": 3}},
        "components": [{"$type": "IoGun", "ammo": 5},
                       {"$type": "IoBody", "muzzle": {"$ref": "Muzzle"}, "self": {"$ref": ""},
                        "points": [{"$ref": "Muzzle", "component": "Transform"}, {"$ref": "."}]}],
        "children": [{"name": "Muzzle"}]})");
    Write("Prefabs/Holster.json", R"({"$type": "Template", "children": [{"name": "Left", "$template": "Prefabs/Gun"}]})");
    // Arm overrides "active" and the position, while Belt brings in Gun at second hand through
    // Holster. Hero's own paths reach into the included trees, and secondGun names no component,
    // so the field type picks the IoGun. Giving only x replaces the whole position: Gun's y of 8
    // becomes 0.
    Write("Prefabs/Hero.json", R"({"$type": "Template", "name": "Hero",
        "components": [{"$type": "IoBody", "gun": {"$ref": "Arm", "component": "IoGun"},
                        "muzzle": {"$ref": "Arm/Muzzle"}, "secondGun": {"$ref": "Belt/Left"}}],
        "children": [{"name": "Arm", "$template": "Prefabs/Gun", "active": true, "transform": {"localPosition": {"x": 1}}},
                     {"name": "Belt", "$template": "Prefabs/Holster"}]})");
    auto hero = Resources::Load<Template>("Prefabs/Hero");
    ASSERT_TRUE(hero);
    GameObject* copy = Instantiate(*hero);
    Transform* arm = copy->transform()->Find("Arm");
    ASSERT_TRUE(arm);
    EXPECT_TRUE(arm->gameObject()->activeSelf());
    // The node's position replaces the included one; the scale stays the included root's.
    EXPECT_EQ(arm->localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(arm->localScale(), Vector3(3, 3, 3));
    IoBody* body = copy->GetComponent<IoBody>();
    EXPECT_EQ(body->gun.get(), arm->gameObject()->GetComponent<IoGun>());
    EXPECT_EQ(body->gun->ammo, 5);
    EXPECT_EQ(body->muzzle.get(), copy->transform()->Find("Arm/Muzzle"));
    // Included templates include in turn; a node without a name keeps the included root's.
    ASSERT_TRUE(copy->transform()->Find("Belt/Left/Muzzle"));
    EXPECT_EQ(body->secondGun.get(), copy->transform()->Find("Belt/Left")->gameObject()->GetComponent<IoGun>());
    // Neither Holster nor Hero sets "active" for this node, so Gun's false comes through both
    // levels.
    EXPECT_FALSE(copy->transform()->Find("Belt/Left")->gameObject()->activeSelf());
    // The included trees' own references point into each copy, however deep.
    for (const char* at : {"Arm", "Belt/Left"}) {
        // Both places hold a copy of Gun, so looking things up from the node itself shows that the
        // included paths start there and not at Hero's root.
        Transform* gun = copy->transform()->Find(at);
        IoBody* own = gun->gameObject()->GetComponent<IoBody>();
        ASSERT_TRUE(own) << at;
        EXPECT_EQ(own->muzzle.get(), gun->Find("Muzzle")) << at;
        EXPECT_EQ(own->self.get(), own) << at;
        ASSERT_EQ(own->points.size(), 2u);
        EXPECT_EQ(own->points[0].get(), gun->Find("Muzzle")) << at;
        // A path of "." on its own means the root, although "Arm/." is refused as malformed.
        EXPECT_EQ(own->points[1].get(), gun) << at;
    }
}

TEST_F(TemplateTest, FaultyIncludesDoNotLoad) {
    // A valid asset of another class, so the second case fails for its type and not because it is
    // missing.
    Write("Settings/Speed.json", R"({"$type": "IoTuning", "speed": 1})");
    Write("Prefabs/Loop.json", R"({"$type": "Template", "children": [{"$template": "Prefabs/Loop"}]})");
    // The "components" case has an empty array, which shows that the key alone is refused whatever
    // it holds. In the last case the value's type is checked before it is used as a path.
    const FaultyCase cases[] = {
        {R"({"$type": "Template", "children": [{"name": "A", "$template": "Prefabs/Nowhere"}]})",
         "Prefabs/Bad.json: children[0].$template: missing asset 'Prefabs/Nowhere'"},
        {R"({"$type": "Template", "children": [{"name": "A", "$template": "Settings/Speed"}]})",
         "Prefabs/Bad.json: children[0].$template: 'Settings/Speed' is not a template"},
        {R"({"$type": "Template", "children": [{"name": "A", "$template": "Prefabs/Slime", "components": []}]})",
         "Prefabs/Bad.json: children[0]: a node that includes a template takes only \"name\", \"active\" and "
         "\"transform\", not \"components\""},
        {R"({"$type": "Template", "children": [{"name": "A", "$template": 3}]})",
         "Prefabs/Bad.json: children[0].$template: expected string, got number"},
    };
    ExpectEachFailsToLoad(cases);
    // A template that includes itself ends in an error, not a stack overflow.
    LogCapture capture;
    EXPECT_EQ(Resources::Load<Template>("Prefabs/Loop"), nullptr);
    // At least one error, not exactly one, because the levels of a nested load may each report the
    // failure. Only the first has to speak of the cycle.
    ASSERT_GE(capture.Count(LogLevel::Error), 1);
    EXPECT_NE(capture.Entries()[0].text.find("cycle"), std::string::npos) << capture.Entries()[0].text;
}
