#include <gtest/gtest.h>

#include "game/dungeon/Room.h"
#include "game/player/PlayerFixture.h"
#include "game/support/RecipeFixture.h"

namespace game::testing {
namespace {

using DamageArgs = MonsterController::DamageArgs;

class PlayerDamageTest : public PlayerFixture {
protected:
    int Hit(int value, DamageArgs::Type type = DamageArgs::Type::Common) {
        DamageArgs args(nullptr, value);
        args.type = type;
        const int before = player->HP;
        player->Damage(args);
        return before - player->HP;
    }
};

TEST_F(PlayerDamageTest, InjuryProtectionCutsTheHitThatCrossesTheLimit) {
    player->injuryProtection.healthPercent = 20;  // limit 20 of 100
    player->injuryProtection.protectTime = 2;
    EXPECT_EQ(Hit(15), 15);
    EXPECT_FALSE(player->InBuff(MonsterController::BuffType::Invulnerable));
    EXPECT_EQ(Hit(10), 5) << "the second hit is cut to the limit";
    EXPECT_TRUE(player->InBuff(MonsterController::BuffType::Invulnerable));
    EXPECT_FALSE(player->injuryProtection.window) << "the window closed with the invulnerability";
}

TEST_F(PlayerDamageTest, AHitAcrossTheLowHealthLineIsCountedOnce) {
    player->injuryProtection.healthPercent = 50;  // limit 50
    player->SetHP(40);  // a hit of 20 crosses the line at 30
    EXPECT_EQ(Hit(20), 20);
    EXPECT_EQ(player->injuryProtection.injuryDamage, 20) << "the part below the line is not counted again";
}

TEST_F(PlayerDamageTest, TheLimitIsAtLeastOne) {
    player->health.Attribute(3);
    player->SetHP(3);
    player->injuryProtection.healthPercent = 20;
    EXPECT_EQ(Hit(2), 1);
}

TEST_F(PlayerDamageTest, SuicideIsNeverCutAndCountsAsCausedByThePlayer) {
    player->injuryProtection.healthPercent = 10;
    EXPECT_EQ(Hit(30, DamageArgs::Type::Suicide), 30);
    EXPECT_EQ(run->save->damageCausedByPlayer, 30);
    EXPECT_EQ(run->save->damageTaken, 0);
    EXPECT_EQ(Hit(5), 5);
    EXPECT_EQ(run->save->damageTaken, 5);
}

TEST_F(PlayerDamageTest, AZeroMaximumHealthShakesWithoutDividingByNothing) {
    player->injuryProtection.healthPercent = 100;
    Hit(10);
    EXPECT_NEAR(player->lastStress, 0.5f, 1e-5);
    MonsterController::DamageResult zero(0, 0, 100.0f);
    player->OnRealDamage(zero, DamageArgs(nullptr, 0));
    EXPECT_FLOAT_EQ(player->lastStress, 0.0f);
}

TEST_F(PlayerDamageTest, HealingIsWeakenedByTheReduction) {
    player->SetHP(50);
    player->healthRecoverDec.Attribute(1.0f);
    EXPECT_EQ(player->Health(20, false, false), 0);
    player->healthRecoverDec.Attribute(0.5f);
    EXPECT_EQ(player->Health(20, false, false), 10);
}

TEST_F(PlayerDamageTest, TheTutorialRevivesInsteadOfDying) {
    run->save->mode = 0;
    int deaths = 0;
    player->onDead.Add([&](Monster*) { ++deaths; });
    player->injuryProtection.healthPercent = 100;
    player->disableInjuryProtection = true;
    Hit(500);
    app.RunFrames(120);
    EXPECT_TRUE(player->Alive());
    EXPECT_EQ(player->HP, player->health.Attribute());
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(player->injuryProtection.window);
}

TEST_F(PlayerDamageTest, DeathLeadsIntoTheResult) {
    int deaths = 0;
    player->onDead.Add([&](Monster*) { ++deaths; });
    player->disableInjuryProtection = true;
    Hit(500);
    ASSERT_TRUE(app.RunUntil([&] { return player->resultShown; }, 2000));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(run->gameOvers, 1);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_FALSE(room->HasMonster(first));
    EXPECT_FALSE(player->gameObject()->activeSelf());
    EXPECT_FALSE(player->injuryProtection.window);
    // A revive from the result screen finds nothing of the fight stuck.
    player->gameObject()->SetActive(true);
    EXPECT_TRUE(player->controlable.Base());
    EXPECT_FALSE(player->defend && player->defend->Doing());
    EXPECT_TRUE(input->inputs.empty());
}

TEST_F(PlayerDamageTest, CoinsAreCappedAndRecorded) {
    player->coin = 997;
    EXPECT_TRUE(player->IncCoin(5));
    EXPECT_EQ(player->coin, 999);
    EXPECT_FALSE(player->IncCoin(0));
    int n = 3;
    player->coin = 0;
    player->SendMessage("IncCoin", n);
    EXPECT_EQ(player->coin, 3) << "pickups reach the purse by message";
    bool recorded = false;
    for (const auto& r : run->taskRecords) recorded |= r.name == "GetGoldCount" && r.value == 5;
    EXPECT_TRUE(recorded);
}

TEST_F(PlayerDamageTest, TouchHitsBringTheAuthoredDropsInTurn) {
    // The first touch drop is certain, the second never comes.
    player->touchDrops = {{1000, AssetRef<MonsterLotterySetting>(LotteryOf({Recipe("drop", kBat)}))},
                          {0, AssetRef<MonsterLotterySetting>(LotteryOf({Recipe("drop", kSlime)}))}};
    player->injuryProtection.healthPercent = 100;
    const size_t before = room->Monsters().size();
    Hit(1, DamageArgs::Type::Common);
    EXPECT_EQ(room->Monsters().size(), before) << "only touch hits drop";
    Hit(1, DamageArgs::Type::Touch);
    EXPECT_EQ(run->GetDropsCount("TouchDamageDrop"), 1);
    ASSERT_EQ(room->Monsters().size(), before + 1);
    Monster* dropped = room->Monsters().back().get();
    EXPECT_NEAR(dropped->transform()->position().x, player->transform()->position().x, 1e-3f) << "at the player's feet";
    for (int i = 0; i < 5; ++i) Hit(1, DamageArgs::Type::Touch);
    EXPECT_EQ(run->GetDropsCount("TouchDamageDrop"), 1) << "the second entry's chance is 0";
    EXPECT_EQ(room->Monsters().size(), before + 1);
    player->touchDrops.clear();
}

TEST_F(PlayerDamageTest, AStealLeavesOneCoin) {
    player->coin = 1;
    EXPECT_TRUE(player->StealCoin(10));
    EXPECT_EQ(player->coin, 1);
    player->coin = 10;
    EXPECT_TRUE(player->StealCoin(3));
    EXPECT_EQ(player->coin, 4);
}

TEST_F(PlayerDamageTest, APriceTakesTheDiscount) {
    player->shopDiscount.Attribute(200);
    EXPECT_EQ(player->CoinPrice(100, 1000), 80);
    EXPECT_EQ(player->CoinPrice(100, 0), 0);
}

} // namespace
} // namespace game::testing
