// Polluted, grow and shop rooms over real frames: the polluted stair after
// its fight, the grow room's choices, and the shop's sale and vanishing
// trader drawn on the floor's seeded generator.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SeededRandom.h"
#include "game/dungeon/ServiceRooms.h"
#include "game/dungeon/RoomKindFixture.h"
#include "game/settings/SkillSetting.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Type = MonsterController::Type;
using EffectType = Settings::SkillSetting::Effect::Type;
constexpr int kSlime = 1;
constexpr int kBat = 2;

// --- the polluted room ---

class PollutedRoomTest : public testing::RoomKindFixture<PollutedRoom> {
protected:
    // The base SetUp has to run first, because the stair is stored on the room under test that it
    // provides.
    void SetUp() override {
        RoomKindFixture::SetUp();
        kind->stair = MakeStair(15.0f);
    }
};

TEST_F(PollutedRoomTest, ItsStairLeadsOnPastTheLastFloorOnlyAfterItsFight) {
    // Spawned before Build so that the room has a hostile monster and entering starts a fight. It
    // is held by Ref because the kill may destroy the object as well as end its life.
    engine::Ref<MonsterController> foe = Spawn(kBat, Stand::Harm, Type::Default, engine::Vector3(-20, 0, 0));
    Build();
    EXPECT_EQ(kind->TypeOfEntranceOfNeighbors(), VoxelSetting::VoxelType::EntrancePolluted);
    EXPECT_TRUE(kind->readyToGo);
    EnterKind();
    EXPECT_TRUE(kind->fighted);
    EXPECT_FALSE(kind->stair->activeSelf()) << "the fight hides the stair";
    run->KillAllMonsterInCurrentRoom();
    // The cap of 600 frames turns a room that never clears into a failed check instead of an
    // endless loop.
    for (int frame = 0; frame < 600 && !kind->cleared; ++frame) app.Frame();
    ASSERT_TRUE(kind->cleared);
    EXPECT_TRUE(!foe || !foe->Alive());
    EXPECT_TRUE(kind->stair->activeSelf());
    EXPECT_TRUE(kind->forbiddenStair.Attribute()) << "barred for the stair's delay";
    app.RunFor(3.1f);
    EXPECT_FALSE(kind->forbiddenStair.Attribute());
    // Starts well below the usual end, so the jump from 3 to 16 cannot be mistaken for an ordinary
    // step to 4.
    run->save->clearTotalFloor = 3;
    Walk({1, 0}, 3.0f);
    EXPECT_EQ(run->save->clearTotalFloor, 16) << "the run goes on past its usual last floor";
    EXPECT_EQ(run->floorsLeft, 1);
}

TEST_F(PollutedRoomTest, WithoutAFightItIsNeverDoneButItsStairServes) {
    // No hostile monster was spawned before this, so entering starts no fight and the stair is
    // neither hidden nor barred.
    Build();
    EnterKind();
    app.RunFrames(3);
    EXPECT_FALSE(kind->fighted);
    EXPECT_FALSE(kind->cleared) << "only done after a fight";
    EXPECT_TRUE(kind->stair->activeSelf());
    EXPECT_FALSE(kind->forbiddenStair.Attribute());
}

// --- the grow room ---

class GrowRoomTest : public testing::RoomKindFixture<GrowRoom> {
protected:
    // A neutral option whose carried skill's key effect is of that type.
    MonsterController* Option(EffectType type, float x) {
        // The skill is built in memory with a single effect, so there is no doubt about which one
        // is the key effect.
        auto skill = std::make_shared<Settings::SkillSetting>();
        skill->name = "Option";
        auto effect = std::make_shared<Settings::SkillSetting::Effect>();
        effect->type = type;
        skill->effects.push_back(effect);
        MonsterController* option = Spawn(kSlime, Stand::Neutral, Type::Default, engine::Vector3(x, 10, 0));
        option->LearnSkill(AssetRef<Settings::SkillSetting>(skill), nullptr, 0, false, false, false);
        // Reported to the room by hand, and only after the skill is learned, since the room sorts
        // its options by that skill's effect.
        kind->OnMonsterCreated(option->Monster());
        return option;
    }
    // An option may be destroyed or merely dead when it is checked; either counts as gone.
    static bool Gone(const engine::Ref<MonsterController>& m) { return !m || !m->Alive(); }
};

