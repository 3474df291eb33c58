#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Voxel.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using When = Ability::When;
using BuffType = MonsterController::BuffType;
using RemoveType = Buff::RemoveType;
using StackType = Buff::StackType;

constexpr int kSlime = 1;
constexpr int kBat = 2;

class ContactTest : public testing::ActorFixture {
protected:
    // An idle tree on the actor that lists the objects its event carries.
    bool Listen(MonsterController* actor, const char* event, std::vector<engine::Object*>& heard) {
        engine::bt::BehaviorTree* runner =
            actor->SetBehavior(engine::bt::BehaviorTreeAsset::FromJson({{"root", {{"class", "Idle"}}}}, "Test/Idle"));
        if (!runner) return false;
        runner->EnableBehavior();
        runner->RegisterEvent(event, [&heard](const engine::bt::BoxedValue& v) { heard.push_back(v.object()); });
        return true;
    }
};

TEST_F(ContactTest, OppositeBodiesTradeTouchTriggersOnce) {
    MonsterController* help = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, engine::Vector3(0, 0, 0));
    MonsterController* harm = Spawn(kBat, Stand::Harm, MonsterController::Type::Default, engine::Vector3(0.8f, 0, 0));
    testing::TriggerRecorder* helpTouches = AddRecorder(help);
    testing::TriggerRecorder* harmTouches = AddRecorder(harm);
    harm->InsertBuff(BuffType::Sleep, RemoveType::Duration, StackType::Auto, 10.0f, 0, 1);
    app.RunFor(0.1f);
    EXPECT_GE(helpTouches->Count(When::OnTouchOpposite), 1);
    EXPECT_GE(harmTouches->Count(When::OnTouchOpposite), 1);
    EXPECT_FALSE(harm->InBuff(BuffType::Sleep)) << "a touch wakes a sleeper";
    ASSERT_EQ(help->contacts.size(), 1u) << "a contact is held once";
    int seen = 0;
    help->QueryContacts([&](engine::Collider*) {
        ++seen;
        return true;
    });
    EXPECT_EQ(seen, 1);
}

TEST_F(ContactTest, AStealthedTouchIsRevealedAndSparesTheOther) {
    MonsterController* help = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, engine::Vector3(0, 0, 0));
    MonsterController* harm = Spawn(kBat, Stand::Harm, MonsterController::Type::Default, engine::Vector3(0.8f, 0, 0));
    testing::TriggerRecorder* helpTouches = AddRecorder(help);
    ASSERT_TRUE(help->Stealth(0.0f));
    app.RunFor(0.1f);
    EXPECT_FALSE(help->inStealthing.Attribute());
    EXPECT_TRUE(harm->InBuff(BuffType::Invulnerable)) << "the touched one is spared a moment";
    EXPECT_GT(helpTouches->Count(When::OnTouchOpposite), 0) << "once revealed it touches as usual";
}

TEST_F(ContactTest, AWallTouchIsReported) {
    MonsterController* actor = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, engine::Vector3(0, 0, 0));
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->layer = engine::LayerMask::NameToLayer("Wall");
    wall->transform()->SetPosition(engine::Vector3(0.9f, 0, 0));
    auto* box = wall->AddComponent<engine::BoxCollider>();
    box->SetSize(engine::Vector3(1, 1, 1));
    wall->AddComponent<Voxel>();
    int touches = 0;
    actor->onTouchWall.Add([&](Monster* m) {
        EXPECT_EQ(m, actor->Monster());
        ++touches;
    });
    app.RunFor(0.1f);
    EXPECT_GE(touches, 2) << "told at the first contact and while it stays";
    engine::Destroy(wall);
    app.RunFor(0.1f);
    EXPECT_TRUE(actor->contacts.empty() || !actor->contacts.front()) << "an ended contact is dropped";
}

