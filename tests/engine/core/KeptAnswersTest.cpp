// What a game object keeps of its components between asks (the answer of a
// type search, the receivers of a message) must follow every change of the
// component list.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {
std::vector<std::string>* heard = nullptr;

class Cell : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    std::string label = "cell";
    void OnTouch() { heard->push_back(label); }
};
ENGINE_MESSAGES(Cell, Component, ENGINE_RECEIVER(Cell, "OnTouch", OnTouch))

class Spike : public Cell {};

// Hears the touch and, on its first, changes the object's list under the walk.
class Changer : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    enum class Does { Nothing, AddCell, DestroyFirst, SendOther };
    Does does = Does::Nothing;
    Component* first = nullptr;
    void OnTouch() {
        heard->push_back("changer");
        const Does now = does;
        does = Does::Nothing;
        switch (now) {
        case Does::AddCell: gameObject()->AddComponent<Cell>()->label = "added"; break;
        case Does::DestroyFirst: DestroyImmediate(first); break;
        case Does::SendOther:
            // Two names not kept yet take both kept lists, the walk's too.
            gameObject()->SendMessage("OnThird");
            gameObject()->SendMessage("OnFourth");
            gameObject()->SendMessage("OnOther");
            break;
        case Does::Nothing: break;
        }
    }
    void OnOther() { heard->push_back("other"); }
};
ENGINE_MESSAGES(Changer, Component, ENGINE_RECEIVER(Changer, "OnTouch", OnTouch),
                ENGINE_RECEIVER(Changer, "OnOther", OnOther))

// Asks its object for a cell while it is being freed.
class Asker : public Component {
public:
    Cell** seen = nullptr;
    void OnDestroy() override {
        if (seen) *seen = GetComponent<Cell>();
    }
};

// Reads its transform's place as it is destroyed and as it is freed.
class PlaceReader : public Component {
public:
    std::vector<Transform*>* seen = nullptr;
    ~PlaceReader() override {
        if (seen) seen->push_back(transform());
        if (transform()) (void)transform()->position();
    }
    void OnDestroy() override {
        if (seen) seen->push_back(transform());
        (void)transform()->position();
    }
};

// Touches its own object as it is freed: the cells hear, it does not.
class FarewellCell : public Cell {
public:
    ~FarewellCell() override { gameObject()->SendMessage("OnTouch"); }
};

int tableReads = 0;
// Hears the phases of a contact and counts how often its receiver table is
// read: a message whose receivers are kept reads no table.
class Phases : public Component {
public:
    static const MessageTable& StaticMessages();
    const MessageTable& Messages() const override {
        ++tableReads;
        return StaticMessages();
    }
    std::string label = "phases";
    void OnBegin() { heard->push_back(label + " begin"); }
    void OnStay() { heard->push_back(label + " stay"); }
    void OnEnd() { heard->push_back(label + " end"); }
    void OnHit() { heard->push_back(label + " hit"); }
};
ENGINE_MESSAGES(Phases, Component, ENGINE_RECEIVER(Phases, "OnBegin", OnBegin),
                ENGINE_RECEIVER(Phases, "OnStay", OnStay), ENGINE_RECEIVER(Phases, "OnEnd", OnEnd),
                ENGINE_RECEIVER(Phases, "OnHit", OnHit))

struct KeptAnswers : ::testing::Test {
    void SetUp() override { heard = &log; }
    void TearDown() override { heard = nullptr; }
    Application app;
    std::vector<std::string> log;
};
} // namespace

TEST_F(KeptAnswers, TypeSearchFollowsAddsAndRemovals) {
    GameObject* go = GameObject::Create("wall");
    EXPECT_EQ(go->GetComponent<Cell>(), nullptr);  // none is kept too
    auto* spike = go->AddComponent<Spike>();
    EXPECT_EQ(go->GetComponent<Cell>(), spike);
    EXPECT_EQ(go->GetComponent<Spike>(), spike);
    auto* cell = go->AddComponent<Cell>();
    EXPECT_EQ(go->GetComponent<Cell>(), spike);  // the first in order still
    DestroyImmediate(spike);
    EXPECT_EQ(go->GetComponent<Cell>(), cell);
    EXPECT_EQ(go->GetComponent<Spike>(), nullptr);
    Destroy(cell);
    EXPECT_EQ(go->GetComponent<Cell>(), cell);  // until the end of the frame
    app.Frame();
    EXPECT_EQ(go->GetComponent<Cell>(), nullptr);
    EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
}

