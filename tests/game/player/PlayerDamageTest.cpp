/*
 * Checks what a hit does to the player: how much of it counts, what it starts and how death leads
 * to the result. Damage goes through the injury protection, which adds up recent losses against a
 * share of the maximum health and makes the player invulnerable once that limit is reached. Tests
 * that need a larger or deadly hit raise the limit or switch the protection off first. The
 * remaining tests cover healing, coins, touch drops and prices, partly through what the run has
 * recorded.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/io/Resources.h"
#include "game/dungeon/Room.h"
#include "game/run/CameraController.h"
#include "game/player/PlayerFixture.h"
#include "game/support/RecipeFixture.h"

namespace game::testing {
namespace {

using DamageArgs = MonsterController::DamageArgs;

class PlayerDamageTest : public PlayerFixture {
protected:
    // Returns the HP really lost, not the value asked for, so a hit cut by the protection shows up
    // as a smaller number. The hit has no attacker.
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
    // 15 of the 20 are used up, so 5 of the 10 get through. Reaching the limit is what starts the
    // invulnerability.
    EXPECT_EQ(Hit(10), 5) << "the second hit is cut to the limit";
    EXPECT_TRUE(player->InBuff(MonsterController::BuffType::Invulnerable));
    EXPECT_FALSE(player->injuryProtection.window) << "the window closed with the invulnerability";
}

TEST_F(PlayerDamageTest, AHitAcrossTheLowHealthLineIsCountedOnce) {
    player->injuryProtection.healthPercent = 50;  // limit 50
    player->SetHP(40);  // a hit of 20 crosses the line at 30
    // The hit takes HP from 40 to 20, across the line at 30. Counting the 10 below the line once
    // more would give 30 instead of 20.
    EXPECT_EQ(Hit(20), 20);
    EXPECT_EQ(player->injuryProtection.injuryDamage, 20) << "the part below the line is not counted again";
}

TEST_F(PlayerDamageTest, TheLimitIsAtLeastOne) {
    player->health.Attribute(3);
    player->SetHP(3);
    player->injuryProtection.healthPercent = 20;
    // 20 percent of 3 is 0.6. A limit of 0 would block every hit, so it is raised to 1 and the hit
    // of 2 is cut to that.
    EXPECT_EQ(Hit(2), 1);
}

TEST_F(PlayerDamageTest, SuicideIsNeverCutAndCountsAsCausedByThePlayer) {
    player->injuryProtection.healthPercent = 10;
    // The limit here is 10 of 100, yet the full 30 are taken.
    EXPECT_EQ(Hit(30, DamageArgs::Type::Suicide), 30);
    EXPECT_EQ(run->save->damageCausedByPlayer, 30);
    EXPECT_EQ(run->save->damageTaken, 0);
    // The earlier 30 did not use up the limit either, or this hit would have been cut. Just these
    // 5 count as damage taken.
    EXPECT_EQ(Hit(5), 5);
    EXPECT_EQ(run->save->damageTaken, 5);
}

TEST_F(PlayerDamageTest, AZeroMaximumHealthShakesWithoutDividingByNothing) {
    // A limit of the whole health keeps the hit uncut, so the stress comes from a loss of 10 out
    // of 100.
    player->injuryProtection.healthPercent = 100;
    Hit(10);
    EXPECT_NEAR(player->lastStress, 0.5f, 1e-5);
    MonsterController::DamageResult zero(0, 0, 100.0f);
    // Called directly to pass in a result made of zeros. A division of 0 by 0 would give NaN,
    // which compares equal to nothing and would fail the check below.
    player->OnRealDamage(zero, DamageArgs(nullptr, 0));
    EXPECT_FLOAT_EQ(player->lastStress, 0.0f);
}

TEST_F(PlayerDamageTest, HealingIsWeakenedByTheReduction) {
    player->SetHP(50);
    player->healthRecoverDec.Attribute(1.0f);
    // The healing is scaled by one minus the reduction: 20 * (1 - 1) = 0, and with 0.5 it is 10.
    // Starting at 50 HP leaves room for both.
    EXPECT_EQ(player->Health(20, false, false), 0);
    player->healthRecoverDec.Attribute(0.5f);
    EXPECT_EQ(player->Health(20, false, false), 10);
}

TEST_F(PlayerDamageTest, TheTutorialRevivesInsteadOfDying) {
    run->save->mode = 0;
    int deaths = 0;
    player->onDead.Add([&](Monster*) { ++deaths; });
    player->injuryProtection.healthPercent = 100;
    // Without this the hit would be cut to the limit instead of using its full 500.
    player->disableInjuryProtection = true;
    Hit(500);
    app.RunFrames(120);
    EXPECT_TRUE(player->Alive());
    EXPECT_EQ(player->HP, player->health.Attribute());
    // The revival must come without the death event, because its listeners would treat the player
    // as dead.
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(player->injuryProtection.window);
}

TEST_F(PlayerDamageTest, DeathLeadsIntoTheResult) {
    // The scene's camera with its authored rig, whose death clip ends the run.
    camera->animator->SetRuntimeAnimatorController(
        engine::Resources::Load<engine::AnimatorController>("Animators/CameraRig"));
    MonsterController* boss = Spawn(kBat, MonsterController::Stand::Harm, MonsterController::Type::Default,
                                    engine::Vector3(20, 0, 0));
    MonsterController* minion = Spawn(kBat, MonsterController::Stand::Harm, MonsterController::Type::Default,
                                      engine::Vector3(-20, 0, 0));
    struct Case {
        const char* name;
        MonsterController* killer;
        MonsterController* followed;
    };
    const Case cases[] = {{"a killer of its own", boss, boss}, {"a summon leads to its summoner", minion, boss}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Just the second case gives the minion a summoner; the camera is then expected to go to
        // the boss, though the minion made the kill.
        minion->summoner = c.killer == minion ? boss : nullptr;
        player->gameObject()->SetActive(true);
        // The case before left the player dead, so each one starts again from full health.
        player->ReviveFull(0.0f);
        camera->SetTarget(player->transform(), false);
        // gameOvers keeps growing over the cases, so it is compared with its value at the start of
        // this one.
        const int overs = run->gameOvers;
        int deaths = 0;
        const auto heard = player->onDead.Add([&](Monster*) { ++deaths; });
        player->disableInjuryProtection = true;
        player->Damage(DamageArgs(c.killer, 500));
        // The player's object goes inactive first and the result comes later. Stopping between the
        // two is what lets the checks below see that order.
        ASSERT_TRUE(app.RunUntil([&] { return !player->gameObject()->activeSelf(); }, 2000));
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(camera->targetToFollow.get(), c.followed->transform()) << "the camera follows the killer";
        EXPECT_EQ(run->gameOvers, overs) << "the result waits for the camera's death animation";
        ASSERT_TRUE(app.RunUntil([&] { return run->gameOvers == overs + 1; }, 2000));
        EXPECT_FALSE(first->gameObject()->activeSelf());
        EXPECT_FALSE(room->HasMonster(first));
        EXPECT_FALSE(player->injuryProtection.window);
        // The handler refers to this pass's deaths, which ends with the pass, so it must not stay
        // registered.
        player->onDead.Remove(heard);
        // A revive from the result screen finds nothing of the fight stuck.
        player->gameObject()->SetActive(true);
        EXPECT_TRUE(player->controlable.Base());
        EXPECT_FALSE(player->defend && player->defend->Doing());
        EXPECT_TRUE(input->inputs.empty());
        first->gameObject()->SetActive(true);
        // Death took the monster out of the room, and the next case needs it back there.
        room->AddMonster(first);
    }
}

TEST_F(PlayerDamageTest, CoinsAreCappedAndRecorded) {
    player->coin = 997;
    EXPECT_TRUE(player->IncCoin(5));
    // 997 + 5 would be 1002 and is held at 999. The call still reports success, and the record
    // looked for below has the full 5, not the 2 that fitted.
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
    // Keeps the protection from making the player invulnerable partway: the seven hits here add up
    // to 7 of a limit of 100.
    player->injuryProtection.healthPercent = 100;
    const size_t before = room->Monsters().size();
    Hit(1, DamageArgs::Type::Common);
    EXPECT_EQ(room->Monsters().size(), before) << "only touch hits drop";
    Hit(1, DamageArgs::Type::Touch);
    EXPECT_EQ(run->GetDropsCount("TouchDamageDrop"), 1);
    ASSERT_EQ(room->Monsters().size(), before + 1);
    // A newly joined monster stands last in the room's list, and the size check above makes sure
    // there is one new entry.
    Monster* dropped = room->Monsters().back().get();
    EXPECT_NEAR(dropped->transform()->position().x, player->transform()->position().x, 1e-3f) << "at the player's feet";
    // The first entry has had its turn, so these hits meet the second one. If the certain first
    // entry were used again, the count would rise.
    for (int i = 0; i < 5; ++i) Hit(1, DamageArgs::Type::Touch);
    EXPECT_EQ(run->GetDropsCount("TouchDamageDrop"), 1) << "the second entry's chance is 0";
    EXPECT_EQ(room->Monsters().size(), before + 1);
    player->touchDrops.clear();
}

TEST_F(PlayerDamageTest, AStealLeavesOneCoin) {
    player->coin = 1;
    // Reports success although the last coin stays where it is.
    EXPECT_TRUE(player->StealCoin(10));
    EXPECT_EQ(player->coin, 1);
    player->coin = 10;
    EXPECT_TRUE(player->StealCoin(3));
    // The argument is not the number of coins lost: with 3 passed in, 10 coins drop to 4.
    EXPECT_EQ(player->coin, 4);
}

TEST_F(PlayerDamageTest, APriceTakesTheDiscount) {
    player->shopDiscount.Attribute(200);
    // The discount is in thousandths: 200 takes a fifth off, so 100 becomes 80.
    EXPECT_EQ(player->CoinPrice(100, 1000), 80);
    EXPECT_EQ(player->CoinPrice(100, 0), 0);
}

} // namespace
} // namespace game::testing
