/*
 * Checks how a monster altar holds one monster and lets it go. The fixture adds a scaled altar
 * with a child stand to the run and room it inherits. The tests then have the altar draw from a
 * lottery and read the monster's parent, enabled flag, body collisions and room membership.
 * Generating fills an empty altar and changes nothing while a monster is held. Releasing empties
 * the altar and, when the run has a current room, hands the monster to it.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterAltar.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"
#include "game/settings/LotterySetting.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

class MonsterAltarTest : public testing::ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        engine::GameObject* holder = engine::GameObject::Create("Altar");
        // The holder is moved and scaled by 2 and the stand is offset, so a monster placed by its
        // world pose would fail the checks for local position zero and local scale one.
        holder->transform()->SetPosition(engine::Vector3(3.0f, 2.0f, 0.0f));
        holder->transform()->SetLocalScale(engine::Vector3(2.0f, 2.0f, 2.0f));
        stand = engine::GameObject::Create("Stand", holder->transform());
        stand->transform()->SetLocalPosition(engine::Vector3(0.0f, 1.0f, 0.0f));
        altar = holder->AddComponent<MonsterAltar>();
        altar->altar = stand;
        slimes = engine::Resources::Load<MonsterLotterySetting>("Settings/Lotteries/Monsters/Slime");
        // A fatal failure in SetUp keeps the test body from running, so the tests pass `slimes` on
        // without checking it.
        ASSERT_TRUE(slimes);
    }

    MonsterAltar* altar = nullptr;
    engine::GameObject* stand = nullptr;
    std::shared_ptr<MonsterLotterySetting> slimes;
};

TEST_F(MonsterAltarTest, GenerateFreezesTheMonsterOnTheStand) {
    altar->GenerateMonster(slimes);
    Monster* held = altar->GetMonster();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->transform()->parent(), stand->transform());
    EXPECT_EQ(held->transform()->localPosition(), engine::Vector3::zero);
    EXPECT_EQ(held->transform()->localScale(), engine::Vector3::one);
    EXPECT_FALSE(held->enabled());
    ASSERT_TRUE(held->GetBody());
    EXPECT_FALSE(held->GetBody()->detectCollisions());
    // While it is held the monster does not count as one of the room's; that changes on release.
    EXPECT_FALSE(room->HasMonster(held));
    // Frozen over frames too.
    for (int i = 0; i < 10; ++i) app.Frame();
    EXPECT_EQ(altar->GetMonster(), held);
    EXPECT_EQ(held->transform()->localPosition(), engine::Vector3::zero);
}

TEST_F(MonsterAltarTest, SecondGenerateKeepsTheHeldMonster) {
    altar->GenerateMonster(slimes);
    Monster* first = altar->GetMonster();
    ASSERT_TRUE(first);
    // The total is compared as well as the pointer, because an extra monster left loose in the
    // scene would not show through GetMonster.
    const size_t monsters = engine::FindObjectsOfType<Monster>(true).size();
    altar->GenerateMonster(slimes);
    EXPECT_EQ(altar->GetMonster(), first);
    EXPECT_EQ(engine::FindObjectsOfType<Monster>(true).size(), monsters);
}

TEST_F(MonsterAltarTest, ReleaseHandsTheMonsterToTheCurrentRoom) {
    altar->GenerateMonster(slimes);
    Monster* held = altar->GetMonster();
    ASSERT_TRUE(held);
    altar->ReleaseMonster();
    EXPECT_FALSE(altar->GetMonster());
    EXPECT_TRUE(room->HasMonster(held));
    EXPECT_EQ(held->transform()->parent(), room->transform());
    EXPECT_TRUE(held->enabled());
    EXPECT_TRUE(held->GetBody()->detectCollisions());
    EXPECT_EQ(held->Controller()->room.get(), room);
    // The altar can hold a new one after a release.
    altar->GenerateMonster(slimes);
    EXPECT_TRUE(altar->GetMonster());
    EXPECT_NE(altar->GetMonster(), held);
}

TEST_F(MonsterAltarTest, ReleaseWithoutARoomForgetsTheMonsterWithCollisionsOn) {
    altar->GenerateMonster(slimes);
    Monster* held = altar->GetMonster();
    ASSERT_TRUE(held);
    // At -1, -1 the run has no current room, so the monster joins none and stays disabled.
    run->curX = -1;
    run->curY = -1;
    altar->ReleaseMonster();
    EXPECT_FALSE(altar->GetMonster());
    EXPECT_FALSE(held->enabled());
    EXPECT_TRUE(held->GetBody()->detectCollisions());
    EXPECT_FALSE(room->HasMonster(held));
}

TEST_F(MonsterAltarTest, ReleaseOnAnEmptyAltarChangesNothing) {
    const size_t inRoom = room->mons.size();
    altar->ReleaseMonster();
    EXPECT_FALSE(altar->GetMonster());
    EXPECT_EQ(room->mons.size(), inRoom);
}

TEST_F(MonsterAltarTest, NothingDrawnLeavesTheAltarEmpty) {
    altar->GenerateMonster(nullptr);
    EXPECT_FALSE(altar->GetMonster());
    // A lottery object with nothing set in it must end like a null one.
    altar->GenerateMonster(std::make_shared<MonsterLotterySetting>());
    EXPECT_FALSE(altar->GetMonster());
}

} // namespace
} // namespace game
