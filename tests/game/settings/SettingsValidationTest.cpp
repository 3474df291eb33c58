/*
 * Plants faults in a small settings tree and checks how they are reported by two routes:
 * LoadOrThrow, which stops at a DataError naming file and field, and CheckAssets, which collects
 * problems from the tree into one report. SetUp writes a tree that loads whole; a test then
 * overwrites some of its files and runs the load or the check. A successful load leaves its assets
 * cached, so a test that loads several roots in a row clears the cache in between. The writing
 * helpers take the part under test and fill in the rest, so that the planted fault stands alone.
 */
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/dungeon/RoomLayoutStream.h"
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
    // The base SetUp has to run first: it creates the folder that Write uses and points the
    // resource cache at it. Nothing is loaded here, so files that name one another can be written
    // in any order.
    void SetUp() override {
        SettingsFixture::SetUp();
        Write("Templates/Slime", R"({"$type": "Template"})");
        // Encoded by the stream writer because CheckAssets decodes layouts, and plain text would
        // be reported as a problem of its own. The text is layer mark 0 followed by the cells -1,
        // 4 and -1, of which only the 4 counts as filled.
        Write("Settings/Rooms/Layouts/R.bytes", RoomLayoutStream::Write("\t0-1,4,-1,"));
        Write("Settings/Rooms/R", R"({"$type": "RoomSetting", "bin": "Settings/Rooms/Layouts/R"})");
        Write("Settings/Lotteries/Rooms", R"({"$type": "RoomLotterySetting",
            "selects": [{"name": "r", "probability": 1, "room": "Settings/Rooms/R"}]})");
        // One lottery serves all three fields, so a fault planted in it or in its room is reached
        // whichever field is followed.
        Write("Settings/Floors/F", R"({"$type": "FloorSetting", "pathRoomCount": [3], "room": "Settings/Lotteries/Rooms",
            "roomBoss": "Settings/Lotteries/Rooms", "roomChallenge": "Settings/Lotteries/Rooms"})");
        // A room template of the kinds the floor lays out; the arrival room's names its own lottery.
        Write("Templates/Rooms/Room", R"({"$type": "Template", "name": "Room"})");
        Write("Templates/Rooms/Arrival", R"({"$type": "Template", "name": "Arrival",
            "components": [{"$type": "DownStairRoom", "lottery": "Settings/Lotteries/Rooms"}]})");
        Write("Settings/Skills/Heal", R"({"$type": "SkillSetting", "effects": [{"type": 2, "target": 1}]})");
        // Names the skill that the root also lists in skillMap; TheFixtureLoads compares the two.
        Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 0, "value": 5,
            "trigger": [{"when": 25, "type": 1, "useSkill": {"skill": "Settings/Skills/Heal"}}]}]})");
        // Gives one size only; Sized adds the other three.
        WriteRoot(R"("roomWidth": 3)");
        WriteDailyTiers(R"([{"id": 1}])", R"([{"id": 2}])");
    }

    // The data manager's settings with these easy and normal tiers (the
    // hard one holds one task), seven sign-in rewards and a wheel of one slot.
    void WriteDailyTiers(const std::string& easy, const std::string& normal) const {
        // Both tiers are pasted in as raw JSON, so a test can pass an empty array or [null] as
        // well as real tasks.
        Write("Settings/DataManager", R"({"$type": "DataManagerSetting", "dailyTaskSetting": {"easyTasks": )" + easy +
                                          R"(, "normalTasks": )" + normal + R"(, "hardTasks": [{"id": 3}]},)" +
                                          R"( "sevenDaySignInSetting": {"allRewards": [{}, {}, {}, {}, {}, {}, {}]},)" +
                                          R"( "turntableGameSetting": {"allrewards": [{}]}})");
    }

    // extra, after the sizes a run builds from that it does not give itself.
    static std::string Sized(const std::string& extra) {
        // Each size that extra does not name is added as 3, which avoids giving one key twice in
        // the same object. For "roomWidth": -3 the result holds floorWidth, floorHeight and
        // roomHeight as 3, then the -3. The search is by quoted key anywhere in the text, so a
        // nested key of the same name would count as given.
        std::string sized;
        for (const char* size : {"floorWidth", "floorHeight", "roomWidth", "roomHeight"})
            if (extra.find(std::string("\"") + size + "\"") == std::string::npos)
                sized += std::string("\"") + size + "\": 3, ";
        // Each added size ends in a comma. With an empty extra the result therefore ends in one
        // too, and the caller must follow it with another member.
        return sized + extra;
    }

    // extra must hold at least one member and no trailing comma, since the comma after it is
    // written here. monsterMap has one entry, so species 1 is Templates/Slime and the disabled
    // boss with id 1 resolves to it.
    void WriteRoot(const std::string& extra) const {
        Write("Settings/GameSetting", R"({"$type": "GameSetting", )" + Sized(extra) + R"(,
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
        // Runs the same fault twice: LoadOrThrow gives the error's file, path and message to
        // compare one by one, then instance() must turn the same failure into null and a log
        // entry.
        try {
            engine::Resources::LoadOrThrow<GameSetting>(GameSetting::kResourcePath);
            ADD_FAILURE() << "loaded";
        } catch (const engine::DataError& e) {
            EXPECT_EQ(e.file(), file) << e.what();
            // The path is matched whole, while the message need only contain the given part. An
            // empty path means the error is placed at the file's top record and the message itself
            // names the field.
            EXPECT_EQ(e.path(), path) << e.what();
            EXPECT_NE(e.message().find(message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(engine::Resources::IsCached(GameSetting::kResourcePath));
        // Assets read before the fault was met must be gone as well, not just the root. The count
        // also requires an empty cache at the start, so a caller that has loaded something
        // successfully must clear it first.
        EXPECT_EQ(engine::Resources::CachedCount(), 0u);
        // Opened after the throwing load, so the error it finds was logged by instance().
        engine::LogCapture capture;
        EXPECT_EQ(GameSetting::instance(), nullptr);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, file));
        EXPECT_EQ(engine::Resources::CachedCount(), 0u);
    }
};

// The control for the tests below: a failure there proves its planted fault only if the untouched
// tree loads.
TEST_F(SettingsValidationTest, TheFixtureLoads) {
    const auto setting = GameSetting::instance();
    ASSERT_NE(setting, nullptr);
    // The trigger's reference and the skillMap entry name one path, so both must lead to the same
    // object.
    EXPECT_EQ(setting->abilityMap.at(0)->effects.at(0)->trigger.at(0)->useSkill.skill.get(),
              setting->skillMap.at(0).get());
    // The floor is reached through the root's levels, yet it is cached under its own path.
    EXPECT_TRUE(engine::Resources::IsCached("Settings/Floors/F"));
}

// The load starts at the root, but the error names the ability's file, where the value stands. Its
// path is made of field names and zero-based indices.
TEST_F(SettingsValidationTest, WrongTypeNamesTheFileAndField) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 0, "value": "five"}]})");
    ExpectLoadFails("Settings/Abilities/A.json", "effects[0].value", "expected");
}

