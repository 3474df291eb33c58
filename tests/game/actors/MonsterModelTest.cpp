/*
 * Tests a Monster model alone and inside a run: its shot pool, layers and masks per stand, looks,
 * facing, freeze time and link to an actor. Most tests build a small species from template text,
 * let one frame pass, then call the model directly and read its state. Shots take two steps:
 * GetBullet picks or makes an instance in the template's list, and Setup arms it, after which it
 * counts as in use. A counter component on the shot template tells the tests which instances were
 * interrupted, prepared or unprepared. Marked or destroyed objects go only as frames run, so
 * checks on them follow a frame step.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/actors/AnimationEventReceiver.h"
#include "game/actors/InteractProxy.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "tests/game/support/ActorFixture.h"

namespace game {

// Counts the pool's messages on a shot object.
class ShotMessageCounter : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    // Nothing here sets the counts back to 0, so an instance that is reused keeps adding to its
    // earlier totals.
    int interrupts = 0;
    int prepares = 0;
    int unprepares = 0;
    void OnInterrupt() { ++interrupts; }
    void OnPrepare() { ++prepares; }
    void OnUnPrepare() { ++unprepares; }
};

// Ties each message name to its handler. A name that does not match what is sent would leave its
// count at 0, and a test expecting no interrupts would then pass for the wrong reason. The
// registration below lets the template text create the component through `$type`.
ENGINE_MESSAGES(ShotMessageCounter, engine::Component,
                ENGINE_RECEIVER(ShotMessageCounter, "Interrupt", OnInterrupt),
                ENGINE_RECEIVER(ShotMessageCounter, "Prepare", OnPrepare),
                ENGINE_RECEIVER(ShotMessageCounter, "UnPrepare", OnUnPrepare))
ENGINE_REGISTER_COMPONENT(ShotMessageCounter)

namespace {

// A species body as the templates build it: a model with a renderer, a
// turning part, effect points, a base sprite and a main shot (inactive
// template) whose particles collide.
std::string MonsterTemplate(int count, bool detach) {
    // Two values vary. `count` caps the instances made from the shot, with 0 for no cap, and
    // `detach` is the flag the shot template carries. The `$ref` paths go by child names, so
    // renaming a child means changing the fields that point to it. The shot's `root` is its own
    // object, and the tests reach its parent, position and counter through it. The colour numbers,
    // such as 0.125 and -0.75, are exact in binary floating point.
    return R"({
  "$type": "Template",
  "name": "TestSlime",
  "layer": "Harm",
  "components": [
    {"$type": "Monster", "id": 7, "idx": 1,
     "variations": [
       {"appearance": {"h": 0.25, "s": -0.5, "v": 0.125}},
       {"appearance": {"h": -0.75, "s": 0.5, "v": 1.0}}
     ],
     "m_mainBullet": {"$ref": "MainBullet", "component": "MainBullet"},
     "bulletObject": {"$ref": "Rotate"},
     "rotateObject": {"$ref": "Rotate"},
     "bulletRoot": {"$ref": "BulletRoot", "component": "Transform"},
     "bodyEffect": {"$ref": "Rotate/Body", "component": "Transform"},
     "rootEffect": {"$ref": "Root", "component": "Transform"},
     "baseRenderer": {"$ref": "Base", "component": "SpriteRenderer"},
     "model": {"$ref": "Rotate/Model", "component": "MeshRenderer"}},
    {"$type": "Rigidbody", "useGravity": false},
    {"$type": "CapsuleCollider", "radius": 0.5, "height": 1.0}
  ],
  "children": [
    {"name": "Rotate", "children": [
      {"name": "Model", "components": [{"$type": "MeshRenderer", "sharedMaterials": ["Materials/Hsv"]}]},
      {"name": "Body"}
    ]},
    {"name": "Root"},
    {"name": "Base", "components": [{"$type": "SpriteRenderer"}]},
    {"name": "BulletRoot"},
    {"name": "MainBullet", "active": false,
     "transform": {"localPosition": {"x": 0, "y": 0.5, "z": -1}},
     "components": [
       {"$type": "ParticleSystem", "collision": {"enabled": true}},
       {"$type": "MainBullet", "count": )" +
           std::to_string(count) + R"(, "detach": )" + (detach ? "true" : "false") + R"(,
        "root": {"$ref": "MainBullet"}},
       {"$type": "ShotMessageCounter"}
     ]}
  ]
})";
}

class MonsterModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The resource root and the GameSetting instance are shared by the whole process. The
        // instance is dropped along with the change of root, so a setting loaded under another
        // root is not carried into this test.
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        GameSetting::ResetInstance();
    }
    void TearDown() override {
        // Dropped here as well, or a later test with another root could be given the setting
        // cached during this one.
        GameSetting::ResetInstance();
        engine::Resources::SetRoot(previousRoot_);
    }

    // Builds the species with the given cap and flag and runs one frame before the test looks at
    // it. Returns null if the template text does not parse. Each call replaces `template_`, so the
    // fixture keeps just the latest template.
    Monster* Spawn(int count = 0, bool detach = false) {
        template_ = engine::Template::FromText(MonsterTemplate(count, detach), "TestSlime");
        // EXPECT and a plain return are used because a fatal ASSERT can only stand in a function
        // that returns void.
        EXPECT_TRUE(template_);
        if (!template_) return nullptr;
        Monster* const m = engine::Instantiate<Monster>(*template_);
        app_.Frame();
        return m;
    }

    // Arms an instance so it is in use (its particles play).
    MainBullet* Fire(Monster* m, bool detach) {
        // GetBullet alone leaves the instance free, so a second call could return the same one.
        // Tests that need several shots in flight go through Setup for this reason, and those that
        // need a free one call GetBullet themselves.
        MainBullet* const b = m->GetBullet(detach, m, m->m_mainBullet.get());
        if (!b) return nullptr;
        auto info = std::make_shared<Monster::ShotInfo>();
        info->shotTemplate = m->m_mainBullet.get();
        b->Setup(0, engine::Vector3::zero, engine::Quaternion::identity, info, m, m);
        app_.Frame();
        return b;
    }

    // A missing counter gives -1 and not 0, so a shot that lost the component fails a check for no
    // interrupts.
    static int Interrupts(MainBullet* b) {
        auto* const c = b->root->GetComponent<ShotMessageCounter>();
        return c ? c->interrupts : -1;
    }

    // Members are destroyed in reverse order, so with the application declared first the template
    // is released while the application still exists.
    engine::Application app_;
    std::shared_ptr<engine::Template> template_;
    std::string previousRoot_;
};

// --- the shot pool ---

TEST_F(MonsterModelTest, CreationPutsTheTemplateFirstInItsPoolList) {
    Monster* const m = Spawn();
    ASSERT_TRUE(m);
    const Monster::BulletList* list = m->BulletsForTemplate(m->m_mainBullet.get());
    ASSERT_TRUE(list);
    // The template takes place 0 of its own list. List sizes in these tests are therefore one more
    // than the number of instances: 1 here means none has been made yet.
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].get(), m->m_mainBullet.get());
    EXPECT_EQ(m->m_mainBullet->src.get(), m);
    EXPECT_EQ(m->m_mainBullet->mon.get(), m);
}

TEST_F(MonsterModelTest, FreeInstanceIsReusedOnlyForTheMatchingDetachFlag) {
    Monster* const m = Spawn(0, false);
    MainBullet* const shotTemplate = m->m_mainBullet.get();
    // The template at place 0 is not handed out. This first call makes an instance, which brings
    // the list to two entries.
    MainBullet* const attached = m->GetBullet(false, m, shotTemplate);
    ASSERT_TRUE(attached);
    EXPECT_NE(attached, shotTemplate);
    EXPECT_FALSE(attached->detach);
    EXPECT_EQ(attached->root->transform()->parent(), m->bulletRoot.get());
    EXPECT_EQ(attached->mon.get(), m);

    struct Case {
        bool detach;
        bool reusesAttached;
        size_t listSizeAfter;
    };
    // Nothing is armed in this test, so every instance is free and the flag alone decides. The
    // list starts at 2, template plus `attached`. The first case adds a detached instance for 3,
    // and the other two find a match and add nothing.
    const Case cases[] = {
        {true, false, 3},   // a free instance of the other flag is not taken
        {false, true, 3},   // the free attached one is
        {true, false, 3},   // the detached one made above is free again and taken
    };
    MainBullet* detached = nullptr;
    for (const Case& c : cases) {
        MainBullet* const got = m->GetBullet(c.detach, m, shotTemplate);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->detach, c.detach);
        EXPECT_EQ(got == attached, c.reusesAttached);
        if (c.detach) {
            // Remembers the instance from the first case, so the third case proves that the very
            // same one comes back.
            if (!detached) detached = got;
            EXPECT_EQ(got, detached);
            // A detached shot hangs outside the owner's `bulletRoot`, so it does not move along
            // with that node.
            EXPECT_NE(got->root->transform()->parent(), m->bulletRoot.get());
        }
        EXPECT_EQ(m->BulletsForTemplate(shotTemplate)->size(), c.listSizeAfter);
    }
}

// Instances that are gone leave the list as new ones join, yet the cap
// counts them as before: the pick of a later shot does not change.
TEST_F(MonsterModelTest, GoneInstancesLeaveThePoolListButStillCountTowardsTheCap) {
    // With a cap of 3, `first` is fetched but left free, while the other two ask for the detached
    // flag. The free attached one does not match and the pool is still below the cap, so each Fire
    // makes a new instance: the template plus three gives 4 entries.
    Monster* const m = Spawn(3, false);
    MainBullet* const shotTemplate = m->m_mainBullet.get();
    MainBullet* const first = m->GetBullet(false, m, shotTemplate);
    MainBullet* const second = Fire(m, true);
    MainBullet* const third = Fire(m, true);
    ASSERT_TRUE(first && second && third);
    ASSERT_EQ(m->BulletsForTemplate(shotTemplate)->size(), 4u);
    // The objects go during the frame that follows, and only then do the list's references to them
    // read as null.
    for (MainBullet* b : {first, second, third}) engine::Destroy(b->root.get());
    app_.Frame();

    // At the cap with none left: a new one, and the gone ones after the
    // first instance's place are dropped.
    MainBullet* kept = m->GetBullet(true, m, shotTemplate);
    ASSERT_TRUE(kept);
    const Monster::BulletList* list = m->BulletsForTemplate(shotTemplate);
    // Four entries become three: the template at 0, the emptied place of `first` at 1 and `kept`
    // at 2. The places of `second` and `third` are dropped from the list, but they still count
    // towards the cap.
    ASSERT_EQ(list->size(), 3u);
    EXPECT_FALSE((*list)[1]);  // the first instance's place reads as gone
    EXPECT_EQ((*list)[2].get(), kept);
    // Still at the cap: any free one is taken, whatever its detach flag.
    EXPECT_EQ(m->GetBullet(false, m, shotTemplate), kept);

    // Shots that come and go keep the list as it is.
    for (int i = 0; i < 5; ++i) {
        // Each round destroys the one live instance and asks for another. The new one takes over
        // the place of the gone one, so the size stays at 3 and does not grow by one a round.
        engine::Destroy(kept->root.get());
        app_.Frame();
        kept = m->GetBullet(true, m, shotTemplate);
        ASSERT_TRUE(kept);
        EXPECT_EQ(m->BulletsForTemplate(shotTemplate)->size(), 3u);
    }
    // Taking the instances out forgets the gone ones: below the cap again.
    m->RemoveBullets();
    app_.Frame();
    EXPECT_EQ(m->BulletsForTemplate(shotTemplate)->size(), 1u);
    // There are no instances now, against a cap of 3. `fresh` is the first, and asking for the
    // other flag makes a second, where the same request at the cap returned `kept`.
    MainBullet* const fresh = m->GetBullet(true, m, shotTemplate);
    ASSERT_TRUE(fresh);
    MainBullet* const other = m->GetBullet(false, m, shotTemplate);
    EXPECT_NE(other, fresh);  // below the cap the detach flag must match
}

TEST_F(MonsterModelTest, UncappedTemplateGrowsByOneInstanceWhileAllAreInUse) {
    Monster* const m = Spawn(0, false);
    // A shot still in flight must not be handed out again, so each new pointer is compared with
    // all those fired before it.
    std::vector<MainBullet*> fired;
    for (int i = 0; i < 4; ++i) {
        MainBullet* const b = Fire(m, false);
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->inuse());
        for (MainBullet* other : fired) EXPECT_NE(other, b);
        fired.push_back(b);
        // The template plus i + 1 instances: 2, 3, 4 and then 5 entries.
        EXPECT_EQ(m->BulletsForTemplate(m->m_mainBullet.get())->size(), static_cast<size_t>(i + 2));
    }
    // Without a cap no shot has to be taken from another, so none may have received an interrupt.
    for (MainBullet* b : fired) EXPECT_EQ(Interrupts(b), 0);
}

TEST_F(MonsterModelTest, AtTheCapTheOldestFiringIsStolenWithOneInterrupt) {
    Monster* const m = Spawn(3, false);
    std::vector<MainBullet*> fired;
    // Three armed shots fill the cap of 3, which leaves the next request nothing free and no room
    // to grow.
    for (int i = 0; i < 3; ++i) {
        fired.push_back(Fire(m, false));
        app_.RunFrames(2);  // later firings carry later times
    }
    // Checks the premise first: with equal times the steal below would follow list order and prove
    // nothing about age.
    ASSERT_LT(fired[0]->param->time, fired[1]->param->time);
    for (MainBullet* b : fired) ASSERT_TRUE(b->inuse());

    // The pool compares `param->time` over the busy instances, sends one Interrupt to the one with
    // the lowest time and returns that instance. The other two must not notice.
    MainBullet* const stolen = m->GetBullet(false, m, m->m_mainBullet.get());
    EXPECT_EQ(stolen, fired[0]);
    EXPECT_EQ(Interrupts(fired[0]), 1);
    EXPECT_EQ(Interrupts(fired[1]), 0);
    EXPECT_EQ(Interrupts(fired[2]), 0);
    EXPECT_EQ(m->BulletsForTemplate(m->m_mainBullet.get())->size(), 4u);  // no growth at the cap

    // The interrupted instance is free after the next frame step.
    app_.Frame();
    EXPECT_FALSE(fired[0]->inuse());
}

TEST_F(MonsterModelTest, AtTheCapEqualTimesStealTheEarlierEntry) {
    Monster* const m = Spawn(3, false);
    std::vector<MainBullet*> fired;
    for (int i = 0; i < 3; ++i) fired.push_back(Fire(m, false));
    // The times are set by hand to 6, 5 and 5. The lowest is shared by the second and third shots,
    // and the one nearer the front of the list is taken, so a later entry with an equal time must
    // not replace the pick.
    for (MainBullet* b : fired) b->param->time = 5.0f;
    fired[0]->param->time = 6.0f;
    MainBullet* const stolen = m->GetBullet(false, m, m->m_mainBullet.get());
    EXPECT_EQ(stolen, fired[1]);
    EXPECT_EQ(Interrupts(fired[1]), 1);
    EXPECT_EQ(Interrupts(fired[0]) + Interrupts(fired[2]), 0);
}

TEST_F(MonsterModelTest, AtTheCapAnyFreeInstanceIsReturnedWhateverItsDetachFlag) {
    Monster* const m = Spawn(2, false);
    MainBullet* const a = Fire(m, false);
    // `a` is in use, so this call makes a second instance, which brings the pool to its cap of 2
    // with one left free.
    MainBullet* const b = m->GetBullet(false, m, m->m_mainBullet.get());  // free, attached
    ASSERT_NE(a, b);
    ASSERT_FALSE(b->inuse());
    // A detached shot is asked for and an attached one comes back. A caller that depends on the
    // flag has to read it from the returned instance when the template is capped.
    MainBullet* const got = m->GetBullet(true, m, m->m_mainBullet.get());
    EXPECT_EQ(got, b);
    EXPECT_FALSE(got->detach);
    EXPECT_EQ(Interrupts(a) + Interrupts(b), 0);
}

TEST_F(MonsterModelTest, RemovingATemplatesInstancesForgetsTheListButKeepsTheTemplate) {
    Monster* const m = Spawn(0, false);
    MainBullet* const shotTemplate = m->m_mainBullet.get();
    MainBullet* const a = Fire(m, false);  // active: its frame step ends it
    // The reference reads as null once the object is gone, so it can still be tested then, when
    // the raw pointer `a` would dangle.
    engine::Ref<engine::GameObject> aRoot = a->root.get();
    m->RemoveBulletsForTemplate(shotTemplate);
    // The list is dropped at once, while the object itself lives on until the frames below have
    // run.
    EXPECT_EQ(m->BulletsForTemplate(shotTemplate), nullptr);
    app_.RunFrames(2);
    EXPECT_FALSE(aRoot);
    EXPECT_TRUE(m->m_mainBullet);
}

TEST_F(MonsterModelTest, RemoveBulletsSparesExistForeverInstances) {
    Monster* const m = Spawn(0, false);
    MainBullet* const shotTemplate = m->m_mainBullet.get();
    MainBullet* const keep = Fire(m, false);
    MainBullet* const drop = Fire(m, true);
    // The flag is set on one instance and not on the template, so it spares this shot alone.
    keep->existForever = true;
    engine::Ref<engine::GameObject> dropRoot = drop->root.get();
    m->RemoveBullets();
    const Monster::BulletList* list = m->BulletsForTemplate(shotTemplate);
    ASSERT_TRUE(list);
    // RemoveBulletsForTemplate drops the whole list, but here the list stays, with the template at
    // 0 and the spared shot at 1.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].get(), keep);
    app_.RunFrames(2);
    EXPECT_FALSE(dropRoot);
}

TEST_F(MonsterModelTest, DetachBulletsLetsDetachedShotsFinishOnTheirOwn) {
    Monster* const m = Spawn(0, false);
    MainBullet* const attached = Fire(m, false);
    MainBullet* const detached = Fire(m, true);
    engine::Ref<engine::GameObject> attachedRoot = attached->root.get();
    engine::Ref<engine::GameObject> detachedRoot = detached->root.get();
    // The two shots are handled by their own flag. The attached one is marked for removal; the
    // detached one is marked to detach and flies on. Both leave the list at once, so only the
    // template remains in it.
    m->DetachBullets();
    EXPECT_EQ(m->BulletsForTemplate(m->m_mainBullet.get())->size(), 1u);
    EXPECT_TRUE(attached->markToRemove);
    EXPECT_TRUE(detached->markToDetach);
    EXPECT_FALSE(detached->markToRemove);
    app_.RunFrames(2);
    EXPECT_FALSE(attachedRoot);
    EXPECT_TRUE(detachedRoot);  // still flying
    // The component is reached through the reference, which has just been shown to be alive.
    // Interrupt ends the flight, so the frames after it can clear the object away.
    detachedRoot->GetComponent<MainBullet>()->Interrupt();
    app_.RunFrames(3);
    EXPECT_FALSE(detachedRoot);  // uncapped: gone once it is done
}

TEST_F(MonsterModelTest, InterruptShotReachesOnlyTheShotsItMay) {
    struct Case {
        bool force;
        int interruptable, plain, forever, forced;  // interrupts each instance gets
    };
    // Without force only the interruptable shot is stopped; with force the plain one is stopped
    // too. A shot that exists forever is spared in both cases. So is one whose `param->force` is
    // set, although it is marked interruptable as well.
    const Case cases[] = {{false, 1, 0, 0, 0}, {true, 1, 1, 0, 0}};
    for (const Case& c : cases) {
        // Each case takes a new monster, because counts from the first round would add up into the
        // second. All four shots are in flight together, so each is an instance of its own.
        Monster* const m = Spawn();
        MainBullet* const interruptable = Fire(m, false);
        MainBullet* const plain = Fire(m, false);
        MainBullet* const forever = Fire(m, false);
        MainBullet* const forced = Fire(m, false);
        interruptable->interruptable = true;
        forever->existForever = true;
        forced->interruptable = true;
        forced->param->force = true;
        m->InterruptShot(c.force);
        EXPECT_EQ(Interrupts(interruptable), c.interruptable) << c.force;
        EXPECT_EQ(Interrupts(plain), c.plain) << c.force;
        EXPECT_EQ(Interrupts(forever), c.forever) << c.force;
        EXPECT_EQ(Interrupts(forced), c.forced) << c.force;
        // Clears the body away before the next round spawns its own.
        engine::Destroy(m->gameObject());
        app_.Frame();
    }
}

TEST_F(MonsterModelTest, InterruptShotWithAPreparedShotInterruptsOnlyThatOne) {
    Monster* const m = Spawn();
    MainBullet* const flying = Fire(m, false);
    flying->interruptable = true;
    // The flying shot is in use, so the prepared one has to be another instance. It is also kept
    // in `m->prepare`, which is what InterruptShot looks at first.
    MainBullet* const prepared = m->PlayShot(1.0f, 0, m);
    ASSERT_NE(prepared, flying);
    // Force would reach the flying shot if nothing were prepared. Its count of 0 shows that the
    // prepared shot uses up the whole call.
    m->InterruptShot(true);
    EXPECT_EQ(Interrupts(prepared), 1);
    EXPECT_EQ(Interrupts(flying), 0);
    EXPECT_FALSE(m->prepare);
}

TEST_F(MonsterModelTest, MainShotOverrideReplacesTheSpeciesShotAndDropsTheOldOverridesInstances) {
    Monster* const m = Spawn();
    MainBullet* const own = m->m_mainBullet.get();
    // A second template under the body serves as the override.
    engine::GameObject* const copy = engine::Instantiate(own->gameObject(), m->transform(), false);
    auto* const over = copy->GetComponent<MainBullet>();
    over->attackAnimationName = "slam";
    // With an argument `mainBullet` sets the override, and without one it returns the shot in
    // effect. The call also makes the monster the owner of the new template, as `over->mon` shows.
    m->mainBullet(over);
    EXPECT_EQ(m->mainBullet(), over);
    EXPECT_EQ(m->bullet(), own);  // the species' own stays the mask's template
    EXPECT_EQ(over->mon.get(), m);
    EXPECT_EQ(m->AttackAniName(), "slam");
    // Fetching an instance gives the override a list of its own, which taking the override off
    // must then drop. IsShootBullet goes by the shot in effect, so an instance of the species' own
    // shot is refused for now.
    MainBullet* const instance = m->GetBullet(false, m, over);
    EXPECT_TRUE(m->IsShootBullet(instance));
    EXPECT_FALSE(m->IsShootBullet(m->GetBullet(false, m, own)));
    // Null takes the override off. Its list goes, its instance is marked for removal, and both the
    // shot and the attack name fall back to the species' own.
    m->mainBullet(nullptr);
    EXPECT_EQ(m->BulletsForTemplate(over), nullptr);
    EXPECT_TRUE(instance->markToRemove);
    EXPECT_EQ(m->mainBullet(), own);
    EXPECT_EQ(m->AttackAniName(), "attack");
}

TEST_F(MonsterModelTest, PreparedShotIsShownAndUnpreparedOnce) {
    Monster* const m = Spawn(0, false);
    // PlayShot does not fire here. It takes an instance, makes it visible and keeps it in
    // `m->prepare` until it is fired or called off.
    MainBullet* const prepared = m->PlayShot(1.0f, 0, m);
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(m->prepare);
    EXPECT_EQ(m->prepare->prepare.get(), prepared);
    EXPECT_TRUE(prepared->root->activeSelf());
    // The counter is kept because InterruptPrepare empties `m->prepare`, after which the shot can
    // no longer be reached that way.
    auto* const counter = prepared->root->GetComponent<ShotMessageCounter>();
    EXPECT_EQ(counter->prepares, 1);
    m->InterruptPrepare();
    EXPECT_EQ(counter->unprepares, 1);
    EXPECT_FALSE(m->prepare);
    m->InterruptPrepare();  // nothing prepared: nothing sent
    EXPECT_EQ(counter->unprepares, 1);
}

TEST_F(MonsterModelTest, NullTemplateGivesAnEmptyVolley) {
    Monster* const m = Spawn();
    auto info = std::make_shared<Monster::ShotInfo>();
    // `info` names no template yet, so there is nothing to fire. The null entry in the list shows
    // that DoShot clears it even then, and a caller that reuses its list does not read shots of an
    // earlier volley.
    std::vector<MainBullet*> shots{nullptr};  // a kept list is emptied
    m->DoShot(info, &shots);
    EXPECT_TRUE(shots.empty());
    info->shotTemplate = m->m_mainBullet.get();
    // Now there is a template, but a shot with `existInBattle` needs a fighting actor and this
    // model has no controller. The volley is empty again, and the list is cleared on this path
    // too.
    m->m_mainBullet->existInBattle = true;  // no actor in battle
    shots.push_back(nullptr);
    m->DoShot(info, &shots);
    EXPECT_TRUE(shots.empty());
}

TEST_F(MonsterModelTest, VolleyArmsOneInstancePerShotDelayedByItsPlace) {
    Monster* const m = Spawn();
    auto info = std::make_shared<Monster::ShotInfo>();
    info->shotTemplate = m->m_mainBullet.get();
    // All three instances are taken at once and wait for their turn. Shot i starts after i x 0.1
    // s, so the delays are 0, 0.1 and 0.2 s.
    info->shoots = 3;
    std::vector<MainBullet*> shots;
    m->DoShot(info, &shots);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_FALSE(shots[0]->use);  // plays at once
    EXPECT_TRUE(shots[1]->use);   // waits 0.1 s
    EXPECT_TRUE(shots[2]->use);
    // At 0.15 s the delay of 0.1 s is over and that of 0.2 s is not. The next 0.1 s brings the
    // time to 0.25 s, past both.
    app_.RunFor(0.15f);
    EXPECT_FALSE(shots[1]->use);
    EXPECT_TRUE(shots[2]->use);
    app_.RunFor(0.1f);
    EXPECT_FALSE(shots[2]->use);
}

// --- layers and masks per stand ---

TEST_F(MonsterModelTest, ShotMasksPerStandAreTheStandsCollideSet) {
    Monster* const m = Spawn();
    MainBullet* const instance = m->GetBullet(false, m, m->m_mainBullet.get());
    using S = Monster::Stand;
    struct Case {
        S stand;
        std::vector<std::string> collide;
    };
    // Help comes first and last, so a mask that was added to and not replaced would still hold the
    // layers of Harm and Neutral in the final case.
    const Case cases[] = {
        {S::Help, {"Harm", "HarmWall", "Wall", "HarmFlyer", "Neutral"}},
        {S::Harm, {"Help", "HelpWall", "Wall", "Persist", "VoxelCollideWithOnlyHarmBullet"}},
        {S::Neutral, {"Help", "Harm", "HarmWall", "HelpWall", "Wall", "Persist"}},
        {S::Help, {"Harm", "HarmWall", "Wall", "HarmFlyer", "Neutral"}},
    };
    for (const Case& c : cases) {
        // One call has to reach the owner's mask, the template's stand and the instances already
        // made, down to the collision mask of their particles. An instance left behind would go on
        // hitting the layers of the former stand.
        m->SetBulletStand(c.stand);
        const int expected = engine::LayerMask::GetMask(c.collide);
        EXPECT_EQ(m->layermask(), expected) << static_cast<int>(c.stand);
        EXPECT_EQ(m->m_mainBullet->stand, c.stand);
        EXPECT_EQ(instance->layermask, expected);
        EXPECT_EQ(instance->particles->collision.collidesWith, expected);
    }
    const int before = m->layermask();
    // Undefined is ignored, so the mask of the last case stays in place.
    m->SetBulletStand(S::Undefined);
    EXPECT_EQ(m->layermask(), before);
}

TEST_F(MonsterModelTest, NewInstanceTakesTheOwnersMask) {
    Monster* const m = Spawn();
    // The stand is set before the instance exists, so this call cannot reach it. The pool has to
    // copy mask and stand when it makes the instance.
    m->SetBulletStand(Monster::Stand::Harm);
    MainBullet* const instance = m->GetBullet(true, m, m->m_mainBullet.get());
    EXPECT_EQ(instance->layermask, m->layermask());
    EXPECT_EQ(instance->stand, Monster::Stand::Harm);
}

TEST_F(MonsterModelTest, BodyLayerColourAndRadiusPerStand) {
    Monster* const m = Spawn();
    const auto setting = GameSetting::instance();
    ASSERT_TRUE(setting);
    using S = Monster::Stand;
    struct Case {
        S stand;
        bool ignoreBullet, persist, ignoreWall;
        const char* layer;
    };
    // For Harm, ignoring shots gives "Flyer", and ignoring walls too gives "HarmFlyer". For Help,
    // ignoring walls alone leaves the layer at "Help". Neutral goes to "Persist" when it persists,
    // and to "Interact" when it ignores shots as well.
    const Case cases[] = {
        {S::Harm, false, false, false, "Harm"},     {S::Harm, true, false, false, "Flyer"},
        {S::Harm, true, false, true, "HarmFlyer"},  {S::Help, false, false, true, "Help"},
        {S::Help, true, false, false, "Flyer"},     {S::Neutral, false, false, false, "Neutral"},
        {S::Neutral, false, true, false, "Persist"}, {S::Neutral, true, true, false, "Interact"},
    };
    for (const Case& c : cases) {
        // All three attributes are written in every case, so none carries over from the one
        // before.
        m->ignoreBullet.Attribute(c.ignoreBullet);
        m->persist.Attribute(c.persist);
        m->ignoreWall.Attribute(c.ignoreWall);
        m->SetStandFeature(c.stand);
        EXPECT_EQ(m->gameObject()->layer, engine::LayerMask::NameToLayer(c.layer)) << c.layer;
    }
    // The attributes still hold the last case's values here. They affect the layer, so these
    // checks read just the base colour and the collider radius.
    m->SetStandFeature(S::Help);
    EXPECT_EQ(m->baseRenderer->color(), setting->helpColor);
    EXPECT_FLOAT_EQ(m->colliderRadius.Attribute(), setting->playerColliderRadius);
    m->SetStandFeature(S::Harm);
    EXPECT_EQ(m->baseRenderer->color(), setting->harmColor);
    EXPECT_FLOAT_EQ(m->colliderRadius.Attribute(), setting->enemyColliderRadius);
    // Without an actor the body scale is 1.
    m->SetStandFeature(S::Neutral);
    EXPECT_EQ(m->baseRenderer->color(), setting->neutralColor);
    EXPECT_FLOAT_EQ(m->colliderRadius.Attribute(), setting->neutralColliderRadius);
    const int layer = m->gameObject()->layer;
    // Undefined leaves the layer as Neutral set it.
    m->SetStandFeature(S::Undefined);
    EXPECT_EQ(m->gameObject()->layer, layer);
}

// --- looks ---

TEST_F(MonsterModelTest, ColourVariationWritesTheRenderersOwnMaterial) {
    Monster* const m = Spawn();
    engine::Renderer* const r = m->model.get();
    ASSERT_TRUE(r);
    ASSERT_TRUE(m->defaultMat);
    // Index 1 is the second entry of the template: h -0.75, s 0.5 and v 1.0, which end up in
    // `_Hue`, `_Sat` and `_Val`.
    m->SetVariation(1);
    EXPECT_EQ(m->variation, 1);
    // The renderer's own material takes the tint. Written to the shared one, it would colour the
    // other monsters that use that material.
    engine::Material* const own = r->material();
    EXPECT_FLOAT_EQ(own->GetFloat("_Hue"), -0.75f);
    EXPECT_FLOAT_EQ(own->GetFloat("_Sat"), 0.5f);
    EXPECT_FLOAT_EQ(own->GetFloat("_Val"), 1.0f);
    // The shared material of the species is untouched.
    EXPECT_NE(own, m->defaultMat.get());
    // Holds both when the shared material has no `_Hue` at all and when it has one that is still
    // 0.
    EXPECT_FALSE(m->defaultMat->HasProperty("_Hue") && m->defaultMat->GetFloat("_Hue") != 0.0f);

    m->SetVariation(2);  // past the end: ignored
    EXPECT_EQ(m->variation, 1);
    // The species has two variations, so 0 and 1 are valid and 2 is refused. -1 is accepted as no
    // variation and sets all three values back to 0.
    m->SetVariation(-1);
    EXPECT_EQ(m->variation, -1);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Hue"), 0.0f);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Sat"), 0.0f);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Val"), 0.0f);
}

TEST_F(MonsterModelTest, DefaultAppearanceRestoresTheMaterialAndItsVariation) {
    Monster* const m = Spawn();
    m->SetVariation(0);
    const auto setting = GameSetting::instance();
    ASSERT_TRUE(setting);
    // The special look replaces the whole material, and the tint of variation 0 goes with it.
    // Returning to Default must therefore put the species' material back and write the variation
    // again, which gives 0.25 for hue and 0.125 for value.
    m->appearance(Monster::Appearance::IgnoreBullet);
    EXPECT_EQ(m->model->sharedMaterial(), setting->specialMaterials.monIgnoreBullet.get());
    m->appearance(Monster::Appearance::Default);
    EXPECT_EQ(m->variation, 0);
    EXPECT_FLOAT_EQ(m->model->material()->GetFloat("_Hue"), 0.25f);
    EXPECT_FLOAT_EQ(m->model->material()->GetFloat("_Val"), 0.125f);
}

TEST_F(MonsterModelTest, HideAndShowTheBodyItsBaseAndEffectPoints) {
    Monster* const m = Spawn();
    // The model is hidden by disabling its renderer, so its object stays active, while the base
    // sprite and both effect points are switched off as objects. Show has to undo both kinds.
    m->Hide();
    EXPECT_FALSE(m->model->enabled());
    EXPECT_FALSE(m->baseRenderer->gameObject()->activeSelf());
    EXPECT_FALSE(m->bodyEffect->gameObject()->activeSelf());
    EXPECT_FALSE(m->rootEffect->gameObject()->activeSelf());
    m->Show();
    EXPECT_TRUE(m->model->enabled());
    EXPECT_TRUE(m->baseRenderer->gameObject()->activeSelf());
    EXPECT_TRUE(m->bodyEffect->gameObject()->activeSelf());
    EXPECT_TRUE(m->rootEffect->gameObject()->activeSelf());
}

// --- facing ---

TEST_F(MonsterModelTest, IsBackWithinFortyFiveDegreesOfTheFacing) {
    Monster* const m = Spawn();
    struct Case {
        float turnY;  // local euler y of the turning part
        float dirX, dirY;
        bool back;
    };
    // The square root of one half makes (d, -d) a direction of length 1, halfway between the two
    // axes.
    const float d = std::sqrt(0.5f);
    // A direction that runs the way the model faces is a hit from behind, so it counts as back.
    // The facing is -90 minus `turnY`: 0 gives -90 and 90 gives -180. Direction (d, -d) lies at
    // -45, which is 45 off and still inside the limit. Direction (-1, 0) lies at 180, and against
    // -180 the plain difference is 360, which has to wrap to 0.
    const Case cases[] = {
        {0.0f, 0.0f, -1.0f, true},   // facing -90: straight on its back
        {0.0f, d, -d, true},         // 45 degrees off
        {0.0f, -d, -d, true},        // 45 degrees off the other way
        {0.0f, 0.0f, 1.0f, false},   // 180 degrees off
        {0.0f, 1.0f, 0.0f, false},   // 90 degrees off
        {90.0f, -1.0f, 0.0f, true},  // facing -180, across the wrap
        {90.0f, 1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        m->rotateObject->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, c.turnY, 0.0f));
        EXPECT_EQ(m->IsBack(engine::Vector3(c.dirX, c.dirY, 0.0f)), c.back)
            << c.turnY << " " << c.dirX << "," << c.dirY << " face " << m->ActualFaceDegree();
    }
}

// --- stand-still ---

TEST_F(MonsterModelTest, StandStillFreezesTheAnimationForItsTime) {
    Monster* const m = Spawn();
    const auto setting = GameSetting::instance();
    ASSERT_TRUE(setting);
    const float strength = 4.0f;  // 0.05 x 4 = 0.2 s in the sample settings
    const float freeze = setting->globalSoftStandStillFactor * strength;
    // Guards the premise: a freeze under the minimum would be cleared, and the test would then be
    // checking another path.
    ASSERT_GE(freeze, setting->minTimeStandStill);
    m->StandStill(strength);
    EXPECT_FLOAT_EQ(m->timeStandStill, freeze);
    EXPECT_FLOAT_EQ(m->animationSpeed.Attribute(), 0.0f);
    // A weaker hit does not shorten it.
    m->StandStill(strength / 2.0f);
    EXPECT_FLOAT_EQ(m->timeStandStill, freeze);
    app_.RunFor(freeze * 0.5f);
    EXPECT_FLOAT_EQ(m->animationSpeed.Attribute(), 0.0f);
    // The extra 0.05 s carries the time past the end of the freeze however the frames divide it.
    // The timer may step below 0, so the check after it is for at most 0.
    app_.RunFor(freeze * 0.5f + 0.05f);
    EXPECT_LE(m->timeStandStill, 0.0f);
    EXPECT_FLOAT_EQ(m->animationSpeed.Attribute(), 1.0f);
}

TEST_F(MonsterModelTest, StandStillBelowTheMinimumClearsAPendingFreeze) {
    Monster* const m = Spawn();
    const auto setting = GameSetting::instance();
    ASSERT_TRUE(setting);
    m->StandStill(0.0f);
    EXPECT_FLOAT_EQ(m->timeStandStill, 0.0f);
    // Scaled below the minimum: nothing pending stays.
    const float weak = setting->minTimeStandStill / setting->globalSoftStandStillFactor * 0.5f;
    // The strength in `weak` scales to half the minimum, and the pending freeze is set to half the
    // minimum as well. Keeping the longer of the two would leave that time standing, so the
    // expected 0 shows that the call clears it.
    m->timeStandStill = setting->minTimeStandStill * 0.5f;
    m->StandStill(weak);
    EXPECT_FLOAT_EQ(m->timeStandStill, 0.0f);
    EXPECT_FLOAT_EQ(m->animationSpeed.Attribute(), 1.0f);
}

// --- bound to its actor ---

TEST_F(MonsterModelTest, BoundActorsSideAndRankDriveLayersLooksAndSize) {
    Monster* const m = Spawn();
    auto* const c = m->gameObject()->AddComponent<MonsterController>();
    // Links the model and the actor in both directions, as the Controller check confirms. From
    // here on the actor's stand and type drive the model.
    c->Monster(m);
    ASSERT_EQ(m->Controller(), c);
    const auto setting = GameSetting::instance();
    ASSERT_TRUE(setting);

    // A Harm actor that ignores shots flies on "Flyer" and looks it.
    c->SetStand(Monster::Stand::Harm, true);
    EXPECT_EQ(m->gameObject()->layer, engine::LayerMask::NameToLayer("Harm"));
    EXPECT_EQ(m->layermask(), engine::LayerMask::GetMask({"Help", "HelpWall", "Wall", "Persist",
                                                          "VoxelCollideWithOnlyHarmBullet"}));
    // `ignoreBulletDuringDefend` feeds into `ignoreBullet`. Changing it must move the layer and
    // the look at once, with no call to SetStandFeature, and setting it back must undo both.
    m->ignoreBulletDuringDefend->Attribute(true);
    EXPECT_TRUE(m->ignoreBullet.Attribute());
    EXPECT_EQ(m->gameObject()->layer, engine::LayerMask::NameToLayer("Flyer"));
    EXPECT_EQ(m->appearance(), Monster::Appearance::IgnoreBullet);
    m->ignoreBulletDuringDefend->Attribute(false);
    EXPECT_EQ(m->gameObject()->layer, engine::LayerMask::NameToLayer("Harm"));
    EXPECT_EQ(m->appearance(), Monster::Appearance::Default);

    // A Neutral Elite keeps its physical radius at any body size.
    c->SetStand(Monster::Stand::Neutral, true);
    c->SetType(Monster::Type::Elite, true);
    const float scale = c->BodySizeScale();
    // At a scale of 1 the division below would change nothing, so the test requires a larger body
    // first.
    ASSERT_GT(scale, 1.0f);
    EXPECT_FLOAT_EQ(m->transform()->localScale().x, scale);
    // The collider sits on the scaled body, so its local radius is divided by the scale to keep
    // the size in the world: at a scale of 2 it would hold half the setting's radius. Both the
    // attribute and the shape itself must carry the divided value.
    EXPECT_FLOAT_EQ(m->colliderRadius.Attribute(), setting->neutralColliderRadius / scale);
    EXPECT_FLOAT_EQ(m->GetShape()->radius(), setting->neutralColliderRadius / scale);
    // For Help the setting's radius is used as it is, without the division, so a larger body does
    // have a larger collider.
    c->SetStand(Monster::Stand::Help, true);
    EXPECT_FLOAT_EQ(m->colliderRadius.Attribute(), setting->playerColliderRadius);
}

TEST_F(MonsterModelTest, HelpActorTakesTheAttackOfAVariationWithItsOwnShot) {
    Monster* const m = Spawn();
    auto* const c = m->gameObject()->AddComponent<MonsterController>();
    c->Monster(m);
    // Two conditions must hold for a variation's own attack to count: it has a shot, and the actor
    // is on the Help side. Variation 1 meets both and gives 9. Variation 0 has no shot, and the
    // later switch to Harm drops the other condition, so both fall back to `m_attackAction`.
    m->variations[1].bullet = m->m_mainBullet.get();
    m->variations[1].config.number = 9;
    m->SetVariation(1);
    c->SetStand(Monster::Stand::Help, true);
    EXPECT_EQ(m->attackAction().number, 9);
    m->SetVariation(0);  // no shot of its own
    EXPECT_EQ(m->attackAction().number, m->m_attackAction.number);
    m->SetVariation(1);
    c->SetStand(Monster::Stand::Harm, true);
    EXPECT_EQ(m->attackAction().number, m->m_attackAction.number);
}

// --- the sample species ---

TEST_F(MonsterModelTest, SampleMonsterTemplatesBuildTheirModel) {
    const auto setting = GameSetting::instance();
    ASSERT_TRUE(setting);
    ASSERT_FALSE(setting->monsterMap.empty());
    for (size_t i = 0; i < setting->monsterMap.size(); ++i) {
        const auto& ref = setting->monsterMap[i];
        ASSERT_TRUE(ref) << i;
        Monster* const m = engine::Instantiate<Monster>(ref);
        ASSERT_TRUE(m) << i;
        // `idx` counts from 1 while the map counts from 0, so entry 0 must hold the species with
        // `idx` 1. A species added in the wrong place fails here.
        EXPECT_EQ(m->idx, static_cast<int>(i) + 1);
        ASSERT_TRUE(m->m_mainBullet);
        // The shot template stays inactive, since it serves as a source for copies and must not
        // play as a shot itself.
        EXPECT_FALSE(m->m_mainBullet->gameObject()->activeSelf());
        EXPECT_TRUE(m->GetBody());
        EXPECT_TRUE(m->GetShape());
        EXPECT_TRUE(m->model && m->defaultMat);
        EXPECT_TRUE(m->rotateObject && m->bulletObject && m->bulletRoot && m->bodyEffect && m->rootEffect);
        m->SetBulletStand(Monster::Stand::Harm);
        MainBullet* const shot = m->GetBullet(false, m, m->m_mainBullet.get());
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->layermask, m->layermask());
    }
    // This is the only frame in the test. The checks in the loop run before it, so a model's links
    // must be in place as soon as Instantiate returns. The frame then steps all the species
    // together.
    app_.Frame();
}

// --- actor-side components ---

TEST_F(MonsterModelTest, AnimationEventReceiverRelaysToTheModelAbove) {
    Monster* const m = Spawn();
    // The child sits below the turning part and not on the monster's own object, so the receiver
    // has to look up through its parents to find the model. It has done so by the time
    // AddComponent returns.
    engine::GameObject* const child = engine::GameObject::Create("Anim", m->rotateObject->transform());
    auto* const receiver = child->AddComponent<AnimationEventReceiver>();
    EXPECT_EQ(receiver->monster.get(), m);
    auto* const c = m->gameObject()->AddComponent<MonsterController>();
    c->Monster(m);
    c->SetType(MonsterController::Type::Default, true);  // alive: only a live actor shoots
    // The attack event fires the prepared shot from where it was shown, and clears it.
    MainBullet* const prepared = m->PlayShot(1.0f, 0, m);
    ASSERT_TRUE(prepared);
    // The event clears `m->prepare`, so the shared info is kept here to compare with the one the
    // fired shot carries.
    const Monster::ShotInfoPtr info = m->prepare;
    const engine::Vector3 shownAt = prepared->root->transform()->position();
    engine::AnimationEvent e;
    e.functionName = "OnEvent";
    // The event is sent by name, so this also covers the receiver's message table and not just the
    // method behind it.
    child->SendMessage("OnEvent", e);
    EXPECT_FALSE(m->prepare);
    EXPECT_EQ(prepared->param->info, info);
    EXPECT_TRUE(prepared->inuse());
    EXPECT_EQ(m->BulletsForTemplate(m->m_mainBullet.get())->size(), 2u);  // no second instance
    EXPECT_LT(engine::Vector3::Distance(prepared->root->transform()->position(), shownAt), 1e-4f);

    // With no monster above it the receiver's reference stays empty, and its handlers must return
    // without touching it, null arguments included.
    engine::GameObject* const lone = engine::GameObject::Create("Lone");
    auto* const orphan = lone->AddComponent<AnimationEventReceiver>();
    EXPECT_FALSE(orphan->monster);
    orphan->OnEvent();
    orphan->OnShootEvent(nullptr);
    orphan->OnSkillEvent(nullptr);
}

TEST_F(MonsterModelTest, InteractProxyRaisesYesAndNoWhateverTheObject) {
    engine::GameObject* const go = engine::GameObject::Create("Proxy");
    auto* const proxy = go->AddComponent<InteractProxy>();
    std::vector<bool> seen;
    // Records the values in order. OnInteract raises true and OnDisinteract false, for a null
    // object as for a real one, so the three calls give true, false, true.
    proxy->interact.Add([&](bool v) { seen.push_back(v); });
    proxy->OnInteract(nullptr);
    proxy->OnDisinteract(go);
    proxy->OnInteract(go);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

} // namespace
} // namespace game


namespace game {
namespace {

// The model in a run: the run controller's effect root and named effects,
// the current room's effect node, the player's actor.
class MonsterInRunTest : public testing::ActorFixture {
protected:
    // Builds a bare effect whose one feature is a local offset of (1, 2, 0). The tests can then
    // tell an offset kept under a parent from one added to a world position.
    std::shared_ptr<engine::Template> Effect(const char* name) {
        return engine::Template::FromText(std::string(R"({"$type": "Template", "name": ")") + name +
                                              R"(", "transform": {"localPosition": {"x": 1, "y": 2, "z": 0}}})",
                                          name);
    }
};

TEST_F(MonsterInRunTest, EffectModesPlaceTheEffectWhereTheyName) {
    // The actor stands away from the origin, so an effect that left out the body's position would
    // not pass as a World effect.
    MonsterController* const actor = Spawn(1, MonsterController::Stand::Harm, MonsterController::Type::Wild,
                                           engine::Vector3(3.0f, -4.0f, 0.0f));
    ASSERT_TRUE(actor);
    Monster* const m = actor->Monster();
    const auto effect = Effect("Spark");
    ASSERT_TRUE(effect);
    using E = Monster::EffectMode;
    struct Case {
        E mode;
        engine::Transform* parent;
        engine::Vector3 local;
    };
    const engine::Vector3 own(1.0f, 2.0f, 0.0f);
    // Under Root, Body and Room the effect keeps its own offset from the parent. A World effect
    // hangs under the run's node, so the body's position is added: for a body at (3, -4, 0) that
    // gives (4, -2, 0).
    const Case cases[] = {
        {E::Root, m->rootEffect.get(), own},
        {E::Body, m->bodyEffect.get(), own},
        {E::Room, room->effect.get(), own},
        {E::World, run->effect.get(), m->transform()->position() + own},
    };
    for (const Case& c : cases) {
        engine::GameObject* const go = m->PlayEffect(*effect, c.mode);
        ASSERT_TRUE(go) << static_cast<int>(c.mode);
        EXPECT_EQ(go->transform()->parent(), c.parent) << static_cast<int>(c.mode);
        EXPECT_LT(engine::Vector3::Distance(go->transform()->localPosition(), c.local), 1e-4f)
            << static_cast<int>(c.mode);
    }
    // A mode outside the listed ones and a name the run does not know both give null, with no
    // effect put at some default place.
    EXPECT_EQ(m->PlayEffect(*effect, static_cast<E>(9)), nullptr);
    EXPECT_EQ(m->PlayEffectOnRoot(std::string("NoSuchEffect")), nullptr);

    // Clears the two nodes of the body. The children go during the frame that follows, so they are
    // counted after it.
    m->RemoveAllEffects();
    app.Frame();
    EXPECT_EQ(m->rootEffect->childCount(), 0);
    EXPECT_EQ(m->bodyEffect->childCount(), 0);
    EXPECT_EQ(room->effect->childCount(), 1);  // room and world effects are not the body's
}

TEST_F(MonsterInRunTest, KeyShotShowsTheAbilityEffectScaledByItsStrength) {
    // The run finds effects by name, so the entry is added before the shot is played. PlayShot
    // then puts the effect under the model's root effect point.
    run->effects.push_back({"Ability", AssetRef<engine::Template>(Effect("Ability"))});
    MonsterController* const actor = Spawn(1, MonsterController::Stand::Harm);
    Monster* const m = actor->Monster();
    ASSERT_TRUE(m->PlayShot(1.0f, 5, m));
    ASSERT_EQ(m->rootEffect->childCount(), 1);
    EXPECT_FLOAT_EQ(m->rootEffect->GetChild(0)->localScale().x, 3.0f);  // clamped to 3
}

TEST_F(MonsterInRunTest, DetachedShotsLiveUnderTheRunAndOutliveTheFightOnlyWhenCapped) {
    MonsterController* const player = Spawn(1, MonsterController::Stand::Help);
    // The capped shot below goes by whether the run's player is fighting, so the test needs a
    // player in battle beside the monster that fires.
    run->player = player;
    player->battle = true;
    MonsterController* const actor = Spawn(1, MonsterController::Stand::Harm, MonsterController::Type::Default,
                                           engine::Vector3(5.0f, 0.0f, 0.0f));
    Monster* const m = actor->Monster();
    m->m_mainBullet->count = 3;
    MainBullet* const shot = m->GetBullet(true, m, m->m_mainBullet.get());
    ASSERT_TRUE(shot);
    // Inside a run a detached shot has a fixed home, the run's effect node, so it does not hang on
    // the body that fired it.
    EXPECT_EQ(shot->root->transform()->parent(), run->effect.get());
    engine::Ref<engine::GameObject> shotRoot = shot->root.get();
    auto info = std::make_shared<Monster::ShotInfo>();
    info->shotTemplate = m->m_mainBullet.get();
    // The shot is armed and then interrupted, so what DetachBullets finds is a finished shot and
    // not one that is still flying.
    shot->Setup(0, m->transform()->position(), engine::Quaternion::identity, info, m, m);
    shot->Interrupt();  // done, idle
    m->DetachBullets();
    app.RunFrames(3);
    EXPECT_TRUE(shotRoot);  // capped: stays while the player fights
    // The flag is all that changes between the two checks, so the end of the player's fight is
    // what lets the idle shot go.
    player->battle = false;
    app.RunFrames(2);
    EXPECT_FALSE(shotRoot);
}

} // namespace
} // namespace game
