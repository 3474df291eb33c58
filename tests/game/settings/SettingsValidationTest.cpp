#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/settings/CheckAssets.h"
#include "game/settings/GameSetting.h"
#include "tests/game/settings/SettingsFixture.h"

namespace game {
namespace {

using testing::SettingsFixture;

// A root that reaches a floor, a room lottery, a room and an ability, so a
// fault can be planted in any of them.
class SettingsValidationTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        Write("Templates/Slime", R"({"$type": "Template"})");
        Write("Settings/Rooms/Layouts/R.bytes", "x");
        Write("Settings/Rooms/R", R"({"$type": "RoomSetting", "bin": "Settings/Rooms/Layouts/R"})");
        Write("Settings/Lotteries/Rooms", R"({"$type": "RoomLotterySetting",
            "selects": [{"name": "r", "probability": 1, "room": "Settings/Rooms/R"}]})");
        Write("Settings/Floors/F", R"({"$type": "FloorSetting", "pathRoomCount": [3], "room": "Settings/Lotteries/Rooms",
            "roomBoss": "Settings/Lotteries/Rooms", "roomChallenge": "Settings/Lotteries/Rooms"})");
        // A room template of the kinds the floor lays out; the arrival room's names its own lottery.
        Write("Templates/Rooms/Room", R"({"$type": "Template", "name": "Room"})");
        Write("Templates/Rooms/Arrival", R"({"$type": "Template", "name": "Arrival",
            "components": [{"$type": "DownStairRoom", "lottery": "Settings/Lotteries/Rooms"}]})");
        Write("Settings/Skills/Heal", R"({"$type": "SkillSetting", "effects": [{"type": 2, "target": 1}]})");
        Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 0, "value": 5,
            "trigger": [{"when": 25, "type": 1, "useSkill": {"skill": "Settings/Skills/Heal"}}]}]})");
        WriteRoot(R"("roomWidth": 3)");
    }

    void WriteRoot(const std::string& extra) const {
        Write("Settings/GameSetting", R"({"$type": "GameSetting", )" + extra + R"(,
            "levelSetting": {"levels": [{"selects": [{"probability": 1000, "level": {"id": 1,
                "ranks": [{"floors": ["Settings/Floors/F"]}],
                "rooms": [{"type": 2, "templates": ["Templates/Rooms/Arrival"]},
                          {"type": 3, "templates": ["Templates/Rooms/Room"]},
                          {"type": 4, "templates": ["Templates/Rooms/Room"]},
                          {"type": 8, "templates": ["Templates/Rooms/Room"]}],
                "boss": {"disabledBosses": [{"id": 1}]}}}]}]},
            "monsterMap": ["Templates/Slime"],
            "abilityMap": ["Settings/Abilities/A"],
            "skillMap": ["Settings/Skills/Heal"]})");
    }

    // Loading fails with one error naming the file and the field; nothing
    // of the failed load stays in the cache.
    void ExpectLoadFails(const std::string& file, const std::string& path, const std::string& message) {
        try {
            engine::Resources::LoadOrThrow<GameSetting>(GameSetting::kResourcePath);
            ADD_FAILURE() << "loaded";
        } catch (const engine::DataError& e) {
            EXPECT_EQ(e.file(), file) << e.what();
            EXPECT_EQ(e.path(), path) << e.what();
            EXPECT_NE(e.message().find(message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(engine::Resources::IsCached(GameSetting::kResourcePath));
        EXPECT_EQ(engine::Resources::CachedCount(), 0u);
        engine::LogCapture capture;
        EXPECT_EQ(GameSetting::instance(), nullptr);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, file));
        EXPECT_EQ(engine::Resources::CachedCount(), 0u);
    }
};

TEST_F(SettingsValidationTest, TheFixtureLoads) {
    const auto setting = GameSetting::instance();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->abilityMap.at(0)->effects.at(0)->trigger.at(0)->useSkill.skill.get(),
              setting->skillMap.at(0).get());
    EXPECT_TRUE(engine::Resources::IsCached("Settings/Floors/F"));
}

TEST_F(SettingsValidationTest, WrongTypeNamesTheFileAndField) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 0, "value": "five"}]})");
    ExpectLoadFails("Settings/Abilities/A.json", "effects[0].value", "expected");
}

TEST_F(SettingsValidationTest, UnknownEnumerationValueNamesTheFileAndField) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 0,
        "trigger": [{"when": 59}]}]})");
    ExpectLoadFails("Settings/Abilities/A.json", "effects[0].trigger[0].when", "enumeration value out of range: 59");
}

TEST_F(SettingsValidationTest, DanglingReferenceNamesTheReferringField) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 0,
        "trigger": [{"when": 25, "type": 1, "useSkill": {"skill": "Settings/Skills/Missing"}}]}]})");
    ExpectLoadFails("Settings/Abilities/A.json", "effects[0].trigger[0].useSkill.skill", "Settings/Skills/Missing");
}

