#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "InputLog.h"
#include "MainCommand.h"
#include "WholeRun.h"
#include "WholeRunFixture.h"
#include "engine/core/Application.h"
#include "engine/core/WorkerPool.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Resources.h"
#include "engine/io/SystemInfo.h"
#include "engine/io/TrustedClock.h"
#include "game/data/DataManager.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace {

class WholeRunTest : public WholeRunFixture {};

TEST_F(WholeRunTest, TwentySeedsEachPlayToTheirEndOrLimitAndTheSaveReloads) {
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const RunOutcome run = Play(seed, 2.0f, "seed" + std::to_string(seed));
        ASSERT_TRUE(run.played) << run.error;
        EXPECT_FALSE(run.end.empty());
        // Either the run ended first or it played exactly its limit.
        if (run.end == "the time limit") EXPECT_NEAR(run.unscaledTime, 2.0f, 1.0f / 60.0f);
        else EXPECT_LE(run.unscaledTime, 2.0f);
        EXPECT_GE(run.floorsReached, 1);
        EXPECT_GE(run.roomsEntered, 1);
        EXPECT_TRUE(run.savedOnExit);
        EXPECT_EQ(run.digest.size(), 16u);

        // The save the run settled into loads in a later session, the run paid and gone.
        engine::Application later;
        game::DataManager* data = game::DataManager::NewInstance();
        bool loaded = false;
        data->Login([&](bool ok) { loaded = ok; });
        ASSERT_TRUE(loaded);
        EXPECT_EQ(data->data->loginTimes, 2);
        EXPECT_TRUE(data->data->game.saves.empty());
        EXPECT_GE(data->GetMaxTotalFloor(), 1);
    }
}

// The seeds on which the pilot once stood still on the first floor: each run
// ends or keeps reaching rooms it has not been in, takes what it can pay for,
// and its report counts rooms and fights alike. A run offers only abilities
// the account has unlocked, so each account has unlocked them all first.
TEST_F(WholeRunTest, EachRunEndsOrKeepsReachingNewRoomsAndTheCountsAgree) {
    bool traded = false, learned = false;
    for (const int seed : {4, 5, 14, 17}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string folder = "seed" + std::to_string(seed);
        ASSERT_TRUE(Play(seed, 0.1f, folder).played);
        EditAccount(folder, [](game::UserData& account) {
            const auto count = game::GameSetting::instance()->abilityMap.size();
            for (size_t i = 0; i < count; ++i)
                account.collect.abCollects[std::to_string(i)].status = game::CollectData::Ability::Status::Unlocked;
        });
        const RunOutcome run = Play(seed, 900.0f, folder);
        ASSERT_TRUE(run.played) << run.error;
        if (run.end == "the time limit") {
            EXPECT_LE(run.longestWithoutNewRoom, 120.0f);
        }
        EXPECT_GE(run.roomEntries, run.roomsEntered);
        EXPECT_LE(run.roomsCleared, run.roomsEntered);
        EXPECT_LE(run.fightsCleared, run.fightsStarted);
        EXPECT_LE(run.fightsStarted, run.roomsEntered);
        EXPECT_EQ(run.floorChanges, run.floorsReached - 1);
        traded = traded || run.interactions > 0;
        learned = learned || !run.abilities.empty();
    }
    EXPECT_TRUE(traded) << "no trade or talk";
    EXPECT_TRUE(learned) << "no ability learned";
}

// Seeds whose first floors have a trader selling bombs and a hidden room:
// the pilot buys a bomb, blows the cracked wall open and goes in.
TEST_F(WholeRunTest, WithABombThePilotOpensAHiddenDoorAndEntersTheRoomBehind) {
    for (const int seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const RunOutcome run = Play(seed, 400.0f, "hidden" + std::to_string(seed));
        ASSERT_TRUE(run.played) << run.error;
        EXPECT_NE(std::find(run.roomKinds.begin(), run.roomKinds.end(), "Hidden"), run.roomKinds.end());
        EXPECT_GE(run.bombsFired, 1);
    }
}

// A polluted door opens while the damage taken on the floor stays within
// the floor's requirement: on this seed the pilot takes little enough on
// the way to the target room and goes through.
TEST_F(WholeRunTest, ThePilotEntersAPollutedRoomWhenItsDoorOpens) {
    const RunOutcome run = Play(11, 400.0f, "polluted");
    ASSERT_TRUE(run.played) << run.error;
    EXPECT_NE(std::find(run.roomKinds.begin(), run.roomKinds.end(), "Polluted"), run.roomKinds.end());
}

TEST_F(WholeRunTest, TheSameSeedGivesTheSameDigestAndAnotherSeedAnother) {
    const RunOutcome one = Play(7, 3.0f, "one");
    const RunOutcome two = Play(7, 3.0f, "two");
    const RunOutcome other = Play(8, 3.0f, "other");
    ASSERT_TRUE(one.played && two.played && other.played);
    EXPECT_EQ(one.runSeed, two.runSeed);
    EXPECT_EQ(one.accountAfter.medals, two.accountAfter.medals);
    EXPECT_EQ(one.settlement.medal, two.settlement.medal);
    EXPECT_EQ(one.digest, two.digest);
    EXPECT_EQ(one.events, two.events);
    EXPECT_NE(one.digest, other.digest);
}

