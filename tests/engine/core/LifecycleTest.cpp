/*
 * Runs an Application frame by frame and compares the callbacks its components got with the
 * expected order. A component appends "label.callback" to a vector owned by the fixture, which it
 * reaches through a file-wide pointer. Tests clear that vector between steps, so an expectation
 * covers what happened since the last clear. Creation, activation and destruction are triggered
 * between frames or from inside a callback, to show what runs at once and what waits for a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
// Null outside a running test. The fixture destroys trace before app, as members go in reverse
// order, so TearDown must clear this first or a callback run while app is torn down would write to
// a dead vector.
std::vector<std::string>* gTrace = nullptr;

class Tracer : public Component {
public:
    std::string label = "t";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        if (gTrace) gTrace->push_back(label + "." + what);
    }
};

class Plain : public Component {};

struct LifecycleTest : ::testing::Test {
    Application app;
    std::vector<std::string> trace;
    void SetUp() override {
        gTrace = &trace;
        Time::SetFixedDeltaTime(1.0f / 60.0f);  // one physics step a frame keeps the table short
    }
    void TearDown() override { gTrace = nullptr; }
};
} // namespace

TEST_F(LifecycleTest, CallbacksRunInTheEngineOrder) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Tracer>();
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    trace.clear();
    app.Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Start", "t.FixedUpdate", "t.Update", "t.LateUpdate"}));
    trace.clear();
    go->SetActive(false);
    go->SetActive(true);
    // Destroy leaves no entry in the trace at this point: the object still gets one more round of
    // updates, and OnDisable and OnDestroy follow LateUpdate.
    Destroy(go);
    EXPECT_EQ(trace, (std::vector<std::string>{"t.OnDisable", "t.OnEnable"}));
    trace.clear();
    app.Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"t.FixedUpdate", "t.Update", "t.LateUpdate", "t.OnDisable",
                                               "t.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    auto* t = go->AddComponent<Tracer>();
    app.Frame();
    EXPECT_TRUE(trace.empty());
    // Awake was put off by the inactive object, not lost: it comes before OnEnable and Start once
    // the object is activated.
    go->SetActive(true);
    app.Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable", "t.Start", "t.FixedUpdate", "t.Update",
                                               "t.LateUpdate"}));
    EXPECT_TRUE(t->isActiveAndEnabled());
}

TEST_F(LifecycleTest, WeakHandleReadsEmptyAfterEndOfFrame) {
    GameObject* go = GameObject::Create("a");
    auto* c = go->AddComponent<Plain>();
    Ref<GameObject> goRef(go);
    Ref<Plain> cRef(c);
    Destroy(go);
    EXPECT_TRUE(goRef);  // still there until the frame ends
    app.Frame();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(cRef);
    EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(LifecycleTest, ObjectCreatedDuringFrameStartsNextFrame) {
    struct Spawner : Component {
        bool spawned = false;
        void Update() override {
            if (spawned) return;
            spawned = true;
            // Awake and OnEnable run inside AddComponent, before the label is changed, so they are
            // traced as "t" and the later Start as "c".
            auto* t = GameObject::Create("child")->AddComponent<Tracer>();
            t->label = "c";
        }
    };
    GameObject::Create("s")->AddComponent<Spawner>();
    app.Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));  // labelled after Awake
    trace.clear();
    app.Frame();
    EXPECT_EQ(trace.front(), "c.Start");
}

// Starts queued by a Start run on the next frame, in the order queued, each
// once, while the queue and its spare trade places frame after frame with
// more starts each time.
TEST_F(LifecycleTest, StartsQueuedByAStartRunTheNextFrameInOrder) {
    struct Breeder : Component {
        std::string label;
        int depth = 0;
        void Start() override {
            if (gTrace) gTrace->push_back(label);
            if (depth >= 3) return;
            for (const char* tail : {"a", "b"}) {
                auto* child = GameObject::Create(label + tail)->AddComponent<Breeder>();
                child->label = label + tail;
                // Setting label and depth after AddComponent is early enough, since Start waits
                // for the next frame. Depths 0 to 3 give 1, 2, 4 and 8 starts; those at depth 3
                // create nothing, so the fifth frame is empty.
                child->depth = depth + 1;
            }
        }
    };
    GameObject::Create("r")->AddComponent<Breeder>()->label = "r";
    const std::vector<std::vector<std::string>> frames = {
        {"r"},
        {"ra", "rb"},
        {"raa", "rab", "rba", "rbb"},
        {"raaa", "raab", "raba", "rabb", "rbaa", "rbab", "rbba", "rbbb"},
        {},
    };
    for (const auto& expected : frames) {
        trace.clear();
        app.Frame();
        EXPECT_EQ(trace, expected);
    }
}