TEST_F(SettingsValidationTest, UnknownEnumerationValueNamesTheFileAndField) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 0,
        "trigger": [{"when": 59}]}]})");
    ExpectLoadFails("Settings/Abilities/A.json", "effects[0].trigger[0].when", "enumeration value out of range: 59");
}

// The error belongs to the file that holds the reference. The path that could not be found appears
// in the message.
TEST_F(SettingsValidationTest, DanglingReferenceNamesTheReferringField) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 0,
        "trigger": [{"when": 25, "type": 1, "useSkill": {"skill": "Settings/Skills/Missing"}}]}]})");
    ExpectLoadFails("Settings/Abilities/A.json", "effects[0].trigger[0].useSkill.skill", "Settings/Skills/Missing");
}

// The target exists and is valid in itself, but it is a room where a room lottery is required. The
// message names the kind that was found.
TEST_F(SettingsValidationTest, ReferenceToAnotherKindOfAsset) {
    Write("Settings/Floors/F", R"({"$type": "FloorSetting", "room": "Settings/Rooms/R"})");
    ExpectLoadFails("Settings/Floors/F.json", "room", "RoomSetting");
}

// An absent field is reported at the record that lacks it, so the path is empty and the message
// names room. A reference that is present but wrong, as in the test above, is reported at the
// field itself.
TEST_F(SettingsValidationTest, MissingRequiredReference) {
    Write("Settings/Floors/F", R"({"$type": "FloorSetting", "pathRoomCount": [3]})");
    ExpectLoadFails("Settings/Floors/F.json", "", "room: missing required reference");
}

