/*
 * Exercises how objects find and reach each other: system lookup in a scene, messages sent by
 * name, events, scene loading and the transform hierarchy. Messages go from a GameObject to the
 * receivers its components list in macro tables, while events call listeners added directly. Tests
 * that need objects create an Application first and run its frames where a scene load has to go
 * through. Misuse is expected to show up as an error line, which a LogCapture picks up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {
struct Coins {
    int amount = 0;
};

class Wallet : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    int calls = 0;
    void OnPlayerCoinChanges() { ++calls; }
    void TakeInDrops(Coins& c) { c.amount += 5; }  // writes back to the sender
};
// Ties message names to methods and names the base class, whose receivers a subclass inherits
// unless it lists the same name itself.
ENGINE_MESSAGES(Wallet, Component, ENGINE_RECEIVER(Wallet, "OnPlayerCoinChanges", OnPlayerCoinChanges),
                ENGINE_RECEIVER(Wallet, "TakeInDrops", TakeInDrops))

class LoudWallet : public Wallet {
    ENGINE_DECLARE_MESSAGES()
public:
    int loud = 0;
    void Loud() { ++loud; }
};
// The match goes by the message string, not by the method's name: Loud takes over
// "OnPlayerCoinChanges" and Wallet's own method is not called for it.
ENGINE_MESSAGES(LoudWallet, Wallet, ENGINE_RECEIVER(LoudWallet, "OnPlayerCoinChanges", Loud))

class Deaf : public Component {};

class Pond : public SceneSystem {};
class DeepPond : public Pond {
public:
    int Order() const override { return -5; }  // steps before a plain pond
};
class Moss : public SceneSystem {};
} // namespace

// The scene keeps what a search for a system found: each new system can
// change the answer (a first one, or one of a kind that steps earlier).
TEST(Scenes, SystemAnswersFollowTheSystemsThatJoin) {
    Scene scene("Lake", 0);
    EXPECT_EQ(scene.GetSystem<Pond>(), nullptr);
    EXPECT_EQ(scene.GetSystem<Pond>(), nullptr);  // the kept "none"
    Pond& pond = scene.GetOrAddSystem<Pond>();
    EXPECT_EQ(scene.GetSystem<Pond>(), &pond);
    EXPECT_EQ(&scene.GetOrAddSystem<Pond>(), &pond);
    EXPECT_EQ(scene.GetSystem<Moss>(), nullptr);
    // The scene has already answered a search for Pond with the plain one. DeepPond is a Pond too
    // and steps earlier, so that kept answer must give way to it.
    scene.AddSystem(std::make_unique<DeepPond>());
    auto* deep = scene.GetSystem<DeepPond>();
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(scene.GetSystem<Pond>(), deep);  // first in step order now
    Moss& moss = scene.GetOrAddSystem<Moss>();
    EXPECT_EQ(scene.GetSystem<Moss>(), &moss);
    // A search by base class matches derived systems; of the three here, the one with order -5
    // comes first.
    EXPECT_EQ(scene.GetSystem<SceneSystem>(), deep);
    // Another scene keeps its own answers.
    Scene other("Sea", 1);
    EXPECT_EQ(other.GetSystem<Pond>(), nullptr);
    EXPECT_EQ(scene.GetSystem<Pond>(), deep);
}

TEST(Messages, RoutesAndReceivers) {
    Application app;
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    GameObject* hidden = GameObject::Create("hidden", root->transform());
    auto* r = root->AddComponent<Wallet>();
    root->AddComponent<Deaf>();  // no receiver is not an error
    auto* c = child->AddComponent<Wallet>();
    auto* h = hidden->AddComponent<Wallet>();
    hidden->SetActive(false);

    LogCapture capture;
    root->SendMessage("OnPlayerCoinChanges");
    EXPECT_EQ(r->calls, 1);
    EXPECT_EQ(c->calls, 0);
    root->BroadcastMessage("OnPlayerCoinChanges");
    EXPECT_EQ(r->calls, 2);
    EXPECT_EQ(c->calls, 1);
    EXPECT_EQ(h->calls, 0);  // inactive objects receive nothing
    // The upward route starts with the object itself and goes on to its parent, so both counts
    // rise by one.
    child->SendMessageUpwards("OnPlayerCoinChanges");
    EXPECT_EQ(r->calls, 3);
    EXPECT_EQ(c->calls, 2);

    Coins coins;
    // The argument travels by reference through the whole broadcast: root and child each add 5 to
    // the same Coins, and the inactive object adds nothing, which gives 10.
    root->BroadcastMessage("TakeInDrops", coins);
    EXPECT_EQ(coins.amount, 10);
    root->SendMessage("NobodyListens", coins);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST(Messages, SubclassReceiverOverridesAndWrongArgumentIsReported) {
    Application app;
    GameObject* go = GameObject::Create("go");
    auto* w = go->AddComponent<LoudWallet>();
    go->SendMessage("OnPlayerCoinChanges");
    EXPECT_EQ(w->loud, 1);
    EXPECT_EQ(w->calls, 0);
    Coins coins;
    go->SendMessage("TakeInDrops", coins);  // the base class's receiver is inherited
    EXPECT_EQ(coins.amount, 5);

    LogCapture capture;
    // An int where the receiver takes Coins& ends in a logged error, not an exception.
    int wrong = 3;
    go->SendMessage("TakeInDrops", wrong);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "expects an argument"));
}

TEST(Events, ReentrantSubscribeUnsubscribeAndRaise) {
    struct Listener {
        std::vector<std::string>* log;
        void OnHit(int v) { log->push_back("member " + std::to_string(v)); }
    };
    std::vector<std::string> log;
    Event<int> ev;
    Listener l{&log};
    // Declared before the first listener so that its lambda can capture it by reference; the real
    // id is filled in below, before the first raise.
    Event<int>::Id second = 0;
    bool added = false;
    ev.Add([&](int v) {
        log.push_back("first " + std::to_string(v));
        if (!added) {
            // Set before the nested raise, which enters this same listener again and would
            // otherwise add a second "late" one.
            added = true;
            ev.Add([&](int w) { log.push_back("late " + std::to_string(w)); });  // runs from the next raise
            ev.Remove(second);                                                   // skipped at once
            if (v == 1) ev.Invoke(2);                                            // raise again inside
        }
    });
    second = ev.Add([&](int v) { log.push_back("second " + std::to_string(v)); });
    ev.Add(&l, &Listener::OnHit);
    ev.Invoke(1);
    // Raise 2 runs to its end inside raise 1. It already includes "late", while raise 1 resumes
    // with "member 1" and leaves "late" out, as that was added after it began.
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 2", "member 2", "late 2", "member 1"}));

    log.clear();
    EXPECT_TRUE(ev.Remove(&l, &Listener::OnHit));
    EXPECT_FALSE(ev.Remove(&l, &Listener::OnHit));
    ev.Invoke(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first 3", "late 3"}));
}

TEST(Scenes, LoadsReplaceTheSceneAndKeepSurvivors) {
    Application app;
    SceneManager::Register(0, "Open", [](Scene&) { GameObject::Create("Intro"); });
    SceneManager::Register(1, "Menu", [](Scene&) { GameObject::Create("MenuUI"); });
    SceneManager::LoadScene("Open");
    app.Frame();
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Open");
    GameObject* keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    // Held as a Ref because the next load destroys the object: the handle then reads empty, where
    // a plain pointer would dangle.
    Ref<GameObject> intro(GameObject::Find("Intro"));
    ASSERT_TRUE(intro);

    auto op = SceneManager::LoadSceneAsync(1);
    // Holding activation back stops the load at 0.9 with the old scene still active, however many
    // frames run; once allowed, a single frame completes it.
    op->allowSceneActivation = false;
    app.RunFrames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Open");
    op->allowSceneActivation = true;
    app.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
    EXPECT_FALSE(intro);
    EXPECT_NE(GameObject::Find("MenuUI"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    // The loaded scenes: the active one first, then the one keeping survivors.
    const Application::SceneList loaded = app.LoadedScenes();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0], SceneManager::GetActiveScene());
    EXPECT_EQ(loaded[1], app.survivorScene());
    EXPECT_EQ(keeper->scene(), loaded[1]);

    LogCapture capture;
    SceneManager::LoadScene(42);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "couldn't be loaded"));
}

TEST(Transforms, HierarchyPlacementAndSiblings) {
    Application app;
    GameObject* a = GameObject::Create("a");
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetLocalScale({2, 2, 2});
    a->transform()->SetEulerAngles({0, 0, 90});
    GameObject* b = GameObject::Create("b");
    b->transform()->SetPosition({10, 2, 0});
    // With true the world position is kept and the local one is worked out: the offset (0, 2, 0)
    // turned back by 90 degrees is (2, 0, 0), and divided by the parent's scale of 2 it is (1, 0,
    // 0).
    b->transform()->SetParent(a->transform(), true);
    EXPECT_TRUE(b->transform()->position() == Vector3(10, 2, 0));
    EXPECT_TRUE(b->transform()->localPosition() == Vector3(1, 0, 0));
    EXPECT_TRUE(a->transform()->InverseTransformPoint(a->transform()->TransformPoint({3, 4, 5})) == Vector3(3, 4, 5));
    EXPECT_TRUE(b->transform()->lossyScale() == Vector3(1, 1, 1));

    // With false the local values are kept instead, so the local (1, 0, 0) becomes the world
    // position once there is no parent.
    b->transform()->SetParent(nullptr, false);
    EXPECT_TRUE(b->transform()->position() == Vector3(1, 0, 0));

    GameObject* c1 = GameObject::Create("c1", a->transform());
    GameObject* c2 = GameObject::Create("c2", a->transform());
    GameObject::Create("leaf", c2->transform());
    c2->transform()->SetAsFirstSibling();
    EXPECT_EQ(a->transform()->GetChild(0), c2->transform());
    EXPECT_EQ(c1->transform()->GetSiblingIndex(), 1);
    EXPECT_NE(a->transform()->Find("c2/leaf"), nullptr);
    EXPECT_EQ(GameObject::Find("a/c2/leaf"), a->transform()->Find("c2/leaf")->gameObject());

    a->transform()->RotateAround({0, 0, 0}, {0, 0, 1}, 90);
    EXPECT_TRUE(a->transform()->position() == Vector3(0, 10, 0));

    LogCapture capture;
    // c2 is a child of a, so this parenting would close a loop in the hierarchy; it is reported as
    // an error.
    a->transform()->SetParent(c2->transform());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "descendant"));
}

TEST(Transforms, WritingTheHeldValueChangesNothing) {
    Application app;
    GameObject* a = GameObject::Create("a");
    a->transform()->SetLocalPosition({1, 2, 3});
    a->transform()->SetLocalScale({2, 2, 2});
    a->transform()->SetEulerAngles({0, 0, 30});
    struct Case {
        const char* what;
        std::function<void(Transform&)> write;
        bool changes;
    };
    // The exact quaternion is kept for the "same rotation" case, so no conversion from angles can
    // round it to a slightly different value.
    const Quaternion held = a->transform()->localRotation();
    // The cases share one transform and their writes stay, so those that change nothing come
    // first, while the values set above still hold.
    const Case cases[] = {
        {"same position", [](Transform& t) { t.SetLocalPosition({1, 2, 3}); }, false},
        {"same scale", [](Transform& t) { t.SetLocalScale({2, 2, 2}); }, false},
        {"same rotation", [&](Transform& t) { t.SetLocalRotation(held); }, false},
        {"a position a hair off", [](Transform& t) { t.SetLocalPosition({1, 2, 3.0001f}); }, true},
        {"another scale", [](Transform& t) { t.SetLocalScale({1, 2, 2}); }, true},
        {"another rotation", [](Transform& t) { t.SetEulerAngles({0, 0, 31}); }, true},
    };
    for (const Case& c : cases) {
        // The flag stays set until someone clears it, so it is reset before each write; the epoch
        // is compared with its value just before the write instead.
        a->transform()->hasChanged = false;
        const uint64_t epoch = Transform::WorldEpoch();
        c.write(*a->transform());
        EXPECT_EQ(a->transform()->hasChanged, c.changes) << c.what;
        EXPECT_EQ(Transform::WorldEpoch() != epoch, c.changes) << c.what;
    }
}
