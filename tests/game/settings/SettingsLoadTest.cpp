/*
 * Writes small JSON files into a temp root, loads them and checks the records that come out: when
 * the kept root is read, how ids and indices map to entries, which records are shared or copied,
 * and what an omitted field holds. A load reads whatever the root holds at that moment, so the
 * tests write files first and load afterwards. The kept GameSetting and the resource cache are
 * separate states, and emptying the cache does not make instance() read again. The
 * SettingsDefaults tests build their records directly and use no files.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/settings/GameSetting.h"
#include "tests/game/settings/SettingsFixture.h"

namespace game {
namespace {

using testing::SettingsFixture;

// One body serves several files, so the species made from it differ only by their path.
constexpr const char* kTemplate = R"({"$type": "Template", "children": [{"name": "Model"}]})";

// Writes no root of its own. A test that wants one writes it, which lets MissingRootIsNone run
// against an empty folder.
class SettingsLoadTest : public SettingsFixture {
protected:
    // The three files have the same content, so only resourcePath() can tell whether a lookup gave
    // the right species. Call this before loading a root that lists the paths.
    void WriteSpecies() const {
        Write("Templates/A", kTemplate);
        Write("Templates/B", kTemplate);
        Write("Templates/C", kTemplate);
    }
};

TEST_F(SettingsLoadTest, RootLoadsOnceAndIsKept) {
    Write("Settings/GameSetting", R"({"$type": "GameSetting", "floorWidth": 1, "floorHeight": 1,
        "roomWidth": 3, "roomHeight": 1})");
    const auto first = GameSetting::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->roomWidth, 3);

    // A changed file is not read again, even once the resource cache is empty:
    // the kept root is the one every reader sees.
    Write("Settings/GameSetting", R"({"$type": "GameSetting", "floorWidth": 1, "floorHeight": 1,
        "roomWidth": 9, "roomHeight": 1})");
    // With the cache empty, the equal pointer below can only come from the kept reference.
    engine::Resources::ClearCache();
    EXPECT_EQ(GameSetting::instance(), first);
    // Still the 3 of the first file, not the 9 written since.
    EXPECT_EQ(GameSetting::instance()->roomWidth, 3);

    // Once the kept reference is dropped, the next use loads again.
    GameSetting::ResetInstance();
    // The reference is dropped and the cache was emptied above, so this call has to read the file
    // and sees the 9.
    const auto second = GameSetting::instance();
    ASSERT_NE(second, nullptr);
    // The reload makes a new object; it does not rewrite the one that earlier callers hold.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->roomWidth, 9);
}

// The file is well formed and names a real record type, so the refusal comes from the mismatch
// with GameSetting and not from unreadable JSON.
TEST_F(SettingsLoadTest, RootOfAnotherTypeKeepsNothing) {
    Write("Settings/GameSetting", R"({"$type": "VoxelSetting", "voxels": []})");
    engine::LogCapture capture;
    EXPECT_EQ(GameSetting::instance(), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Settings/GameSetting.json"));
    // A refused record left under this path would be met by the next load in place of the new
    // file.
    EXPECT_FALSE(engine::Resources::IsCached(GameSetting::kResourcePath));

    // The failure is not kept either: a fixed file loads on the next use.
    Write("Settings/GameSetting", R"({"$type": "GameSetting", "floorWidth": 1, "floorHeight": 1,
        "roomWidth": 1, "roomHeight": 1})");
    // Neither ResetInstance nor ClearCache is needed in between, because a failed load leaves
    // nothing to drop.
    EXPECT_NE(GameSetting::instance(), nullptr);
}

// SetUp leaves the folder empty, so nothing is found. instance() answers with null and a logged
// error; it does not throw.
TEST_F(SettingsLoadTest, MissingRootIsNone) {
    engine::LogCapture capture;
    EXPECT_EQ(GameSetting::instance(), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Settings/GameSetting"));
}

// Ids start at 1, which leaves 0 free to mean no species. With three entries, ids 1 to 3 give a
// template, while -1, 0 and 4 give null.
TEST_F(SettingsLoadTest, SpeciesIdIsIndexPlusOne) {
    WriteSpecies();
    Write("Settings/GameSetting",
          R"({"$type": "GameSetting", "floorWidth": 1, "floorHeight": 1, "roomWidth": 1, "roomHeight": 1,
              "monsterMap": ["Templates/A", "Templates/B", "Templates/C"]})");
    const auto setting = GameSetting::instance();
    ASSERT_NE(setting, nullptr);

    const struct {
        int id;
        const char* path;  // empty: no template
    } cases[] = {{-1, ""}, {0, ""}, {1, "Templates/A"}, {2, "Templates/B"}, {3, "Templates/C"}, {4, ""}};
    for (const auto& c : cases) {
        const auto monster = setting->GetMonsterTemplate(c.id);
        if (*c.path == '\0') {
            EXPECT_EQ(monster, nullptr) << c.id;
        } else {
            // ASSERT, because the lines below dereference the template.
            ASSERT_NE(monster, nullptr) << c.id;
            EXPECT_EQ(monster->resourcePath(), c.path);
            // GetMonsterId undoes the lookup by pointer: Templates/B sits at index 1 and gives
            // back 2.
            EXPECT_EQ(setting->GetMonsterId(monster.get()), c.id);
        }
    }
    // Null gives 0, the same id that has no template in the table above.
    EXPECT_EQ(setting->GetMonsterId(nullptr), 0);
}

// Abilities and skills are numbered from 0, unlike species, so 0 is a real entry here and "not
// found" has to be -1.
TEST_F(SettingsLoadTest, AbilitiesAndSkillsByIndex) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "id": 7})");
    Write("Settings/Skills/S", R"({"$type": "SkillSetting", "name": "300001"})");
    Write("Settings/GameSetting", R"({"$type": "GameSetting",
        "floorWidth": 1, "floorHeight": 1, "roomWidth": 1, "roomHeight": 1,
        "abilityMap": ["Settings/Abilities/A"], "skillMap": ["Settings/Skills/S", "Settings/Skills/S"]})");
    const auto setting = GameSetting::instance();
    ASSERT_NE(setting, nullptr);
    ASSERT_NE(setting->GetAbility(0), nullptr);
    // The record's own id, 7, and its place in abilityMap, 0, are separate numbers. GetAbility
    // goes by place.
    EXPECT_EQ(setting->GetAbility(0)->id, 7);
    // The map has one entry, so 1 is the first index past its end. Both ends give null.
    EXPECT_EQ(setting->GetAbility(1), nullptr);
    EXPECT_EQ(setting->GetAbility(-1), nullptr);
    EXPECT_EQ(setting->GetAbilityIndex(setting->GetAbility(0).get()), 0);
    // The same path is the same skill: its index is the first entry's.
    EXPECT_EQ(setting->GetSkill(0), setting->GetSkill(1));
    // With a path listed twice the round trip is not exact: index 1 goes in and 0 comes out.
    EXPECT_EQ(setting->GetSkillIndex(setting->GetSkill(1).get()), 0);
    EXPECT_EQ(setting->GetSkillIndex(nullptr), -1);
}

// Two floors loaded separately name one lottery by path. Comparing addresses shows that the second
// load takes the lottery already built, and that a field and a list entry of one floor share it
// too.
TEST_F(SettingsLoadTest, SamePathIsTheSameSharedAsset) {
    Write("Settings/Rooms/R", R"({"$type": "RoomSetting", "bin": "Settings/Rooms/Layouts/R"})");
    // The extension is given, so Write keeps the name as it is. The room refers to the same file
    // without the extension.
    Write("Settings/Rooms/Layouts/R.bytes", "layout");
    Write("Settings/Lotteries/Rooms", R"({"$type": "RoomLotterySetting",
        "selects": [{"name": "a", "probability": 1, "room": "Settings/Rooms/R"}]})");
    Write("Settings/Floors/F1", R"({"$type": "FloorSetting", "room": "Settings/Lotteries/Rooms"})");
    Write("Settings/Floors/F2", R"({"$type": "FloorSetting", "room": "Settings/Lotteries/Rooms",
        "roomGrow": ["Settings/Lotteries/Rooms"]})");
    const auto f1 = engine::Resources::Load<FloorSetting>("Settings/Floors/F1");
    const auto f2 = engine::Resources::Load<FloorSetting>("Settings/Floors/F2");
    ASSERT_NE(f1, nullptr);
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(f1->room.get(), f2->room.get());
    EXPECT_EQ(f2->roomGrow.at(0).get(), f2->room.get());
    EXPECT_EQ(f1->room.path(), "Settings/Lotteries/Rooms");
    // The layout is a text asset of its own, read with the room.
    const auto& room = f1->room->selects.at(0).room;
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->bin, nullptr);
    EXPECT_EQ(room->bin->text(), "layout");
}

// A value record is copied into its owner; a record is held by reference and
// may be shared. Changing a copy leaves the asset alone; changing through a
// shared record is seen by every holder.
TEST_F(SettingsLoadTest, ValueRecordsAreCopiedRecordsShared) {
    // This floor names a lottery that is written on the next lines. The order of the writes is
    // free because nothing is read before Load.
    Write("Settings/Floors/F", R"({"$type": "FloorSetting", "room": "Settings/Lotteries/Rooms",
        "theme": {"voxel": [{"name": "ice", "probability": 10, "type": 1, "voxel": 25}]}})");
    // A select may lead to another lottery instead of a room, so loading the floor follows one
    // more step.
    Write("Settings/Lotteries/Rooms", R"({"$type": "RoomLotterySetting",
        "selects": [{"name": "a", "probability": 5, "lottery": "Settings/Lotteries/Rooms2"}]})");
    Write("Settings/Lotteries/Rooms2", R"({"$type": "RoomLotterySetting",
        "selects": [{"name": "b", "probability": 1, "room": "Settings/Rooms/R"}]})");
    Write("Settings/Rooms/R", R"({"$type": "RoomSetting", "bin": "Settings/Rooms/Layouts/R"})");
    Write("Settings/Rooms/Layouts/R.bytes", "x");
    const auto floor = engine::Resources::Load<FloorSetting>("Settings/Floors/F");
    ASSERT_NE(floor, nullptr);

    RoomLotterySetting::Select select = floor->room->selects.at(0);  // value record: a copy
    select.probability = 99;
    // The asset keeps the 5 from its file; the 99 went into the copy.
    EXPECT_EQ(floor->room->selects.at(0).probability, 5);

    std::shared_ptr<FloorSetting::Theme> theme = floor->theme;  // record: shared
    // A const floor would not prevent this: its constness ends at the shared pointer, and the
    // theme behind it stays writable.
    theme->voxel.at(0)->probability = 77;
    EXPECT_EQ(floor->theme->voxel.at(0)->probability, 77);
}

TEST_F(SettingsLoadTest, MissingFieldsKeepTheirDefaults) {
    Write("Settings/Floors/F", R"({"$type": "FloorSetting", "room": "Settings/Lotteries/Rooms"})");
    Write("Settings/Lotteries/Rooms", R"({"$type": "RoomLotterySetting"})");
    Write("Settings/Rooms/R", R"({"$type": "RoomSetting", "bin": "Settings/Rooms/Layouts/R",
        "guides": [{"title": "700001", "transitions": [{}, {"trigger": 2}]}]})");
    Write("Settings/Rooms/Layouts/R.bytes", "x");
    Write("Settings/Skills/S", R"({"$type": "SkillSetting", "effects": [{"type": 7,
        "summon": {"info": {"distance": 2}}}]})");

    const auto floor = engine::Resources::Load<FloorSetting>("Settings/Floors/F");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->extraBranchRoomDoorProbability, 200);
    // An omitted theme is an empty record and not null, so theme->voxel can be read on such a
    // floor.
    ASSERT_NE(floor->theme, nullptr);
    EXPECT_TRUE(floor->theme->voxel.empty());
    EXPECT_TRUE(floor->pathRoomCount.empty());

    const auto room = engine::Resources::Load<RoomSetting>("Settings/Rooms/R");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->note, "");
    ASSERT_EQ(room->guides.size(), 1u);
    const auto& transitions = room->guides[0]->transitions;
    ASSERT_EQ(transitions.size(), 2u);
    // The empty object still makes a transition, with the default trigger Wait. The 2 in the
    // second one reads as ClearFight.
    EXPECT_EQ(transitions[0]->trigger, RoomSetting::Guide::Transition::Trigger::Wait);
    EXPECT_EQ(transitions[1]->trigger, RoomSetting::Guide::Transition::Trigger::ClearFight);

    const auto skill = engine::Resources::Load<Settings::SkillSetting>("Settings/Skills/S");
    ASSERT_NE(skill, nullptr);
    const auto& info = skill->effects.at(0)->summon.info;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->distance, 2.0f);
    // The file gives this info a distance alone. Reading sets the named field and leaves the
    // others as constructed, hence -1 and not 0.
    EXPECT_EQ(info->attackWithSummonerCooldown, -1);
    EXPECT_EQ(skill->effects.at(0)->skillToLearn.ciphertext, -1);
    EXPECT_EQ(skill->effects.at(0)->probability, 0.0f);
}

// These values are also what a file means when it omits the field, so changing one changes the
// files that rely on it.
TEST(SettingsDefaults, FreshRecordsHoldTheirConstructionDefaults) {
    const GameModel model;
    EXPECT_EQ(model.bombFindDoorSqrDis, 5000.0f);
    EXPECT_EQ(model.rollingStonePushThreshold, 2.0f);
    EXPECT_EQ(model.rollingStonePushMinValue, 0.5f);
    EXPECT_EQ(model.spikeDamageInterval, 1.0f);
    EXPECT_EQ(model.ghostRevive, nullptr);

    const MonsterBlessSetting bless;
    EXPECT_EQ(bless.maxIntimacy, 1000);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(bless.blessIntimacy, (std::vector<int32_t>{10, 20, 40}));

    EXPECT_EQ(TurntableGameSetting::Reward().iconScale, 1.0f);
    EXPECT_EQ(SimulateBattleConfig::PlanetFactor().stack, 1);
    EXPECT_EQ(SimulateBattleConfig::PlanetFactor().score, 1);
    EXPECT_EQ(SimulateBattleConfig::BattleLevel().uniqueFactorCount, 1);
    EXPECT_EQ(SimulateBattleConfig::BattleLevel().otherFactorCount, 1);
    EXPECT_EQ(SkillTypes::Info().ciphertext, -1);
    EXPECT_EQ(SummonInfo().attackWithSummonerCooldown, -1);
    EXPECT_EQ(GameDataTypes::SaveTypes::Reward().Count(), 0);

    const Settings::AbilitySetting::Effect::RunConfig config;
    EXPECT_TRUE(config.monLotteryBonus.empty());
    EXPECT_TRUE(config.globalTags.empty());
    EXPECT_TRUE(config.forceVariations.empty());
}

// The lottery is compared by address, so the clone must point at the same asset and not at a copy.
// The types are compared by content.
TEST(SettingsDefaults, SummonRecipeCloneSharesListsAndAssets) {
    auto lottery = std::make_shared<MonsterLotterySetting>();
    SummonInfo info{AssetRef<MonsterLotterySetting>(lottery)};
    info.types = {MonsterControllerTypes::Type::Elite};
    const auto clone = info.Clone();
    EXPECT_EQ(clone->monLottery.get(), lottery.get());
    EXPECT_EQ(clone->types, info.types);
    EXPECT_EQ(clone->attackWithSummonerCooldown, -1);
}

// GetConfig goes by an effect's quality and not by its position. Excellent is found at index 1,
// and Good, which no effect has, gives null instead of a neighbouring quality.
TEST(SettingsDefaults, AbilityConfigByQuality) {
    Settings::AbilitySetting ability;
    using Q = MonsterControllerTypes::AbilityQuality;
    for (const Q q : {Q::Bad, Q::Excellent}) {
        auto effect = std::make_shared<Settings::AbilitySetting::Effect>();
        effect->quality = q;
        ability.effects.push_back(effect);
    }
    EXPECT_EQ(ability.GetConfig(Q::Excellent), ability.effects[1]);
    EXPECT_EQ(ability.GetConfig(Q::Good), nullptr);
}

} // namespace
} // namespace game