// The same rule deeper down: the path stops at the trigger, and the message goes on with
// useSkill.skill.
TEST_F(SettingsValidationTest, MissingSkillOfATrigger) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 0,
        "trigger": [{"when": 25, "type": 1}]}]})");
    ExpectLoadFails("Settings/Abilities/A.json", "effects[0].trigger[0]", "useSkill.skill: missing required reference");
}

TEST_F(SettingsValidationTest, NegativeSize) {
    WriteRoot(R"("roomWidth": -3)");
    ExpectLoadFails("Settings/GameSetting.json", "", "roomWidth: -3 is outside 1..128");
    // roomWidth is valid again, so designWidth is the only fault left. No ClearCache is needed
    // between the two roots, because the first load failed and ExpectLoadFails has checked that
    // the cache is empty.
    WriteRoot(R"("roomWidth": 3, "designWidth": -3)");
    ExpectLoadFails("Settings/GameSetting.json", "", "designWidth: negative size -3");
}

// The simulated battle's views read the entry at the reached level's index:
// a level list must end with its unreachable entry (a negative score).
TEST_F(SettingsValidationTest, ALevelListWithoutItsTerminalEntryIsRefused) {
    // Levels of these scores over one stackable factor worth 1, which each level offers alone.
    const auto battle = [](std::initializer_list<int> scores) {
        // Builds one level for each score, joined by commas: {0, 5} gives two levels with
        // requireScore 0 and 5, and {} gives an empty array.
        std::string levels;
        for (const int score : scores)
            levels += std::string(levels.empty() ? "" : ", ") + R"({"uniqueFactorCount": 0, "otherFactorCount": 0, "requireScore": )" +
                      std::to_string(score) + "}";
        return R"("simulateBattleSetting": {"factors": [{"stack": 3, "score": 1}], "levels": [)" + levels + "]}";
    };
    WriteRoot(battle({0, 5}));
    ExpectLoadFails("Settings/GameSetting.json", "simulateBattleSetting",
                    "levels: the list lacks its terminal entry: its last entry, levels[1], has requireScore 5");
    // A negative score in the middle does not end the list. What counts is the last entry, here
    // levels[2] with 9.
    WriteRoot(battle({0, -1, 9}));
    ExpectLoadFails("Settings/GameSetting.json", "simulateBattleSetting", "levels[2], has requireScore 9");
    // The asset check names the list too.
    const std::string text = CheckAssets(root()).Text();
    EXPECT_NE(text.find("simulateBattleSetting: levels: the list lacks its terminal entry"), std::string::npos) << text;
    // A list may consist of the terminal entry alone. An empty list is accepted too, so the rule
    // binds only lists that have entries.
    for (const auto& sound : {battle({0, -1}), battle({-1}), battle({})}) {
        WriteRoot(sound);
        EXPECT_NE(engine::Resources::LoadOrThrow<GameSetting>(GameSetting::kResourcePath), nullptr) << sound;
        // Otherwise the next round would get the root cached by this one and not read the new
        // list.
        engine::Resources::ClearCache();
    }
}