TEST_F(SettingsValidationTest, ReferenceToAnotherKindOfAsset) {
    Write("Settings/Floors/F", R"({"$type": "FloorSetting", "room": "Settings/Rooms/R"})");
    ExpectLoadFails("Settings/Floors/F.json", "room", "RoomSetting");
}

TEST_F(SettingsValidationTest, MissingRequiredReference) {
    Write("Settings/Floors/F", R"({"$type": "FloorSetting", "pathRoomCount": [3]})");
    ExpectLoadFails("Settings/Floors/F.json", "", "room: missing required reference");
}

TEST_F(SettingsValidationTest, MissingSkillOfATrigger) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 0,
        "trigger": [{"when": 25, "type": 1}]}]})");
    ExpectLoadFails("Settings/Abilities/A.json", "effects[0].trigger[0]", "useSkill.skill: missing required reference");
}

TEST_F(SettingsValidationTest, NegativeSize) {
    WriteRoot(R"("roomWidth": -3)");
    ExpectLoadFails("Settings/GameSetting.json", "", "roomWidth: negative size -3");
}

TEST_F(SettingsValidationTest, NegativeRoomCount) {
    Write("Settings/Floors/F",
          R"({"$type": "FloorSetting", "pathRoomCount": [3, -1], "room": "Settings/Lotteries/Rooms"})");
    ExpectLoadFails("Settings/Floors/F.json", "", "pathRoomCount[1]: negative room count -1");
}

TEST_F(SettingsValidationTest, IndexIntoAMapThatDoesNotExist) {
    Write("Settings/GameSetting", R"({"$type": "GameSetting",
        "levelSetting": {"levels": [{"selects": [{"probability": 1000, "level": {"id": 1,
            "ranks": [{"floors": ["Settings/Floors/F"]}], "boss": {"disabledBosses": [{"id": 2}]}}}]}]},
        "monsterMap": ["Templates/Slime"]})");
    ExpectLoadFails("Settings/GameSetting.json", "",
                    "levelSetting.levels[0].selects[0].level.boss.disabledBosses[0].id: no species 2 in monsterMap");
}

TEST_F(SettingsValidationTest, AbilityIndexPastTheMap) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "absMust": [0, 1]})");
    ExpectLoadFails("Settings/GameSetting.json", "", "absMust[1]: no ability 1 in abilityMap");
}

TEST_F(SettingsValidationTest, RootOfTheWrongTypeInItsFile) {
    engine::LogCapture capture;
    Write("Settings/GameSetting", R"({"$type": "FloorSetting", "room": "Settings/Lotteries/Rooms"})");
    try {
        engine::Resources::LoadOrThrow<GameSetting>(GameSetting::kResourcePath);
        ADD_FAILURE() << "loaded";
    } catch (const engine::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("FloorSetting"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(engine::Resources::IsCached(GameSetting::kResourcePath));
    EXPECT_EQ(GameSetting::instance(), nullptr);
}

// The check reads on past the first fault and reports each one.
TEST_F(SettingsValidationTest, CheckReportsEveryProblemAtOnce) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 7, "value": "five"}]})");
    Write("Settings/Floors/F", R"({"$type": "FloorSetting", "pathRoomCount": [-2]})");
    WriteRoot(R"("roomHeight": -1)");
    Write("Settings/Orphan", R"({"$type": "VoxelSetting", "voxels": [{"type": 61}]})");
    Write("Localization/Localization.json", R"({"languages": ["en", "zh"], "entries": {"1": ["one", "一"]}})");

    const AssetCheckReport report = CheckAssets(root());
    const std::string text = report.Text();
    EXPECT_FALSE(report.ok());
    for (const char* expected : {"Settings/Abilities/A.json: effects[0].quality: enumeration value out of range: 7",
                                 "Settings/Abilities/A.json: effects[0].value: expected",
                                 "Settings/Floors/F.json: pathRoomCount[0]: negative room count -2",
                                 "Settings/Floors/F.json: room: missing required reference",
                                 "Settings/GameSetting.json: roomHeight: negative size -1",
                                 "Settings/Orphan.json: voxels[0].type: enumeration value out of range: 61"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(report.localizationEntries, 1);
    EXPECT_EQ(report.species, 1);
    // The check leaves the caller's root in place.
    EXPECT_EQ(engine::Resources::Root(), root());
}

TEST_F(SettingsValidationTest, CheckReportsABrokenLocalizationTable) {
    Write("Localization/Localization.json", R"({"languages": ["en", "zh"], "entries": {"1": ["one"]}})");
    const AssetCheckReport report = CheckAssets(root());
    ASSERT_EQ(report.problems.size(), 1u) << report.Text();
    EXPECT_NE(std::string(report.problems[0].what()).find("entries.1"), std::string::npos) << report.Text();
}

} // namespace
} // namespace game