TEST_F(GrowRoomTest, ChoosingAnAbilityMakesItsGroupVanishAndTheRoomDone) {
    engine::Ref<MonsterController> teachA = Option(EffectType::LearnAbility, -20);
    engine::Ref<MonsterController> teachB = Option(EffectType::LearnAbility, -10);
    engine::Ref<MonsterController> joiner = Option(EffectType::JoinTeam, 10);
    engine::Ref<MonsterController> other = Option(EffectType::Damage, 20);
    Build();
    // Four options give 2 and 1: the two teachers in one group, the joiner in the other, and the
    // Damage option in neither.
    ASSERT_EQ(kind->monsters.size(), 2u);
    ASSERT_EQ(kind->clearRewards.size(), 1u);
    EnterKind();
    app.RunFrames(2);
    EXPECT_FALSE(kind->cleared) << "not done before a choice";

    // Raises the event that follows a used skill, without casting anything. The second of frames
    // after it leaves time for the group to vanish.
    teachA->onSkillUsed.Invoke();
    app.RunFor(1.0f);
    EXPECT_TRUE(kind->selected);
    EXPECT_TRUE(Gone(teachA)) << "the chosen one goes too";
    EXPECT_TRUE(Gone(teachB));
    EXPECT_TRUE(kind->monsters.empty());
    ASSERT_TRUE(joiner);
    EXPECT_TRUE(joiner->Alive()) << "the other group stays";
    EXPECT_TRUE(other && other->Alive());
    EXPECT_TRUE(kind->cleared) << "done once something was chosen";
}

TEST_F(GrowRoomTest, AJoinedOptionIsNotRemovedWithItsGroup) {
    engine::Ref<MonsterController> stays = Option(EffectType::JoinTeam, -10);
    engine::Ref<MonsterController> goes = Option(EffectType::JoinTeam, 10);
    Build();
    EnterKind();
    // The one chosen is now the player's actor.
    kind->clearRewards.front() = player->Monster();
    // The front entry was that of the first option created, the one now chosen. With the player's
    // monster in its place, clearing the group comes across the player's own actor and has to pass
    // it over.
    stays->onSkillUsed.Invoke();
    app.RunFor(1.0f);
    EXPECT_TRUE(Gone(goes));
    EXPECT_TRUE(player->Alive());
    EXPECT_TRUE(kind->selected);
}

TEST_F(GrowRoomTest, TheVanishingRollNeedsTwoOptions) {
    // A tag value of 1000 would make the roll a sure hit, so if nothing vanishes it is because
    // there is only one option, not because of luck.
    GivePlayerTag("GrowMonDisappear", 1000);
    engine::Ref<MonsterController> only = Option(EffectType::LearnAbility, 0);
    Build();
    // Copies the generator's state, not the pointer. Even a draw without visible effect would
    // shift every later roll of the floor, and the comparison catches that.
    const engine::SeededRandom before = *run->GetCurrentRandom();
    EnterKind();
    app.RunFor(1.5f);
    EXPECT_TRUE(only && only->Alive());
    EXPECT_FALSE(kind->traderDisappeared);
    EXPECT_EQ(*run->GetCurrentRandom(), before) << "no draw is made";
}

// --- the shop ---

class ShopRoomTest : public testing::RoomKindFixture<ShopRoom> {
protected:
    MonsterController* Trader(int32_t trade, float x) {
        MonsterController* t = Spawn(kSlime, Stand::Neutral, Type::Default, engine::Vector3(x, 10, 0));
        // Set before the room is told of the monster, because the room takes only monsters with a
        // trade value as traders.
        t->skill.trade = trade;
        kind->OnMonsterCreated(t->Monster());
        return t;
    }
};