// What a run could not build, or would build without end, is refused where it is authored.
TEST_F(SettingsValidationTest, SizesAndCountsPastWhatARunBuilds) {
    // With an empty file name, text is not a whole file but the extra members handed to WriteRoot.
    struct Case {
        std::string file;      // written at Settings/<file> (Templates/ for a template)
        std::string text;
        std::string where;     // the file named
        std::string path;
        std::string message;
    };
    // Left open after the comma; a case adds its own field and the closing brace.
    const std::string floor = R"({"$type": "FloorSetting", "room": "Settings/Lotteries/Rooms", )";
    // The place reported varies with the record: fields of the root or of a floor come with an
    // empty path, while those inside a list come with selects[0], effects[0] or components[0]. The
    // guides case writes a floor but expects the error in the lottery which that floor names.
    const Case cases[] = {
        {"", R"("roomWidth": 1000)", "Settings/GameSetting.json", "",
         "roomWidth: 1000 is outside 1..128"},
        {"", R"("roomWidth": 0)", "Settings/GameSetting.json", "", "roomWidth: 0 is outside 1..128"},
        {"", R"("roomWidth": 3, "floorWidth": 1000)", "Settings/GameSetting.json", "",
         "floorWidth: 1000 is outside 1..64"},
        {"", R"("roomWidth": 3, "maxBulletCount": -100)", "Settings/GameSetting.json", "",
         "maxBulletCount: -100 is outside 0..1000"},
        {"Floors/F", floor + R"("guides": ["Settings/Lotteries/Pack"]})", "Settings/Lotteries/Pack.json",
         "selects[0]", "times: 1000000000 is outside 0..100"},
        {"Floors/F", floor + R"("extraBranchRoomDoorProbability": -50})", "Settings/Floors/F.json", "",
         "extraBranchRoomDoorProbability: -50 is outside 0..1000"},
        {"Lotteries/Rooms", R"({"$type": "RoomLotterySetting",
            "selects": [{"name": "r", "probability": -50, "room": "Settings/Rooms/R"}]})",
         "Settings/Lotteries/Rooms.json", "selects[0]", "probability: -50 is outside 0..2147483647"},
        {"Skills/Heal", R"({"$type": "SkillSetting", "effects": [{"type": 42, "attack": {"bulletCount": -100}}]})",
         "Settings/Skills/Heal.json", "effects[0]", "attack.bulletCount: -100 is outside 0..1000"},
        {"Skills/Heal", R"({"$type": "SkillSetting", "effects": [{"type": 2, "probability": -50}]})",
         "Settings/Skills/Heal.json", "effects[0]", "probability: -50 is outside 0..100"},
        {"Templates/Slime",
         R"({"$type": "Template", "components": [{"$type": "RoomGenerator", "octaves": 2000000000}]})",
         "Templates/Slime.json", "components[0]", "octaves: 2000000000 is outside 0..16"},
        {"Templates/Slime", R"({"$type": "Template", "components": [{"$type": "RoomGenerator", "width": 0}]})",
         "Templates/Slime.json", "components[0]", "width: 0 is outside 1..128"},
        {"Templates/Slime",
         R"({"$type": "Template", "components": [{"$type": "RoomGenerator", "height": 1000000000}]})",
         "Templates/Slime.json", "components[0]", "height: 1000000000 is outside 1..128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case plants its fault in a file of its own choice, so the one before has to go.
        // TearDown comes first because it restores the earlier assets root; SetUp alone would save
        // the temp folder as the root to return to. The last SetUp is matched by the TearDown that
        // gtest runs after the test.
        TearDown();  // the fixture whole again
        SetUp();
        // This lottery is faulty in every round, yet only the guides case fails on it: a load
        // reads what the root leads to, and no other case names this file.
        Write("Settings/Lotteries/Pack", R"({"$type": "LotterySetting", "selects": [{"times": 1000000000}]})");
        if (c.file.empty()) WriteRoot(c.text);
        else Write(c.file.starts_with("Templates/") ? c.file : "Settings/" + c.file, c.text);
        ExpectLoadFails(c.where, c.path, c.message);
    }
}

TEST_F(SettingsValidationTest, NegativeRoomCount) {
    Write("Settings/Floors/F",
          R"({"$type": "FloorSetting", "pathRoomCount": [3, -1], "room": "Settings/Lotteries/Rooms"})");
    // The 3 at index 0 passes. The index of the bad count stands in the message, and the path
    // stays empty.
    ExpectLoadFails("Settings/Floors/F.json", "", "pathRoomCount[1]: negative room count -1");
}