TEST_F(KeptAnswers, MoreTypesThanKeptStillAnswerRight) {
    GameObject* go = GameObject::Create("wall");
    auto* cell = go->AddComponent<Cell>();
    auto* changer = go->AddComponent<Changer>();
    auto* asker = go->AddComponent<Asker>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(go->GetComponent<Cell>(), cell);
        EXPECT_EQ(go->GetComponent<Spike>(), nullptr);
        EXPECT_EQ(go->GetComponent<Changer>(), changer);
        EXPECT_EQ(go->GetComponent<Asker>(), asker);
        EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
        EXPECT_EQ(go->GetComponent<Component>(), go->transform());
    }
}

TEST_F(KeptAnswers, AskedWhileTheObjectIsFreed) {
    GameObject* go = GameObject::Create("wall");
    auto* asker = go->AddComponent<Asker>();
    auto* cell = go->AddComponent<Cell>();
    EXPECT_EQ(go->GetComponent<Cell>(), cell);
    Cell* seen = nullptr;
    asker->seen = &seen;
    Destroy(go);
    app.Frame();
    EXPECT_EQ(seen, cell);  // destroy callbacks run before anything is freed
}

TEST_F(KeptAnswers, ReceiversFollowTheComponentList) {
    GameObject* go = GameObject::Create("wall");
    go->SendMessage("OnTouch");  // nobody yet
    auto* a = go->AddComponent<Cell>();
    a->label = "a";
    go->SendMessage("OnTouch");
    auto* b = go->AddComponent<Cell>();
    b->label = "b";
    go->SendMessage("OnTouch");
    DestroyImmediate(a);
    go->SendMessage("OnTouch");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b", "b"}));
    // More receivers than a kept list holds: every one still hears, in order.
    log.clear();
    for (const char* label : {"c", "d", "e"}) go->AddComponent<Cell>()->label = label;
    go->SendMessage("OnTouch");
    go->SendMessage("OnTouch");
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "d", "e", "b", "c", "d", "e"}));
}

TEST_F(KeptAnswers, ReceiversFollowEnablingAndActivity) {
    GameObject* go = GameObject::Create("wall");
    auto* a = go->AddComponent<Cell>();
    go->SendMessage("OnTouch");
    a->SetEnabled(false);  // a disabled component still hears messages, as in the engine
    go->SendMessage("OnTouch");
    go->SetActive(false);
    go->SendMessage("OnTouch");
    go->SetActive(true);
    go->SendMessage("OnTouch");
    EXPECT_EQ(log, (std::vector<std::string>{"cell", "cell", "cell"}));
}

// A receiver that changes the list during the walk: the walk goes on over
// the live list from where it was.
TEST_F(KeptAnswers, ChangesDuringTheWalk) {
    struct Case {
        Changer::Does does;
        std::vector<std::string> first, second;
    };
    const Case cases[] = {
        // A component added during dispatch is not called; it hears the next one.
        {Changer::Does::AddCell, {"a", "changer", "b"}, {"a", "changer", "b", "added"}},
        // The first removed: the list shifts under the walk, which goes on from the next place.
        {Changer::Does::DestroyFirst, {"a", "changer"}, {"changer", "b"}},
        // Nested messages on the same object take the kept lists; the walk keeps its own.
        {Changer::Does::SendOther, {"a", "changer", "other", "b"}, {"a", "changer", "b"}},
    };
    for (const Case& c : cases) {
        log.clear();
        GameObject* go = GameObject::Create("wall");
        auto* a = go->AddComponent<Cell>();
        a->label = "a";
        auto* changer = go->AddComponent<Changer>();
        go->AddComponent<Cell>()->label = "b";
        changer->does = c.does;
        changer->first = a;
        go->SendMessage("OnOther");  // a second kept list beside the touch's
        log.clear();
        go->SendMessage("OnTouch");
        EXPECT_EQ(log, c.first) << static_cast<int>(c.does);
        log.clear();
        go->SendMessage("OnTouch");
        EXPECT_EQ(log, c.second) << static_cast<int>(c.does);
        DestroyImmediate(go);
    }
}

