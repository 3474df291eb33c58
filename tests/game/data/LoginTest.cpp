/*
 * Runs the store's login on a fresh folder with a pinned clock, then compares the steps it
 * announced, the save files on disk and the account in memory. A test that needs an existing
 * account writes one with WriteAccount, which saves it and restarts the store, so the login has to
 * read it back from the file. Refusals are seen in the false answer, the recorded box and files
 * whose bytes stay the same. The step hook of the fixture records the order and can throw at a
 * chosen step, which stands for a service that fails to start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/LocalTime.h"
#include "game/services/MyAnalyticsManager.h"
#include "game/services/MyAntiAddictionManager.h"
#include "tests/game/data/LoginFixture.h"

namespace game::testing {
namespace {

using LoginTest = LoginFixture;

TEST_F(LoginTest, TheFirstLoginMakesTheAccountSavesItAndOnlyThenStartsTheServices) {
    bool savedBeforeServices = false;
    bool nothingStartedBeforeSave = true;
    // This hook takes the place of the fixture's, so failAt has no effect here. It looks at the
    // disk and the store while the login is still running, which the final state could not show.
    DataManager::loginStep = [&](const std::string& step) {
        steps.push_back(step);
        // A step is announced before its work is done, so even at "save" the file must not exist
        // yet. The flag is combined with its old value, so one violation is not forgotten by a
        // later step.
        if (step == "upgrade" || step == "sleep" || step == "save")
            nothingStartedBeforeSave = nothingStartedBeforeSave && !store->AntiAddiction() && !Exists("data.txt");
        // The first step after the save: the file must already count this login, and the checksum
        // held in memory must match one computed now.
        if (step == "analytics")
            savedBeforeServices = Exists("data.txt") && Saved().loginTimes == 1 &&
                                  store->checksum == store->GenerateChecksum();
    };
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(steps, (std::vector<std::string>{"init", "upgrade", "tasks", "factors", "daily tasks", "wheel", "sleep",
                                               "save", "analytics", "anti-addiction", "purchases", "advertisements",
                                               "routines"}));
    EXPECT_TRUE(nothingStartedBeforeSave);
    EXPECT_TRUE(savedBeforeServices);
    const UserData saved = Saved();
    EXPECT_EQ(saved.loginTimes, 1);
    EXPECT_EQ(saved.version, DataManager::Version);
    EXPECT_EQ(saved.lastUpdateDailyTaskTime, kLoginNow) << "the daily tasks are drawn on the first day";
    EXPECT_EQ(saved.turntableGameData.lastResetTime, kLoginNow);
    EXPECT_EQ(saved.simulate.lastGenFactorsTime, kLoginNow);
    EXPECT_EQ(Events(), std::vector<std::string>{"ACCOUNT_0"});
    EXPECT_TRUE(MyAnalyticsManager::instance()->initialised());
    ASSERT_NE(store->AntiAddiction(), nullptr);
    EXPECT_EQ(store->AntiAddiction()->store(), store);
    EXPECT_EQ(store->Analytics(), MyAnalyticsManager::instance());
    EXPECT_TRUE(QueueRuns());
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(LoginTest, LoginsCountAndTheAdvertisementsAskPermissionOnTheFirstAndEveryTenthAfter) {
    struct Case {
        int32_t before;  // logins stored in the file; 0: no file
        int32_t after;
        bool permission;
    };
    // Logins 1 and 11 leave 1 when divided by ten and ask for permission; 2 and 12 leave 2 and do
    // not.
    for (const Case c : {Case{0, 1, true}, Case{1, 2, false}, Case{10, 11, true}, Case{11, 12, false}}) {
        std::filesystem::remove_all(folder);
        Restart();
        // Restart renews the store but not the analytics client, whose list of sent events would
        // carry ACCOUNT_0 from the first case into the next.
        MyAnalyticsManager::DelInstance();
        engine::GameObject::Create("Analytics")->AddComponent<MyAnalyticsManager>();
        if (c.before > 0) WriteAccount([&](UserData& d) { d.loginTimes = c.before; });
        ASSERT_TRUE(LogIn()) << c.before;
        EXPECT_EQ(store->data->loginTimes, c.after);
        EXPECT_EQ(Saved().loginTimes, c.after);
        EXPECT_EQ(store->RequestAdPermission(), c.permission) << "login " << c.after;
        EXPECT_EQ(Events(), c.after == 1 ? std::vector<std::string>{"ACCOUNT_0"} : std::vector<std::string>{})
            << "login " << c.after;
    }
}

TEST_F(LoginTest, AnAccountWithAdRemovalNeverStartsTheAdvertisements) {
    WriteAccount([](UserData& d) { d.noads = true; });
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "advertisements"), 0);
    // Purchases come just before advertisements in the login's order, so this shows that the login
    // got that far and skipped only the one step.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "purchases"), 1);
}

TEST_F(LoginTest, ASecondLoginOnlyAnswers) {
    ASSERT_TRUE(LogIn());
    const std::string file = ReadFile("data.txt");
    steps.clear();
    EXPECT_TRUE(LogIn());
    EXPECT_TRUE(steps.empty());
    // Equal bytes mean that the second call neither counted a login nor saved again.
    EXPECT_EQ(ReadFile("data.txt"), file);
}

// A file that cannot be read (and no backup) is kept byte for byte; the
// login says why in its box, which ends the game, and answers false.
TEST_F(LoginTest, AnUnreadableFileIsKeptAndTheLoginFailsWithItsBox) {
    WriteAccount([](UserData& d) { d.medal = 7; });
    const std::string good = ReadFile("data.txt");
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text breaks at another point: a real save cut in half, plain text that was never
    // encrypted, and properly encrypted text whose JSON ends inside an array.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"undecipherable", "this is not a save file"},
        {"unparsable", EncryptTool::Encrypt("{\"uuid\": [1, 2")},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder);
        Restart();
        // The folder was removed above so that no backup is left to fall back on; it must exist
        // again before the file is written.
        std::filesystem::create_directories(folder);
        WriteFile("data.txt", c.text);
        presenter.boxes.clear();
        EXPECT_FALSE(LogIn()) << c.name;
        EXPECT_EQ(ReadFile("data.txt"), c.text) << c.name;
        EXPECT_FALSE(Exists("data.bak.txt")) << c.name << ": no new account beside it";
        ASSERT_EQ(presenter.boxes.size(), 1u) << c.name;
        EXPECT_NE(presenter.boxes[0].title.find("cannot be read"), std::string::npos) << presenter.boxes[0].title;
        EXPECT_TRUE(presenter.boxes[0].closes) << c.name;
        EXPECT_FALSE(store->login);
        EXPECT_THROW(store->Save(), SaveFileError) << c.name << ": nothing reaches the file";
        EXPECT_EQ(ReadFile("data.txt"), c.text) << c.name;
        EXPECT_FALSE(QueueRuns()) << c.name;
    }
}

TEST_F(LoginTest, AnUnreadableFileBesideAGoodBackupLoadsTheBackupAndKeepsTheFileAside) {
    WriteAccount([](UserData& d) { d.medal = 7; });
    ASSERT_TRUE(LogIn());  // the second save keeps the first as the backup
    Restart();
    const std::string bad = "this is not a save file";
    WriteFile("data.txt", bad);
    ASSERT_TRUE(LogIn());
    // The medal can only come from the backup, since data.txt no longer holds an account.
    EXPECT_EQ(store->data->medal, 7);
    EXPECT_EQ(ReadFile("data.unreadable.txt"), bad);
}

TEST_F(LoginTest, AMissingFileWithAGoodBackupRestoresTheBackupAndNeverMakesANewAccount) {
    WriteAccount([](UserData& d) {
        d.medal = 7;
        d.loginTimes = 4;
    });
    ASSERT_TRUE(LogIn());  // 5 logins; the file of 4 is now the backup
    const std::string uuid = store->data->uuid;
    Restart();
    std::filesystem::remove(folder / "data.txt");
    const std::string backup = ReadFile("data.bak.txt");
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(store->data->uuid, uuid);
    // The backup holds 4 logins and this one is counted on top, which gives 5 again, the same
    // number the lost file had.
    EXPECT_EQ(store->data->loginTimes, 5);
    EXPECT_EQ(store->data->medal, 7);
    EXPECT_EQ(ReadFile("data.bak.txt"), backup) << "the backup is not written over";
    EXPECT_EQ(Saved().uuid, uuid);
    // The analytics client outlives Restart, so the empty list covers both logins; ACCOUNT_0 here
    // would mean a new account was made.
    EXPECT_EQ(Events(), std::vector<std::string>{});
}

TEST_F(LoginTest, AMissingFileWithAnUnreadableBackupIsRefusedAndTheBackupKept) {
    std::filesystem::create_directories(folder);
    WriteFile("data.bak.txt", "this is not a save file");
    EXPECT_FALSE(LogIn());
    EXPECT_FALSE(Exists("data.txt"));
    EXPECT_EQ(ReadFile("data.bak.txt"), "this is not a save file");
    ASSERT_EQ(presenter.boxes.size(), 1u);
}

TEST_F(LoginTest, AFileOfANewerVersionIsRefusedAndKeptByteForByte) {
    // The file is otherwise a good save, so the version alone, one above the program's, causes the
    // refusal.
    WriteAccount([](UserData& d) { d.version = DataManager::Version + 1; });
    const std::string file = ReadFile("data.txt");
    EXPECT_FALSE(LogIn());
    EXPECT_EQ(ReadFile("data.txt"), file);
    EXPECT_FALSE(Exists("data.bak.txt"));
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_NE(presenter.boxes[0].title.find("newer"), std::string::npos) << presenter.boxes[0].title;
    EXPECT_THROW(store->Save(), SaveFileError);
    EXPECT_EQ(ReadFile("data.txt"), file);
}

// A service that fails to start: the account was saved whole, but nothing
// the login started goes on and the store stays logged out.
TEST_F(LoginTest, AStepThatFailsAfterTheSaveStopsWhatTheLoginStarted) {
    // This step comes after "save", so the account is already on disk when the hook throws.
    failAt = "purchases";
    EXPECT_FALSE(LogIn());
    EXPECT_FALSE(store->login);
    // The analytics and anti-addiction steps ran before the failing one, so both clients had been
    // started and must be let go again.
    EXPECT_EQ(store->AntiAddiction(), nullptr);
    EXPECT_EQ(store->Analytics(), nullptr);
    EXPECT_TRUE(store->taskCheckers.empty());
    ASSERT_EQ(presenter.boxes.size(), 1u);
    // The box carries the text of the exception the hook threw.
    EXPECT_EQ(presenter.boxes[0].title, "purchases failed");
    EXPECT_FALSE(QueueRuns()) << "the queue never started";
    EXPECT_THROW(store->Save(), SaveFileError);
    EXPECT_EQ(Saved().loginTimes, 1);
    failAt.clear();
    EXPECT_TRUE(LogIn()) << "a later login goes through";
    // The failed login had already stored a count of 1, so the retry on the same store makes it 2.
    EXPECT_EQ(store->data->loginTimes, 2);
    EXPECT_TRUE(QueueRuns());
}

TEST_F(LoginTest, TheComplianceClientHearsEachPauseAndResumeOnce) {
    ASSERT_TRUE(LogIn());
    int raised = 0;
    store->onApplicationPause.Add([&](bool) { ++raised; });
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    EXPECT_EQ(raised, 2);
    // The listener above proves that two changes were raised. A client subscribed twice would have
    // four entries here.
    EXPECT_EQ(store->AntiAddiction()->pauseChanges(), (std::vector<bool>{true, false}));
}

} // namespace
} // namespace game::testing

namespace game::testing {
namespace {

// A reset made at 03:59 local is due again at 04:00: the daily tasks, the
// wheel and the factors are renewed by a login at 04:00, not by one at 03:59.
TEST_F(LoginTest, TheDailyResetsRenewAtFourLocalTime) {
    engine::LocalTime::SetZone("UTC");
    // The two times are 60 seconds apart, on either side of the reset.
    constexpr int64_t at0359 = 1717214340, at0400 = 1717214400;  // 2024-06-01, UTC
    for (const int64_t login : {at0359, at0400}) {
        std::filesystem::remove_all(folder);
        Restart();
        // The account is written with the clock at 03:59, and the clock moves to the login's time
        // only afterwards, so nothing is stamped later than the login.
        engine::TrustedClock::Pin(at0359);
        WriteAccount([](UserData& d) {
            d.lastUpdateDailyTaskTime = at0359;
            d.turntableGameData.lastResetTime = at0359;
            // Any count but zero will do, so that a renewed wheel can be told from one left alone.
            d.turntableGameData.todayPlayTimes = 3;
            d.simulate.lastGenFactorsTime = at0359;
        });
        engine::TrustedClock::Pin(login);
        ASSERT_TRUE(LogIn());
        const bool renewed = login == at0400;
        EXPECT_EQ(store->data->lastUpdateDailyTaskTime, renewed ? at0400 : at0359) << login;
        EXPECT_EQ(store->data->turntableGameData.lastResetTime, renewed ? at0400 : at0359) << login;
        EXPECT_EQ(store->data->turntableGameData.todayPlayTimes, renewed ? 0 : 3) << login;
        EXPECT_EQ(store->data->simulate.lastGenFactorsTime, renewed ? at0400 : at0359) << login;
    }
    engine::LocalTime::SetZone({});
}

} // namespace
} // namespace game::testing
