// Whole runs over accounts and disks that work against them: each ends in a
// clear message and an exit status that tells, and loses nothing.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "MainCommand.h"
#include "WholeRunFixture.h"
#include "engine/core/Log.h"
#include "game/data/EncryptTool.h"
#include "game/data/SaveFileStore.h"
#include "game/data/SaveText.h"

namespace {

class HostileRunTest : public WholeRunFixture {
protected:
    void TearDown() override {
        game::SaveFileStore::beforeStage = nullptr;
        WholeRunFixture::TearDown();
    }
};

TEST_F(HostileRunTest, ALeadSpeciesTheSettingsDoNotHoldIsRefusedAndTheAccountKept) {
    ASSERT_TRUE(Play(3, 0.5f, "account").played);
    const int32_t species = static_cast<int32_t>(game::GameSetting::instance()->monsterMap.size());
    for (const int32_t id : {9999, -5, 0, species + 1}) {
        SCOPED_TRACE("species " + std::to_string(id));
        EditAccount("account", [&](game::UserData& account) { account.monster.monsters.at(0).monster.id = id; });
        engine::LogCapture log;
        const RunOutcome run = Play(4, 2.0f, "account");
        EXPECT_FALSE(run.played);
        EXPECT_EQ(run.error, "the run save's lead species " + std::to_string(id) + " is not in the settings (" +
                                 std::to_string(species) + " species): the run cannot be set up");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, run.error));
        // The login counted; the account is as it was, its refused run unplayed.
        const auto account = ReadAccount("account");
        EXPECT_EQ(account->monster.monsters.at(0).monster.id, id);
        ASSERT_LE(account->game.saves.size(), 1u);
        for (const auto& left : account->game.saves) EXPECT_EQ(left->player->id, id);
    }
}

TEST_F(HostileRunTest, AnAccountAtTheEdgeOfTheIntegerRangeLogsInAndPlays) {
    ASSERT_TRUE(Play(3, 0.5f, "edge").played);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EditAccount("edge", [&](game::UserData& account) {
        account.loginTimes = kMax;
        account.monster.monsters.at(0).monster.variation = kMax;
        for (auto& [name, record] : account.task.records)
            for (int32_t& value : record.record) value = kMax;
    });
    const RunOutcome run = Play(5, 3.0f, "edge");  // under the sanitizers an overflow ends the test here
    ASSERT_TRUE(run.played) << run.error;
    EXPECT_TRUE(run.savedOnExit);
    EXPECT_EQ(ReadAccount("edge")->loginTimes, kMax);
}

TEST_F(HostileRunTest, AFailedSaveAtTheEndOfTheRunIsTheCommandsFailure) {
    // The disk fills after the start: every write after the login's, the
    // hub's (its start-up reads that mark what they read, the selection)
    // and the run save's fails.
    int writes = 0;
    game::SaveFileStore::beforeStage = [&writes](game::SaveFileStore::Stage stage) {
        if (stage == game::SaveFileStore::Stage::OpenTemp && ++writes > 6)
            throw game::SaveFileError("cannot write data.txt.tmp: No space left on device");
    };
    const RunOutcome run = Play(3, 1.0f, "full");
    ASSERT_TRUE(run.played) << run.error;
    EXPECT_FALSE(run.savedOnExit);
    EXPECT_EQ(run.saveError, "the run was not settled (see the log above)");

    writes = 0;
    Options options;
    options.seed = 3;
    options.seconds = 1.0f;
    options.now = 1700000000;
    options.dataDir = (base / "full-command").string();
    EXPECT_EQ(RunMainCommand(options, nullptr), 1);
    game::SaveFileStore::beforeStage = nullptr;
    options.dataDir = (base / "room-enough").string();
    EXPECT_EQ(RunMainCommand(options, nullptr), 0);
}

} // namespace