// A component's transform is its object's from the moment it joins, through
// new parents and other components coming and going, to its freeing.
TEST_F(KeptAnswers, AComponentsTransformIsItsObjectsToTheEnd) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    GameObject* panel = GameObject::CreateWith<RectTransform>("panel", child->transform());
    std::vector<Transform*> seen;
    std::vector<std::pair<GameObject*, Component*>> parts;
    for (GameObject* go : {root, child, panel}) {
        auto* reader = go->AddComponent<PlaceReader>();
        reader->seen = &seen;
        parts.emplace_back(go, reader);
        parts.emplace_back(go, go->AddComponent<Cell>());
        parts.emplace_back(go, go->transform());
    }
    const auto expectOwn = [&](const std::string& what) {
        for (const auto& [go, part] : parts) EXPECT_EQ(part->transform(), go->transform()) << what;
    };
    EXPECT_NE(dynamic_cast<RectTransform*>(panel->transform()), nullptr);
    expectOwn("made");
    panel->transform()->SetParent(root->transform());
    child->transform()->SetParent(nullptr);
    expectOwn("new parents");
    Component* const gone = root->GetComponent<Cell>();
    std::erase_if(parts, [&](const auto& p) { return p.second == gone; });
    DestroyImmediate(gone);
    root->AddComponent<Cell>();
    expectOwn("a component removed, another added");

    // The panel goes with its root at the end of the frame, the child at
    // once: each reader reads its own transform to the last.
    const Transform* const childPlace = child->transform();
    const Transform* const rootPlace = root->transform();
    const Transform* const panelPlace = panel->transform();
    DestroyImmediate(child);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], childPlace);
    EXPECT_EQ(seen[1], childPlace);
    Destroy(root);
    app.Frame();
    ASSERT_EQ(seen.size(), 6u);
    for (size_t i = 2; i < seen.size(); ++i) EXPECT_TRUE(seen[i] == rootPlace || seen[i] == panelPlace) << i;
    EXPECT_EQ(std::count(seen.begin() + 2, seen.end(), rootPlace), 2);
    EXPECT_EQ(std::count(seen.begin() + 2, seen.end(), panelPlace), 2);
}

// Component lists live in kept blocks, so a list freed with its object (or
// outgrown) serves the next one at once: objects made and freed between adds
// still hold their own components, in the order added, and hear in that order.
TEST_F(KeptAnswers, ComponentListsHoldTheirOwnThroughReuse) {
    std::vector<GameObject*> live;
    std::vector<std::vector<std::string>> labels;
    int made = 0;
    for (int round = 0; round < 6; ++round) {
        for (int k = 0; k < 3; ++k) {
            live.push_back(GameObject::Create("o" + std::to_string(made++)));
            labels.emplace_back();
        }
        for (size_t i = 0; i < live.size(); ++i) {
            const std::string label = live[i]->name + "." + std::to_string(round);
            live[i]->AddComponent<Cell>()->label = label;
            labels[i].push_back(label);
        }
        // The oldest object goes, and the next one loses its first cell.
        DestroyImmediate(live.front());
        live.erase(live.begin());
        labels.erase(labels.begin());
        DestroyImmediate(live.front()->GetComponent<Cell>());
        labels.front().erase(labels.front().begin());
    }
    ASSERT_EQ(live.size(), 12u);
    for (size_t i = 0; i < live.size(); ++i) {
        const auto& list = live[i]->Components();
        ASSERT_EQ(list.size(), labels[i].size() + 1) << live[i]->name;
        EXPECT_EQ(list.front().get(), live[i]->transform());
        log.clear();
        live[i]->SendMessage("OnTouch");
        EXPECT_EQ(log, labels[i]) << live[i]->name;
    }
}

// A kept receiver list names its components: one freed and another taking its
// place in the list is the new one that hears, for either of the kept lists.
TEST_F(KeptAnswers, AReceiverTakingAFreedOnesPlaceIsTheOneThatHears) {
    for (const char* kept : {"OnTouch", "OnOther"}) {
        SCOPED_TRACE(kept);
        GameObject* go = GameObject::Create("wall");
        auto* first = go->AddComponent<Changer>();
        go->SendMessage("OnTouch");
        go->SendMessage("OnOther");  // both lists kept
        log.clear();
        DestroyImmediate(first);
        go->AddComponent<Cell>()->label = "new";
        go->SendMessage(kept);
        go->AddComponent<Changer>();
        go->SendMessage(kept);
        const std::vector<std::string> touch{"new", "new", "changer"}, other{"other"};
        EXPECT_EQ(log, std::string(kept) == "OnTouch" ? touch : other);
        DestroyImmediate(go);
    }
}

// A component being freed on its own is out of its object's kept receivers
// before its destructor runs: a message sent then reaches only the others.
TEST_F(KeptAnswers, AComponentBeingFreedHearsNoMoreMessages) {
    GameObject* go = GameObject::Create("wall");
    auto* leaving = go->AddComponent<FarewellCell>();
    leaving->label = "leaving";
    go->AddComponent<Cell>()->label = "staying";
    go->SendMessage("OnTouch");  // the list is kept, naming both
    log.clear();
    DestroyImmediate(leaving);
    EXPECT_EQ(log, std::vector<std::string>{"staying"});
    DestroyImmediate(go);
}

