/*
 * Takes a player's state through GameData::Save and back: Save copies the live player into the
 * struct, and Load applies the struct to a player. PlayerFixture supplies the player and its two
 * monsters, first and second. Some tests fill the struct through Save, others write its fields by
 * hand to feed Load zero, negative or unknown values. Two of them call PrepareTemporarilyTags
 * before Load, the order in which a run is restored.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/data/GameData.h"
#include "game/player/PlayerFixture.h"
#include "game/support/BombRecipes.h"
#include "game/settings/GameSetting.h"

namespace game::testing {
namespace {

class PlayerSaveTest : public PlayerFixture {};

TEST_F(PlayerSaveTest, TheSavedFieldsComeBack) {
    BombRecipes recipes(1);
    player->coin = 42;
    player->level = 3;
    player->PolluteHealth(30);
    player->ciphertext = 2;
    player->AddBomb(3);
    player->SetStoredBullet(4);
    player->SetHP(60);
    GameData::Save save;
    player->Save(save);
    EXPECT_EQ(save.coin, 42);
    EXPECT_EQ(save.level, 3);
    EXPECT_EQ(save.pollutedHealth, 30);
    EXPECT_EQ(save.pollutedShield, 0);
    EXPECT_EQ(save.ciphertext, 2);
    EXPECT_EQ(save.bomb, 3);
    EXPECT_EQ(save.hp, 60);
    ASSERT_TRUE(save.monsters.has_value());
    ASSERT_EQ(save.monsters->size(), 2u);
    EXPECT_EQ((*save.monsters)[0].idx, first->idx);
    // The saved variation is one more than the monster's own, so variation 0 is stored as 1, while
    // idx is stored unchanged.
    EXPECT_EQ((*save.monsters)[0].variation, first->variation + 1);

    // A fresh player reads them back; bombs are not added to what it had.
    player->pollutedHealthMultiplier->Attribute(1.0f);
    player->health.Sync();
    player->Load(save);
    // The player already holds 3 bombs here, so a Load that added the saved 3 would give 6.
    EXPECT_EQ(player->BombCount(), 3) << "a resume never grows the bombs";
    EXPECT_EQ(player->ciphertext, 2);
    EXPECT_EQ(player->HP, 60);
    GameData::Save again;
    player->Save(again);
    EXPECT_EQ(again.pollutedHealth, 30) << "the pollution paid once, saved unchanged";
}

TEST_F(PlayerSaveTest, ANonPositiveHpRestoresFullHealthAndANegativeReserveNone) {
    GameData::Save save;
    save.hp = 0;
    save.bullet = -3;
    // HP starts at 10 so that a full bar afterwards can only come from Load.
    player->SetHP(10);
    player->Load(save);
    EXPECT_EQ(player->HP, player->health.Attribute());
    EXPECT_EQ(player->storedBullets, 0);
}

TEST_F(PlayerSaveTest, OnlySlotOneFilledResumesWithAFightingMonster) {
    // Fighting moves to slot 1 first, so deleting slot 0 leaves the fighter behind an empty slot.
    // The save has no gap: its only entry sits at position 0.
    player->Exchange();
    ASSERT_EQ(player->fighting, 1);
    ASSERT_TRUE(player->DeleteMonster(0));
    GameData::Save save;
    player->Save(save);
    ASSERT_TRUE(save.monsters.has_value());
    ASSERT_EQ(save.monsters->size(), 1u);
    EXPECT_EQ((*save.monsters)[0].idx, second->idx);
    EXPECT_EQ(save.fighting, 0) << "the fighting index follows the entry to position 0";
}

TEST_F(PlayerSaveTest, UnknownIdsAreLoggedAndSkipped) {
    engine::LogCapture log;
    GameData::Save save;
    save.slots.emplace_back(9999, false, MonsterController::LearnTrigger::None, nullptr);
    save.slots.emplace_back(0, false, MonsterController::LearnTrigger::None, nullptr);
    player->PrepareTemporarilyTags(save);
    player->Load(save);
    EXPECT_TRUE(player->abilities.empty());
    int warnings = 0;
    for (const engine::LogEntry& e : log.Entries())
        if (e.text.find("ability id not in GameSetting") != std::string::npos) ++warnings;
    // Two unknown ids, each looked up once by PrepareTemporarilyTags and once by Load, make four
    // warnings.
    EXPECT_EQ(warnings, 4);
}

TEST_F(PlayerSaveTest, TemporaryTagsAnswerWhileTheRunIsRestored) {
    auto& map = GameSetting::instance()->abilityMap;
    const size_t base = map.size();
    map.emplace_back(TaggedSetting({{"Luck", 100}}));
    map.emplace_back(TaggedSetting({{"Luck", 50}}));
    GameData::Save save;
    // Slot ids count from one: base + 1 names the setting at index base, which is why id 0 is
    // unknown in the test above.
    save.slots.emplace_back(static_cast<int32_t>(base + 1), false, MonsterController::LearnTrigger::None, nullptr);
    save.slots.emplace_back(static_cast<int32_t>(base + 2), false, MonsterController::LearnTrigger::None, nullptr);
    player->PrepareTemporarilyTags(save);
    EXPECT_EQ(player->GetAbilityTagSum("Luck", false), 150);
    EXPECT_EQ(player->GetAbilityTagSum("Luck", true), 150);
    // No ability was learned, so the 150 came from the temporary tags alone and the sum falls to 0
    // without them.
    player->temporarilyTags.reset();
    EXPECT_EQ(player->GetAbilityTagSum("Luck", false), 0);
}

} // namespace
} // namespace game::testing