// The wall's cell is found once and kept by the wall's object: a cell taken
// off or put on the wall must show at the next contact step.
TEST_F(ContactTest, TheTreeHearsTheCellTheWallHoldsNow) {
    MonsterController* actor = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, engine::Vector3(0, 0, 0));
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->layer = engine::LayerMask::NameToLayer("Wall");
    wall->transform()->SetPosition(engine::Vector3(0.9f, 0, 0));
    wall->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(1, 1, 1));
    Voxel* first = wall->AddComponent<Voxel>();
    // A plain wall on the other side keeps the actor wedged in contact.
    engine::GameObject* plain = engine::GameObject::Create("Wall");
    plain->layer = wall->layer;
    plain->transform()->SetPosition(engine::Vector3(-0.9f, 0, 0));
    plain->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(1, 1, 1));
    std::vector<engine::Object*> cells;
    ASSERT_TRUE(Listen(actor, "OnCollideWall", cells));
    int touches = 0;
    actor->onTouchWall.Add([&](Monster*) { ++touches; });

    app.RunFor(0.1f);
    ASSERT_FALSE(cells.empty());
    for (engine::Object* c : cells) EXPECT_EQ(c, first);
    engine::DestroyImmediate(first);
    cells.clear();
    const int before = touches;
    app.RunFor(0.1f);
    EXPECT_TRUE(cells.empty()) << "no cell is told once the wall has none";
    EXPECT_GT(touches, before) << "the wall still touches";
    Voxel* second = wall->AddComponent<Voxel>();
    app.RunFor(0.1f);
    ASSERT_FALSE(cells.empty());
    for (engine::Object* c : cells) EXPECT_EQ(c, second);
}

// Contacts end in any order and with colliders gone; a lasting contact is
// told only while its own contact is held.
TEST_F(ContactTest, ContactsOfSeveralWallsComeAndGo) {
    MonsterController* actor = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, engine::Vector3(0, 0, 0));
    std::vector<engine::GameObject*> walls;
    for (const engine::Vector3& at : {engine::Vector3(0.9f, 0, 0), engine::Vector3(-0.9f, 0, 0), engine::Vector3(0, 0.9f, 0),
                                     engine::Vector3(0, -0.9f, 0)}) {
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->layer = engine::LayerMask::NameToLayer("Wall");
        wall->transform()->SetPosition(at);
        wall->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(1, 1, 1));
        walls.push_back(wall);
    }
    app.RunFor(0.1f);
    EXPECT_EQ(actor->contacts.size(), 4u);
    engine::Destroy(walls[1]);
    app.RunFor(0.1f);
    int live = 0;
    for (const auto& c : actor->contacts) live += c ? 1 : 0;
    EXPECT_EQ(live, 3) << "the walls left are still held";
    for (size_t i : {0u, 2u, 3u}) engine::Destroy(walls[i]);
    app.RunFor(0.1f);
    for (const auto& c : actor->contacts) EXPECT_FALSE(c);
    // A wall put back begins a contact held once.
    engine::GameObject* again = engine::GameObject::Create("Wall");
    again->layer = engine::LayerMask::NameToLayer("Wall");
    again->transform()->SetPosition(engine::Vector3(0.9f, 0, 0));
    auto* box = again->AddComponent<engine::BoxCollider>();
    box->SetSize(engine::Vector3(1, 1, 1));
    app.RunFor(0.1f);
    int held = 0;
    for (const auto& c : actor->contacts) held += c.get() == box ? 1 : 0;
    EXPECT_EQ(held, 1);
}

// A model reads its actor as a plain link both keep true: it reads the
// actor until the actor is freed, then none, whichever goes first, however
// many models name one actor (the player's team) and after a rebinding.
TEST_F(ContactTest, AModelsActorReadsNoneOnceTheActorIsFreed) {
    MonsterController* first = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, engine::Vector3(0, 0, 0));
    MonsterController* second = Spawn(kBat, Stand::Help, MonsterController::Type::Default, engine::Vector3(5, 0, 0));
    MonsterController* third = Spawn(kBat, Stand::Harm, MonsterController::Type::Default, engine::Vector3(-5, 0, 0));
    Monster* firstModel = first->Monster();
    Monster* secondModel = second->Monster();
    Monster* thirdModel = third->Monster();
    ASSERT_EQ(firstModel->Controller(), first);

    // The second actor takes the first model too, as the player takes its team's.
    firstModel->Controller(second);
    EXPECT_EQ(firstModel->Controller(), second);
    engine::DestroyImmediate(first);  // no longer named by any model
    EXPECT_EQ(firstModel->Controller(), second);

    engine::Destroy(second);
    EXPECT_EQ(secondModel->Controller(), second) << "read as live until the end of the frame";
    app.Frame();
    EXPECT_EQ(firstModel->Controller(), nullptr);
    EXPECT_EQ(secondModel->Controller(), nullptr);

    // The model goes first: its actor goes afterwards without reading it.
    engine::DestroyImmediate(thirdModel);
    engine::DestroyImmediate(third);
    // Bodies whose model has no actor still take contacts.
    app.RunFor(0.1f);
    EXPECT_EQ(firstModel->Controller(), nullptr);
}