// Objects start on a cache line of their own, so the fields a frame reads
// together share the lines they were placed on.
TEST_F(KeptAnswers, ObjectsStartOnALineOfTheirOwn) {
    for (int i = 0; i < 8; ++i) {
        GameObject* go = GameObject::Create("o" + std::to_string(i));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(go) % 64, 0u);
        GameObject* child = GameObject::Create("child", go->transform());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(child) % 64, 0u);
    }
}

// The same changes under a walk of a kept list (two receivers), the list
// kept first, second or third: the walk goes on over the live list from where it was.
TEST_F(KeptAnswers, ChangesDuringAKeptWalk) {
    struct Case {
        Changer::Does does;
        std::vector<std::string> first, second;
    };
    const Case cases[] = {
        {Changer::Does::AddCell, {"changer", "b"}, {"changer", "b", "added"}},
        // The one after it removed: nobody is left to hear.
        {Changer::Does::DestroyFirst, {"changer"}, {"changer"}},
        {Changer::Does::SendOther, {"changer", "other", "b"}, {"changer", "b"}},
    };
    for (const int before : {0, 1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(c.does) << " after " << before);
            GameObject* go = GameObject::Create("wall");
            auto* changer = go->AddComponent<Changer>();
            auto* b = go->AddComponent<Cell>();
            b->label = "b";
            changer->does = c.does;
            changer->first = b;
            const char* const others[] = {"OnOther", "OnThird"};
            for (int k = 0; k < before; ++k) go->SendMessage(others[k]);  // the touch's list kept beside others
            log.clear();
            go->SendMessage("OnTouch");
            EXPECT_EQ(log, c.first);
            log.clear();
            go->SendMessage("OnTouch");
            EXPECT_EQ(log, c.second);
            DestroyImmediate(go);
        }
    }
}

// An actor in contact hears the begin, stay and end messages in turn: each
// keeps its list, read from the receiver tables once after each change of
// the component list; a fourth message takes the list used longest ago.
TEST_F(KeptAnswers, ThreeMessagesInTurnKeepTheirLists) {
    GameObject* go = GameObject::Create("actor");
    auto* a = go->AddComponent<Phases>();
    a->label = "a";
    const std::vector<std::string> turn{"OnStay", "OnBegin", "OnStay", "OnEnd", "OnStay"};
    const auto play = [&](const std::vector<std::string>& messages) {
        log.clear();
        tableReads = 0;
        for (const std::string& m : messages) go->SendMessage(m);
        return tableReads;
    };
    const std::vector<std::string> heardByA{"a stay", "a begin", "a stay", "a end", "a stay"};
    EXPECT_EQ(play(turn), 3);  // each learnt once
    EXPECT_EQ(log, heardByA);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(play(turn), 0) << round;
        EXPECT_EQ(log, heardByA) << round;
    }

    // Another receiver joins: every list is learnt again, once, with both.
    auto* b = go->AddComponent<Phases>();
    b->label = "b";
    const std::vector<std::string> heardByBoth{"a stay", "b stay", "a begin", "b begin", "a stay",
                                               "b stay", "a end",  "b end",   "a stay",  "b stay"};
    EXPECT_EQ(play(turn), 6);
    EXPECT_EQ(log, heardByBoth);
    EXPECT_EQ(play(turn), 0);
    EXPECT_EQ(log, heardByBoth);

    // One leaves: the lists follow, and stay kept.
    DestroyImmediate(a);
    const std::vector<std::string> heardByB{"b stay", "b begin", "b stay", "b end", "b stay"};
    EXPECT_EQ(play(turn), 3);
    EXPECT_EQ(log, heardByB);
    EXPECT_EQ(play(turn), 0);
    EXPECT_EQ(log, heardByB);

    // Lists used stay, begin, stay, end, stay: a message not kept takes the
    // list used longest ago (begin's first), and only that one.
    struct Step {
        std::string message;
        int reads;
    };
    const Step steps[] = {{"OnHit", 1}, {"OnBegin", 1}, {"OnHit", 0}, {"OnStay", 0},  {"OnEnd", 1},
                          {"OnHit", 0}, {"OnStay", 0},  {"OnBegin", 1}, {"OnHit", 0}, {"OnBegin", 0}};
    for (const Step& step : steps) {
        EXPECT_EQ(play({step.message}), step.reads) << step.message;
        ASSERT_EQ(log.size(), 1u) << step.message;
    }
}
