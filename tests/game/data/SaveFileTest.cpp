/*
 * Checks how an account travels between memory, JSON, the enciphered file and the backup beside
 * it. Some tests call SaveText directly on fixed texts; others go through the store, whose Save
 * writes in stages and whose Load turns to the backup when data.txt cannot be read. A second Save
 * is what creates a backup, so tests that need a fallback save twice. Several put another value or
 * an empty account in memory before a load, so that what they then find must have come from the
 * disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>

#include "engine/core/Log.h"
#include "game/data/SaveText.h"
#include "game/settings/GameSetting.h"
#include "tests/game/data/SaveFixture.h"
#include "tests/game/data/SaveGolden.h"

namespace game::testing {
namespace {

using SaveFileTest = SaveFixture;

// The cipher key is 32 bytes and EncryptTool must hold the settings' own; a file enciphered with
// another key cannot be read.
TEST_F(SaveFileTest, TheKeyComesFromTheSettings) {
    EXPECT_EQ(GameSetting::instance()->saveCipherKey.size(), 32u);
    EXPECT_EQ(EncryptTool::key, GameSetting::instance()->saveCipherKey);
}

// An older file is read, its fields are checked, and the account is written back in the present
// form. Both texts are compared byte for byte, so member order, number format and escapes are held
// fixed too.
TEST_F(SaveFileTest, GoldenFileReadsAndWritesByteForByte) {
    const auto read = SaveText::Read(kGoldenFile, EncryptTool::key);
    ASSERT_TRUE(read) << read.error;
    const UserData& d = *read.data;
    EXPECT_EQ(d.gene, 1250);
    EXPECT_EQ(d.redeemCodeUsed.at(0), "A\"B\\C");
    // Markup signs, a two-byte and a four-byte UTF-8 character and the byte 7F must come back
    // unchanged.
    EXPECT_EQ(d.monster.monsters.at(0).label, "<b>\xC3\xA9\xF0\x9F\x98\x80\x7F");
    EXPECT_EQ(d.monster.pendingMonsters.at(0).text, "tab\there\nnew");
    EXPECT_EQ(d.collect.infos.at("1").status, CollectData::Info::Status::Captured);
    EXPECT_EQ(d.config.labSortType, ConfigData::LabSortType::Discount);
    const GameData::Save& run = *d.game.saves.at(0);
    EXPECT_EQ(run.slots.at(0).trigger, MonsterControllerTypes::LearnTrigger::All);
    EXPECT_EQ(static_cast<int>(run.slots.at(1).trigger), 3);
    EXPECT_EQ(run.slots.at(1).save, nullptr);
    EXPECT_EQ(run.friend_, nullptr);
    ASSERT_NE(run.player, nullptr);
    EXPECT_EQ(run.player->id, 1);
    // A list without a value stays apart from an empty one, so that writing the account back gives
    // the same text.
    EXPECT_FALSE(run.scenes.has_value());
    EXPECT_FALSE(run.pools.newAbilities.has_value());
    EXPECT_EQ(run.pools.monsters, (std::vector<int32_t>{1, 2}));
    EXPECT_FLOAT_EQ(run.growMonCount, 0.1f);
    EXPECT_FLOAT_EQ(run.growAbsCount, 1e-05f);
    EXPECT_FLOAT_EQ(run.gameTime, 1.5e10f);
    EXPECT_FLOAT_EQ(run.rewards.at(0).iap.at(0).price, 0.123456789f);
    EXPECT_EQ(run.rewards.at(0).Count(), 3);
    EXPECT_TRUE(d.purchaseLedger.empty()) << "a file from before the ledger reads with an empty one";
    // The older file brings no ledger, so one entry is added to a copy before comparing with the
    // present golden text.
    UserData now = d;
    now.purchaseLedger = {"T7"};
    EXPECT_EQ(SaveText::ToJson(now), kGoldenPlainNow);
    // Holds only while equal text and key always give equal bytes, so the cipher may not add
    // anything random.
    EXPECT_EQ(SaveText::Encode(now, EncryptTool::key), kGoldenFileNow);
}

TEST_F(SaveFileTest, PrettyPrintedInputIsAccepted) {
    const auto read = SaveText::Read(kPrettyFile, EncryptTool::key);
    ASSERT_TRUE(read) << read.error;
    read.data->purchaseLedger = {"T7"};
    EXPECT_EQ(SaveText::ToJson(*read.data), kGoldenPlainNow);
}

// Null acts like a missing member: a number stays 0, a string or list empty, an optional list
// without a value. A member the reader does not know, here `unknown`, is skipped.
TEST_F(SaveFileTest, MissingMembersKeepTheirDefaultsAndNullKeepsNumbers) {
    const auto d = SaveText::FromJson(
        R"({"gene":5,"medal":null,"lastDailyGeneTime":null,"monster":{"sleep":null,"monsters":null},)"
        R"("game":{"saves":[{"coin":10,"pools":{"monsters":null},"growMonCount":null}]},"unknown":[1]})");
    EXPECT_EQ(d->gene, 5);
    EXPECT_EQ(d->medal, 0);
    EXPECT_TRUE(d->lastDailyGeneTime.empty());
    EXPECT_EQ(d->monster.sleep, 0);
    EXPECT_TRUE(d->monster.monsters.empty());
    EXPECT_FALSE(d->config.music);
    const GameData::Save& run = *d->game.saves.at(0);
    EXPECT_EQ(run.coin, 10);
    EXPECT_FALSE(run.pools.monsters.has_value());
    EXPECT_EQ(run.growMonCount, 0.0f);
    EXPECT_EQ(run.skill.id, 0);
}

TEST_F(SaveFileTest, WrongTypesFailWithTheFieldNamed) {
    try {
        SaveText::FromJson(R"({"monster":{"genTimes":"x"}})");
        FAIL() << "no error";
    } catch (const engine::DataError& e) {
        // The path joins the member names from the root with dots, so the message leads to the
        // field.
        EXPECT_EQ(e.path(), "monster.genTimes");
    }
    // Brackets nested 100 deep must end in a DataError as well, not in a deep recursion.
    EXPECT_THROW(SaveText::FromJson(std::string(100, '[') + std::string(100, ']')), engine::DataError);
}

TEST_F(SaveFileTest, NonFiniteFloatsAreWrittenAsNullAndReadAsDefault) {
    UserData d;
    auto run = std::make_shared<GameData::Save>();
    // JSON has no way to write NaN or infinity. Both go out as null, and null reads back as 0, so
    // the file stays readable.
    run->gameTime = std::numeric_limits<float>::quiet_NaN();
    run->growMonCount = std::numeric_limits<float>::infinity();
    d.game.saves.push_back(run);
    const std::string json = SaveText::ToJson(d);
    EXPECT_NE(json.find("\"growMonCount\":null"), std::string::npos);
    EXPECT_NE(json.find("\"gameTime\":null"), std::string::npos);
    const auto back = SaveText::FromJson(json);
    EXPECT_EQ(back->game.saves.at(0)->gameTime, 0.0f);
}

TEST_F(SaveFileTest, NewAccount) {
    store->Init();
    const UserData& d = *store->data;
    ASSERT_EQ(d.uuid.size(), 36u);
    for (std::size_t i = 0; i < d.uuid.size(); ++i) {
        const char c = d.uuid[i];
        // A UUID's text is 32 hex digits in groups of 8, 4, 4, 4 and 12, which puts the hyphens at
        // 8, 13, 18 and 23.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        EXPECT_TRUE(hyphen ? c == '-' : hex) << d.uuid;
    }
    // The name is the last group, the 12 characters from index 24.
    EXPECT_EQ(d.username, d.uuid.substr(24));
    EXPECT_EQ(d.version, 13);
    EXPECT_EQ(d.loginTimes, 1);
    EXPECT_EQ(d.rank, 2);
    EXPECT_EQ(d.monster.sleep, -1);
    EXPECT_EQ(d.monster.genTimes, 1);
    ASSERT_EQ(d.monster.monsters.size(), 1u);
    const MonsterData::Monster& first = d.monster.monsters[0].monster;
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.loyalty, 1);
    EXPECT_EQ(first.chealth + first.cattack + first.cspeed + first.ctrade, 8);
    EXPECT_EQ(d.collect.formulaCollects.size(), 18u);
    EXPECT_EQ(d.collect.formulaCollects.begin()->first, "0");
    EXPECT_EQ(d.collect.formulaCollects.at("23").status, CollectData::Formula::Status::Collected);
    EXPECT_TRUE(d.config.music && d.config.sound);
    EXPECT_EQ(d.lastGetFreeEggTime, d.accountCreateTime);
}

TEST_F(SaveFileTest, SaveAndLoadRoundTrip) {
    store->Init();
    store->data->medal = 42;
    store->data->monster.monsters[0].label = "\xF0\x9F\x90\x89 <3";
    store->Save();
    const std::string text = ReadFile("data.txt");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const std::string uuid = store->data->uuid;
    store->data = std::make_shared<UserData>();
    int loaded = 0;
    store->onDataLoaded.Add([&] { ++loaded; });
    store->Load(true);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(store->data->medal, 42);
    EXPECT_EQ(store->data->uuid, uuid);
    EXPECT_EQ(store->data->monster.monsters[0].label, "\xF0\x9F\x90\x89 <3");
}

// The run's checkpoint stores its run save in the slot; it comes back whole.
TEST_F(SaveFileTest, ARunSaveInItsSlotReadsBack) {
    store->Init();
    auto run = std::make_shared<GameData::Save>();
    run->mode = 1;
    run->coin = 10;
    run->bullet = -1;
    run->ciphertext = -1;
    run->player = std::make_shared<MonsterData::Monster>(store->data->monster.monsters[0].monster);
    run->monsters = std::vector<GameData::Save::Monster>{{1, 0}};
    run->slots.emplace_back(3, true, MonsterControllerTypes::LearnTrigger::OnLearn, std::make_shared<TaskData>());
    run->slots[0].save->records["clone"].record = {1};
    run->clonedSlots.push_back(run->slots[0]);  // shares the master's records
    run->pools.monsters = std::vector<int32_t>{1, 2, 3};
    // 61.25 has an exact binary form, so the check after the load can use plain equality.
    run->gameTime = 61.25f;
    store->data->game.saves = {run};
    store->data->simulate.game.claim = true;
    store->Save();
    // The full text before the load. Comparing it again at the end covers the fields the checks
    // between them do not name.
    const std::string written = SaveText::ToJson(*store->data);
    store->data = std::make_shared<UserData>();
    store->Load();
    ASSERT_EQ(store->data->game.saves.size(), 1u);
    const GameData::Save& back = *store->data->game.saves[0];
    EXPECT_EQ(back.coin, 10);
    EXPECT_EQ(back.bullet, -1);
    EXPECT_EQ(back.ciphertext, -1);
    EXPECT_EQ(back.player->id, 1);
    EXPECT_EQ(back.slots[0].save->records.at("clone").record, std::vector<int32_t>{1});
    EXPECT_FALSE(back.pools.abilities.has_value());
    EXPECT_EQ(back.gameTime, 61.25f);
    EXPECT_TRUE(store->data->simulate.game.claim);
    EXPECT_EQ(SaveText::ToJson(*store->data), written);
}

TEST_F(SaveFileTest, NoLogLineCarriesThePlainTextOrTheIds) {
    engine::LogCapture logs;
    store->Init();
    store->Save();
    // The second save makes the backup that the last load needs.
    store->Save();
    store->Load();
    // Deciphers well but holds a wrong type, so the read fails once the plain text is at hand, the
    // moment a log line could give it away.
    WriteFile("data.txt", EncryptTool::Encrypt("{\"uuid\":\"" + store->data->uuid + "\",\"gene\":\"x\"}"));
    EXPECT_NO_THROW(store->Load());  // the backup
    for (const auto& entry : logs.Entries()) {
        EXPECT_EQ(entry.text.find(store->data->uuid), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find("\"gene\""), std::string::npos) << entry.text;
    }
}

TEST_F(SaveFileTest, AMissingFileIsAClearError) {
    store->Init();
    try {
        store->Load();
        FAIL() << "no error";
    } catch (const SaveFileError& e) {
        EXPECT_NE(std::string(e.what()).find("no save file"), std::string::npos);
    }
    EXPECT_EQ(store->data->version, 13);  // unchanged
    EXPECT_NO_THROW(store->Save());  // a first save still makes the file
    EXPECT_TRUE(Exists("data.txt"));
}

TEST_F(SaveFileTest, WhatStandsInPlaceOfTheSaveFileIsNamedAndLeftAsItIs) {
    const std::pair<const char*, const char*> cases[] = {
        {"folder", "data.txt is a folder, not a save file"},
        {"fifo", "data.txt is not a regular file"},  // a blocking read would wait for ever
        {"zero link", "data.txt is not a regular file"},
    };
    for (const auto& [kind, why] : cases) {
        SCOPED_TRACE(kind);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "data.txt";
        // Compared as std::string, since == on two char pointers would compare addresses.
        if (kind == std::string("folder")) std::filesystem::create_directory(file);
        else if (kind == std::string("fifo")) ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        else std::filesystem::create_symlink("/dev/zero", file);
        // symlink_status does not follow the link, so the type noted for the third row is the
        // link's, not that of /dev/zero.
        const auto type = std::filesystem::symlink_status(file).type();
        try {
            store->Load();
            ADD_FAILURE() << "loaded";
        } catch (const SaveFileError& e) {
            EXPECT_EQ(std::string(e.what()), why);
        }
        engine::LogCapture log;
        // Starts as true, so a callback that never runs fails the check too.
        bool answered = true;
        store->Login([&](bool ok) { answered = ok; });
        EXPECT_FALSE(answered);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("login failed: ") + why));
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), type);  // not replaced by a new account
    }
}

TEST_F(SaveFileTest, ARunPlacePastItsBoundIsRefusedAtLoad) {
    store->Init();
    auto run = std::make_shared<GameData::Save>();
    run->curLevel = 1'000'000;
    store->data->game.saves = {run};
    store->Save();
    run->curLevel = std::numeric_limits<int32_t>::min();  // the run would index its levels with curLevel - 1
    // The range is not checked on writing. This save moves the good run into the backup and puts
    // the bad one in data.txt.
    store->Save();
    store->Load();  // the backup, the file kept aside
    EXPECT_EQ(store->data->game.saves.at(0)->curLevel, 1'000'000);
    EXPECT_TRUE(Exists("data.unreadable.txt"));
    EXPECT_NE(ReadFile("debug.txt").find("curLevel: -2147483648 is outside 0..1000000"), std::string::npos)
        << ReadFile("debug.txt").substr(0, 200);
}

// Two saves, so that a backup (medal 1) and a file (medal 2) exist.
class CorruptFileTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        store->Init();
        store->data->medal = 1;
        // Writes medal 1 to data.txt; the next save turns that file into the backup and writes
        // medal 2.
        store->Save();
        store->data->medal = 2;
        store->Save();
    }
};

TEST_F(CorruptFileTest, AnUnreadableFileFallsBackToTheBackupAndStaysAsItIs) {
    struct Case {
        const char* name;
        std::string text;
        bool dumps;  // deciphered, so the failure dump is written
    };
    const Case cases[] = {
        {"truncated", "", false},
        {"not Base64", "@@@@", false},
        {"bad padding", EncryptTool::Encrypt("{}", "0123456789abcdef0123456789abcdef"), false},
        {"not JSON", EncryptTool::Encrypt("{\"gene\":"), true},
        {"wrong type", EncryptTool::Encrypt("{\"gene\":\"many\"}"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed for each row, so that finding it afterwards tells about this row alone.
        std::filesystem::remove(folder / "debug.txt");
        std::string corrupt = c.text;
        // An empty text stands for the real file cut after 40 characters.
        if (corrupt.empty()) corrupt = ReadFile("data.txt").substr(0, 40);
        WriteFile("data.txt", corrupt);
        const std::string backup = ReadFile("data.bak.txt");
        // A value in neither file, so the 1 below must come from the load.
        store->data->medal = 99;
        store->Load();
        EXPECT_EQ(store->data->medal, 1);  // the backup's account
        EXPECT_EQ(ReadFile("data.txt"), corrupt);
        // A fallback writes to neither of the two files, so every row can rely on the same backup.
        EXPECT_EQ(ReadFile("data.bak.txt"), backup);
        EXPECT_EQ(ReadFile("data.unreadable.txt"), corrupt);
        EXPECT_EQ(Exists("debug.txt"), c.dumps);
    }
}

// The text deciphers but does not fit the fields, so there is plain text to dump. The dump must
// name the field and hold the whole text.
TEST_F(CorruptFileTest, TheFailureDumpHoldsTheErrorAndThePlainText) {
    WriteFile("data.txt", EncryptTool::Encrypt("{\"gene\":\"many\"}"));
    engine::LogCapture logs;
    store->Load();
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "load user data failed! please check debug.txt"));
    const std::string dump = ReadFile("debug.txt");
    EXPECT_NE(dump.find("gene"), std::string::npos);
    EXPECT_NE(dump.find("{\"gene\":\"many\"}"), std::string::npos);
}

TEST_F(CorruptFileTest, WithNoGoodBackupNothingIsOverwritten) {
    WriteFile("data.txt", "garbage!");
    WriteFile("data.bak.txt", "garbage too");
    store->data->medal = 7;
    EXPECT_THROW(store->Load(), SaveFileError);
    EXPECT_EQ(store->data->medal, 7);
    // Neither a new account nor the data in memory replaces the kept file.
    store->Init();
    EXPECT_THROW(store->Save(), SaveFileError);
    EXPECT_EQ(ReadFile("data.txt"), "garbage!");
    EXPECT_EQ(ReadFile("data.bak.txt"), "garbage too");
}

TEST_F(CorruptFileTest, TheSaveAfterAFallbackKeepsTheGoodBackup) {
    WriteFile("data.txt", "garbage!");
    const std::string backup = ReadFile("data.bak.txt");
    store->Load();
    store->data->medal = 3;
    // A save normally turns the present file into the backup. Here that file is garbage, and doing
    // so would destroy the only good copy.
    store->Save();
    EXPECT_EQ(ReadFile("data.bak.txt"), backup);
    store->Load();
    EXPECT_EQ(store->data->medal, 3);
}

TEST_F(CorruptFileTest, AWriteCutAtAnyStageLeavesTheOldOrTheNewAccount) {
    struct Case {
        SaveFileStore::Stage stage;
        const char* what;
    };
    const Case cases[] = {
        {SaveFileStore::Stage::OpenTemp, "crash before the temporary file"},
        {SaveFileStore::Stage::WriteHalf, "crash mid-file"},
        {SaveFileStore::Stage::WriteHalf, "No space left on device"},
        {SaveFileStore::Stage::Flush, "crash before the flush"},
        {SaveFileStore::Stage::Backup, "crash before the backup"},
        {SaveFileStore::Stage::Rename, "crash before the rename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = ReadFile("data.txt");
        store->data->medal = 50;
        // The hook runs before each stage, so a throw at Rename comes after the temporary file and
        // the backup have been written, while a throw at OpenTemp comes before anything.
        SaveFileStore::beforeStage = [&](SaveFileStore::Stage stage) {
            if (stage == c.stage) throw SaveFileError(c.what);
        };
        EXPECT_THROW(store->Save(), SaveFileError);
        SaveFileStore::beforeStage = nullptr;
        // data.txt changes only with the rename, so a cut before it leaves the old bytes.
        EXPECT_EQ(ReadFile("data.txt"), before);
        store->data = std::make_shared<UserData>();
        store->Load();
        EXPECT_EQ(store->data->medal, 2);
        EXPECT_EQ(store->data->version, 13);
    }
    // A crash that left a partial temporary file behind changes nothing either.
    WriteFile("data.txt.tmp", ReadFile("data.txt").substr(0, 10));
    store->Load();
    EXPECT_EQ(store->data->medal, 2);
    store->data->medal = 60;
    // Must get past the partial temporary file as well: the save succeeds and medal 60 is read
    // back.
    store->Save();
    store->Load();
    EXPECT_EQ(store->data->medal, 60);
    store->Load();
    // The save of 60 made the file with medal 2 the backup, and the loads since have not touched
    // it.
    EXPECT_EQ(SaveText::Read(ReadFile("data.bak.txt"), EncryptTool::key).data->medal, 2);
}

} // namespace
} // namespace game::testing