// A second run on the same data folder starts from the account the first
// one left: its records, kills, monsters and wallet.
TEST_F(WholeRunTest, ASecondRunStartsFromTheAccountTheFirstLeft) {
    const RunOutcome first = Play(27, 60.0f, "account");
    const RunOutcome second = Play(27, 60.0f, "account");
    ASSERT_TRUE(first.played && second.played);
    ASSERT_TRUE(first.accountAfter.read && second.accountBefore.read);
    int32_t killed = 0;
    for (const auto& [rank, count] : first.killsByRank) killed += count;
    ASSERT_GT(killed, 0);
    EXPECT_EQ(first.accountAfter.kills - first.accountBefore.kills, killed) << "every kill of the run is recorded";
    EXPECT_EQ(second.accountBefore.logins, first.accountAfter.logins) << "read from the file before the login";
    EXPECT_EQ(second.accountBefore.kills, first.accountAfter.kills);
    EXPECT_EQ(second.accountBefore.records, first.accountAfter.records);
    EXPECT_EQ(second.accountBefore.highestFloor, first.accountAfter.highestFloor);
    EXPECT_EQ(second.accountBefore.monsters, first.accountAfter.monsters);
    EXPECT_EQ(second.accountBefore.medals, first.accountAfter.medals);
    EXPECT_GE(second.accountAfter.kills, second.accountBefore.kills);
}

// The line of the hub's report that starts with the text, or "".
std::string HubLine(const RunOutcome& run, const std::string& start) {
    for (const std::string& line : run.hub)
        if (line.rfind(start, 0) == 0) return line;
    return {};
}

TEST_F(WholeRunTest, ARunStartsFromTheHubAndASecondResumesAtTheHubTheFirstLeft) {
    const RunOutcome first = Play(7, 20.0f, "hub");
    ASSERT_TRUE(first.played) << first.error;
    // A new account: the story is left for the hub, whose start button starts the run.
    EXPECT_NE(HubLine(first, "story:"), "");
    EXPECT_NE(HubLine(first, "tapped the team monster's cell"), "");
    EXPECT_NE(HubLine(first, "pressed start"), "");
    const std::string back = HubLine(first, "back in the hub, ");
    ASSERT_NE(back, "") << "the run's end leads back to the hub";
    // The settlement shows in the hub's wallet.
    EXPECT_NE(back, "back in the hub, " + HubLine(first, "wallet:"));
    // A new account's wallet starts empty: back in the hub it holds the settlement.
    EXPECT_EQ(back, "back in the hub, wallet: AI " + std::to_string(first.settlement.ai) + ", genes " +
                        std::to_string(first.settlement.gene) + ", medals " + std::to_string(first.settlement.medal));

    const RunOutcome second = Play(7, 20.0f, "hub");
    ASSERT_TRUE(second.played) << second.error;
    EXPECT_EQ(HubLine(second, "story:"), "") << "a later login goes straight to the hub";
    // The second login finds the account the first left, after its hub screens.
    EXPECT_EQ(HubLine(second, "wallet:"), "wallet: AI " + std::to_string(first.accountAfter.ai) + ", genes " +
                                              std::to_string(first.accountAfter.genes) + ", medals " +
                                              std::to_string(first.accountAfter.medals));
}

TEST_F(WholeRunTest, ARecordedLogReplayedGivesTheSameDigest) {
    InputLog recorded;
    const RunOutcome piloted = Play(3, 4.0f, "piloted", nullptr, &recorded);
    ASSERT_TRUE(piloted.played);
    EXPECT_FALSE(recorded.entries().empty());  // the pilot took the joystick at least

    std::string error;
    auto log = InputLog::Parse(recorded.Text(), error);
    ASSERT_TRUE(log) << error;
    const RunOutcome replayed = Play(3, 4.0f, "replayed", &*log);
    ASSERT_TRUE(replayed.played);
    EXPECT_EQ(replayed.digest, piloted.digest);
    EXPECT_EQ(replayed.frames, piloted.frames);
    EXPECT_TRUE(log->done());
}

TEST_F(WholeRunTest, OneWorkerThreadOrEightGiveTheSameDigest) {
    engine::WorkerPool::ResetShared(1);
    const RunOutcome single = Play(5, 2.0f, "single");
    engine::WorkerPool::ResetShared(8);
    const RunOutcome eight = Play(5, 2.0f, "eight");
    ASSERT_TRUE(single.played && eight.played);
    EXPECT_EQ(single.digest, eight.digest);
}

TEST_F(WholeRunTest, ABadInputLogStopsTheCommandBeforeAnythingIsTouched) {
    std::filesystem::create_directories(base);
    const std::filesystem::path bad = base / "bad.log";
    std::ofstream(bad) << "monster-dungeon input 2\n0 PressButton Act1\n3 Wave Act1\n";
    Options options;
    options.input = bad.string();
    options.dataDir = (base / "untouched").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunMainCommand(options), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("bad.log: line 3: unknown change 'Wave'"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(base / "untouched"));
}

} // namespace
