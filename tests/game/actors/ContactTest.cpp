#include <gtest/gtest.h>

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

class ContactTest : public testing::ActorFixture {};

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

} // namespace
} // namespace game