TEST_F(SettingsValidationTest, IndexIntoAMapThatDoesNotExist) {
    // Written out instead of using WriteRoot because the level itself has to differ. Sized("")
    // ends in the comma that levelSetting needs before it.
    Write("Settings/GameSetting", R"({"$type": "GameSetting", )" + Sized("") + R"(
        "levelSetting": {"levels": [{"selects": [{"probability": 1000, "level": {"id": 1,
            "ranks": [{"floors": ["Settings/Floors/F"]}], "boss": {"disabledBosses": [{"id": 2}]}}}]}]},
        "monsterMap": ["Templates/Slime"]})");
    // The map holds one species, so id 1 would resolve and 2 is the first that does not.
    ExpectLoadFails("Settings/GameSetting.json", "",
                    "levelSetting.levels[0].selects[0].level.boss.disabledBosses[0].id: no species 2 in monsterMap");
}

// absMust holds zero-based indices into abilityMap: 0 is this ability itself, and 1 is past the
// single entry. The number stands in the ability's file but is reported against the root, which
// holds the map.
TEST_F(SettingsValidationTest, AbilityIndexPastTheMap) {
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "absMust": [0, 1]})");
    ExpectLoadFails("Settings/GameSetting.json", "", "absMust[1]: no ability 1 in abilityMap");
}

// The other ability exists and its reference resolves. What fails is the lookup in the root's
// abilityMap, so this error too is reported against the root.
TEST_F(SettingsValidationTest, AnUnlockTaskNamingAnAbilityOutsideTheMap) {
    Write("Settings/Abilities/Other", R"({"$type": "AbilitySetting"})");
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting",
        "unlockTask": [{"id": 1, "ability": "Settings/Abilities/Other"}]})");
    ExpectLoadFails("Settings/GameSetting.json", "",
                    "unlockTask[0].ability: Settings/Abilities/Other is not in abilityMap");
}

// A species that sleeps needs its rarity's heart settings; one that does
// not sleep needs none.
TEST_F(SettingsValidationTest, CheckReportsASleepingSpeciesWithoutItsRaritySettings) {
    // Left open before the value of start; each use adds that object and closes the rest.
    const std::string species = R"({"$type": "Template", "components": [{"$type": "Monster", "start": )";
    Write("Templates/Slime", species + R"({"rarity": 1, "sleepRecoverTime": 600}}]})");
    // Entries are found by rarity, counted from 0. One entry covers rarity 0 only, so rarity 1 is
    // reported until the second entry is added below.
    WriteRoot(R"("roomWidth": 3, "monQuaSetting": [{"heartMaxTimes": 1}])");
    const std::string expected = "species 1 (Templates/Slime) sleeps but rarity 1 has no entry";
    EXPECT_NE(CheckAssets(root()).Text().find(expected), std::string::npos) << CheckAssets(root()).Text();
    WriteRoot(R"("roomWidth": 3, "monQuaSetting": [{"heartMaxTimes": 1}, {"heartMaxTimes": 2}])");
    EXPECT_EQ(CheckAssets(root()).Text().find("sleeps but"), std::string::npos);
    // Rarity 2 has no entry among the two, but a sleepRecoverTime of 0 means the species does not
    // sleep, so nothing is reported.
    Write("Templates/Slime", species + R"({"rarity": 2, "sleepRecoverTime": 0}}]})");
    EXPECT_EQ(CheckAssets(root()).Text().find("sleeps but"), std::string::npos);
}

// What the account's rules draw from at login is there.
TEST_F(SettingsValidationTest, CheckNamesTheDailyTiersALoginWouldBreakOn) {
    // A null easy tier means that the file is to be absent, not that the tier is empty.
    struct Case {
        const char* name;
        const char* easy;
        const char* normal;
        const char* expected;  // empty: no problem of the daily tasks
    };
    const Case cases[] = {
        {"whole", R"([{"id": 1}])", R"([{"id": 2}])", ""},
        {"empty tier", "[]", R"([{"id": 2}])", "Settings/DataManager.json: dailyTaskSetting.easyTasks: the tier is empty"},
        {"no task", R"([{"id": 1}])", "[null]", "Settings/DataManager.json: dailyTaskSetting.normalTasks[0]: no task"},
        {"missing", nullptr, nullptr, "Settings/DataManager.json: missing"},
    };
    for (const Case& c : cases) {
        if (c.easy) {
            WriteDailyTiers(c.easy, c.normal);
        } else {
            // SetUp or an earlier case has written the file, so it must be deleted to count as
            // missing.
            std::filesystem::remove(std::filesystem::path(root()) / "Settings" / "DataManager.json");
        }
        // The check sees the files as they are now; the test clears no cache between rounds.
        const std::string text = CheckAssets(root()).Text();
        // The "whole" case looks only for the data manager's name and does not ask for a report
        // without problems, so other parts of the tree cannot decide it.
        if (*c.expected)
            EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << "\n" << text;
        else
            EXPECT_EQ(text.find("Settings/DataManager"), std::string::npos) << c.name << "\n" << text;
    }
}