TEST_F(ShopRoomTest, OneTraderGoesOnSaleByTheLevelsChance) {
    struct Case {
        int32_t mode;
        int32_t level;
        int32_t chance;
    };
    // Mode 0 has no sale. Otherwise the chance out of 1000 is 1000 on level 1, 300 on level 2 and
    // 100 from level 3 on, with level 7 showing that it falls no further.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 1000}, Case{1, 2, 300}, Case{1, 3, 100}, Case{1, 7, 100}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " level " << c.level);
        engine::GameObject* object = engine::GameObject::Create("Shop");
        // Each case gets a fresh room, so its list of traders starts empty and the count of three
        // below holds. Trader registers with whatever kind points to, so this must come first.
        kind = object->AddComponent<ShopRoom>();
        object->AddComponent<RoomGenerator>();
        run->save->mode = c.mode;
        run->save->curLevel = c.level;
        std::vector<MonsterController*> traders;
        for (int i = 0; i < 3; ++i) traders.push_back(Trader(7, 10.0f * static_cast<float>(i)));
        Spawn(kBat, Stand::Neutral);  // no trade: not a trader
        kind->OnMonsterCreated(room->mons.back().get());
        ASSERT_EQ(kind->traders.size(), 3u);
        for (int seed : {1, 2, 3, 4, 5, 6}) {
            run->randoms = {std::make_shared<engine::SeededRandom>(seed)};
            // A sale in the round before has already cut one price, so all are put back to 7.
            for (MonsterController* t : traders) t->skill.trade = 7;
            // The floor's generator as it stands before the sale's draws.
            engine::SeededRandom expected = *run->GetCurrentRandom();
            int onSale = -1;
            // Repeats the room's draws in the same order: first the chance, then the trader, and
            // the second only if the first hits. On level 2 a draw of 299 wins and 300 does not.
            // In mode 0 the condition stops before any draw.
            if (c.mode > 0 && expected.Next(0, 1000) < c.chance) onSale = expected.Next(0, 3);
            kind->InitRoom(RoomData{});
            for (int i = 0; i < 3; ++i) {
                // Integer division drops the half: 7 / 2 is 3.
                EXPECT_EQ(traders[static_cast<std::size_t>(i)]->skill.trade, i == onSale ? 3 : 7)
                    << "seed " << seed << ": seven halves to three";
            }
            if (c.mode > 0) {
                EXPECT_EQ(*run->GetCurrentRandom(), expected);
            }
        }
    }
}

TEST_F(ShopRoomTest, TheShopTagMakesOneOfTwoTradersVanishASecondAfterTheEntry) {
    GivePlayerTag("ShopMonDisappear", 1000);
    engine::Ref<MonsterController> a = Trader(200, -10);
    engine::Ref<MonsterController> b = Trader(200, 10);
    run->save->mode = 0;  // no sale roll
    Build();
    // Copied after Build and before the entry, so whatever building draws is already behind it and
    // the next two draws are those of the vanishing roll.
    engine::SeededRandom expected = *run->GetCurrentRandom();
    // The result is of no interest, as the tag makes the roll a sure hit, but the draw must be
    // made to bring the generator to the pick.
    expected.Next(0, 1000);
    const int pick = expected.Next(0, 2);
    EnterKind();
    EXPECT_TRUE(kind->traderDisappeared);
    // The trader leaves the list at once on entry, while its actor goes only during the frames
    // that follow.
    EXPECT_EQ(kind->traders.size(), 1u);
    app.RunFor(1.2f);
    // The pick counts traders in the order they were created, so 0 is a and 1 is b.
    const engine::Ref<MonsterController>& gone = pick == 0 ? a : b;
    const engine::Ref<MonsterController>& kept = pick == 0 ? b : a;
    EXPECT_TRUE(!gone || !gone->Alive());
    EXPECT_TRUE(kept && kept->Alive());
}

} // namespace
} // namespace game