// The contact list and its addresses stay one list through begins, ends,
// freed colliders and a door's drop; a collider is held once.
TEST_F(ContactTest, ALastingContactIsFoundAmongManyAndHeldOnce) {
    MonsterController* actor = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, engine::Vector3(0, 0, 0));
    MonsterController* other = Spawn(kBat, Stand::Harm, MonsterController::Type::Default, engine::Vector3(0.8f, 0, 0));
    std::vector<engine::BoxCollider*> boxes;
    for (const engine::Vector3& at : {engine::Vector3(-0.9f, 0, 0), engine::Vector3(0, 0.9f, 0), engine::Vector3(0, -0.9f, 0)}) {
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->layer = engine::LayerMask::NameToLayer("Wall");
        wall->transform()->SetPosition(at);
        boxes.push_back(wall->AddComponent<engine::BoxCollider>());
        boxes.back()->SetSize(engine::Vector3(1, 1, 1));
    }
    const auto heldOnce = [&](const engine::Collider* c) {
        int n = 0;
        for (const auto& held : actor->contacts) n += held.get() == c ? 1 : 0;
        return n == 1;
    };
    for (int round = 0; round < 3; ++round) {
        app.RunFor(0.1f);
        for (engine::BoxCollider* box : boxes) {
            if (box) {
                EXPECT_TRUE(heldOnce(box)) << round;
            }
        }
        if (round == 0) {
            EXPECT_TRUE(heldOnce(other->colliderBody.get())) << "an actor's body too";
        }
        // A collider freed at once, without its contact ending first.
        if (round < 2) engine::DestroyImmediate(std::exchange(boxes[static_cast<size_t>(round)], nullptr)->gameObject());
    }
    int walls = 0;
    for (const auto& c : actor->contacts) walls += c && c.get() != other->colliderBody.get() ? 1 : 0;
    EXPECT_EQ(walls, 1) << "only the wall left is held";
}

// A lasting contact keeps what it learnt of the other body only while it
// holds: the tree hears the actor the body's model names at each step, and
// the touch triggers follow the sides as they stand, through a side change,
// the model bound to another actor, that actor freed and a binding back.
TEST_F(ContactTest, ALastingContactTellsTheOtherSideAsItIsNow) {
    MonsterController* actor = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, engine::Vector3(0, 0, 0));
    MonsterController* other = Spawn(kBat, Stand::Harm, MonsterController::Type::Default, engine::Vector3(0.8f, 0, 0));
    MonsterController* stranger = Spawn(kBat, Stand::Help, MonsterController::Type::Default, engine::Vector3(-8, 0, 0));
    std::vector<engine::Object*> heard;
    ASSERT_TRUE(Listen(actor, "OnCollide", heard));
    testing::TriggerRecorder* touches = AddRecorder(actor);
    engine::Collider* body = other->colliderBody.get();
    const auto step = [&] {
        heard.clear();
        touches->fired.clear();
        app.RunFor(0.1f);
        int held = 0;
        for (const auto& c : actor->contacts) held += c.get() == body ? 1 : 0;
        return held == 1;
    };
    const auto heardOnly = [&](engine::Object* who) {
        return !heard.empty() && std::all_of(heard.begin(), heard.end(), [&](engine::Object* o) { return o == who; });
    };
    Monster* model = other->Monster();

    ASSERT_TRUE(step());
    EXPECT_TRUE(heardOnly(other));
    EXPECT_GT(touches->Count(When::OnTouchOpposite), 0);

    other->SetStand(Stand::Help, false);
    ASSERT_TRUE(step()) << "the bodies stay in contact";
    EXPECT_TRUE(heardOnly(other));
    EXPECT_EQ(touches->Count(When::OnTouchOpposite), 0) << "no longer opposite";

    model->Controller(stranger);
    ASSERT_TRUE(step());
    EXPECT_TRUE(heardOnly(stranger)) << "the body's model names another actor";
    EXPECT_EQ(touches->Count(When::OnTouchOpposite), 0);

    stranger->SetStand(Stand::Harm, false);
    ASSERT_TRUE(step());
    EXPECT_TRUE(heardOnly(stranger));
    EXPECT_GT(touches->Count(When::OnTouchOpposite), 0) << "the actor now named stands opposite";

    engine::DestroyImmediate(stranger);
    ASSERT_TRUE(step());
    EXPECT_TRUE(heard.empty()) << "a freed actor is never told";
    EXPECT_EQ(touches->Count(When::OnTouchOpposite), 0);

    model->Controller(other);
    ASSERT_TRUE(step());
    EXPECT_TRUE(heardOnly(other));
    EXPECT_EQ(touches->Count(When::OnTouchOpposite), 0);
}

} // namespace
} // namespace game