TEST_F(SettingsValidationTest, RootOfTheWrongTypeInItsFile) {
    engine::LogCapture capture;
    // The floor is valid and its room resolves, so the one thing wrong is that a GameSetting was
    // asked for.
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
    // Two faults in one record: the check has to go on within a file as well as from one file to
    // the next.
    Write("Settings/Abilities/A", R"({"$type": "AbilitySetting", "effects": [{"quality": 7, "value": "five"}]})");
    Write("Settings/Floors/F", R"({"$type": "FloorSetting", "pathRoomCount": [-2]})");
    WriteRoot(R"("roomHeight": -1)");
    // No setting names this file, so a load from the root would not meet it. The check reports it
    // all the same.
    Write("Settings/Orphan", R"({"$type": "VoxelSetting", "voxels": [{"type": 61}]})");
    Write("Localization/Localization.json", R"({"languages": ["en", "zh"], "entries": {"1": ["one", "一"]}})");

    const AssetCheckReport report = CheckAssets(root());
    const std::string text = report.Text();
    EXPECT_FALSE(report.ok());
    // Each expected text runs from file to field to fault. The floor and the ability appear twice,
    // once for each of their faults.
    for (const char* expected : {"Settings/Abilities/A.json: effects[0].quality: enumeration value out of range: 7",
                                 "Settings/Abilities/A.json: effects[0].value: expected",
                                 "Settings/Floors/F.json: pathRoomCount[0]: negative room count -2",
                                 "Settings/Floors/F.json: room: missing required reference",
                                 "Settings/GameSetting.json: roomHeight: -1 is outside 1..128",
                                 "Settings/Orphan.json: voxels[0].type: enumeration value out of range: 61"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The counts are still filled in when the root itself has a fault: one table entry and one
    // species.
    EXPECT_EQ(report.localizationEntries, 1);
    EXPECT_EQ(report.species, 1);
    // The check leaves the caller's root in place.
    EXPECT_EQ(engine::Resources::Root(), root());
}

TEST_F(SettingsValidationTest, CheckReportsAScreenTemplateNamingAnUnknownComponent) {
    // The unknown component sits on a child, so the check must go down the template's tree to find
    // it.
    Write("Templates/UI/Broken", R"({"$type": "Template", "name": "Broken",
        "transform": {"$type": "RectTransform"},
        "children": [{"name": "Inner", "components": [{"$type": "NoSuchWidget"}]}]})");
    // Makes the broken template one that the root names, as a screen.
    WriteRoot(R"("uiSetting": {"msgUI": "Templates/UI/Broken"})");
    const AssetCheckReport report = CheckAssets(root());
    const std::string text = report.Text();
    EXPECT_FALSE(report.ok());
    EXPECT_NE(text.find("Templates/UI/Broken.json"), std::string::npos) << text;
    EXPECT_NE(text.find("unknown component class 'NoSuchWidget'"), std::string::npos) << text;
}

TEST_F(SettingsValidationTest, CheckReadsEveryLayoutAsARunReadsIt) {
    // Layer mark 0 with the cells 1, 1, 1, then after the line break -1, 4, -1. The digit next to
    // the tab is the mark and not part of the first index.
    const std::string stream = RoomLayoutStream::Write("\t01,1,1,\n-1,4,-1,");
    // The first two cases check only where the problem is reported, the others also why. A layout
    // whose cells are all -1 counts as holding no cell, just like an empty one.
    const std::pair<std::string, std::string> cases[] = {
        {"garbage", ""},
        {stream.substr(0, stream.size() - 6), ""},  // cut short
        {RoomLayoutStream::Write(""), "the layout holds no cell"},
        {RoomLayoutStream::Write("\t0-1,-1,\n-1,"), "the layout holds no cell"},
        {RoomLayoutStream::Write("\tx1,1,"), "layout layer mark 'x' is no digit"},
        {RoomLayoutStream::Write("\t01,one,"), "\"one\" is no tile index"},
    };
    const std::string at = "Settings/Rooms/R.json: bin: layout Settings/Rooms/Layouts/R: ";
    // The fixture writes no localization table. With one in place, the report is expected to hold
    // the layout's problem and nothing else.
    Write("Localization/Localization.json", R"({"languages": ["en"], "entries": {"1": ["one"]}})");
    for (const auto& [bytes, why] : cases) {
        Write("Settings/Rooms/Layouts/R.bytes", bytes);
        const AssetCheckReport report = CheckAssets(root());
        // ASSERT, because problems[0] is read next.
        ASSERT_EQ(report.problems.size(), 1u) << report.Text();
        const std::string text = report.problems[0].what();
        // rfind from position 0 matches only at the start, so the problem must open with the
        // room's file and its bin field. The layout is named after them.
        EXPECT_EQ(text.rfind(at, 0), 0u) << text;
        EXPECT_NE(text.find(why), std::string::npos) << text;
    }
    // The same stream uncut passes, so the second case above failed because of the six bytes it
    // lost.
    Write("Settings/Rooms/Layouts/R.bytes", stream);
    EXPECT_TRUE(CheckAssets(root()).ok()) << CheckAssets(root()).Text();
}

TEST_F(SettingsValidationTest, CheckReportsALinkInALoopAndGoesOn) {
    Write("Localization/Localization.json", R"({"languages": ["en"], "entries": {"1": ["one"]}})");
    // A relative target is resolved from the link's own folder, so Loop.json points at itself.
    // Self and Other below point at each other.
    std::filesystem::create_symlink("Loop.json", std::filesystem::path(root()) / "Settings" / "Loop.json");
    std::filesystem::create_symlink("Other", std::filesystem::path(root()) / "Settings" / "Self");
    std::filesystem::create_symlink("Self", std::filesystem::path(root()) / "Settings" / "Other");
    // An ordinary fault next to the links shows that the check gets past them. This floor also
    // drops roomBoss and roomChallenge, which brings the extra problems set aside below.
    Write("Settings/Floors/F",
          R"({"$type": "FloorSetting", "pathRoomCount": [-2], "room": "Settings/Lotteries/Rooms"})");
    const AssetCheckReport report = CheckAssets(root());
    const std::string text = report.Text();
    // The wording after "cannot be read" is the system's own text for ELOOP, so it depends on the
    // platform's C library.
    for (const char* expected : {"Settings/Loop.json: cannot be read: Too many levels of symbolic links",
                                 "Settings/Self: cannot be read: Too many levels of symbolic links",
                                 "Settings/Other: cannot be read: Too many levels of symbolic links",
                                 "Settings/Floors/F.json: pathRoomCount[0]: negative room count -2"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Besides the room kinds this bare floor lays out without a layout, the
    // loops and the floor's own fault are all there is.
    size_t others = 0;
    for (const auto& problem : report.problems)
        if (std::string(problem.what()).find("have no room layout") == std::string::npos) ++others;
    // Three links and one negative room count make four.
    EXPECT_EQ(others, 4u) << text;
    // The fixture's one room is still counted, so the loops did not end the reading early.
    EXPECT_EQ(report.rooms, 1);
}

TEST_F(SettingsValidationTest, CheckReportsABrokenLocalizationTable) {
    // Two languages are declared, but entry 1 has a text for only one of them.
    Write("Localization/Localization.json", R"({"languages": ["en", "zh"], "entries": {"1": ["one"]}})");
    const AssetCheckReport report = CheckAssets(root());
    ASSERT_EQ(report.problems.size(), 1u) << report.Text();
    // The entry is named by its key in the table, not by a position.
    EXPECT_NE(std::string(report.problems[0].what()).find("entries.1"), std::string::npos) << report.Text();
}

} // namespace
} // namespace game
