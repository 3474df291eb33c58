// The run after set-up, over real frames: the sample level's floors one
// after the other to its clear, a lost run reaching the result, revives
// that are spent only once paid, and the ways out of the game scene.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include <cmath>
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Resources.h"
#include "game/data/DataManager.h"
#include "game/dungeon/Room.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerFixture.h"
#include "game/run/GameManager.h"
#include "game/run/Scenes.h"
#include "game/run/TransitUI.h"
#include "game/services/AdManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/GameUI.h"
#include "tests/game/ui/HudParts.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/widgets/MsgUI.h"

namespace game::testing {
namespace {

// The game scene from a run save of a seed, with no data manager (the run
// save goes through the cache), played frame by frame.
class RunSceneTest : public ::testing::Test {
protected:
    // The asset root is switched before the settings are reset, so that settings read from then on
    // come from the sample assets. The old root is kept for TearDown.
    void SetUp() override {
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        GameSetting::ResetInstance();
        RegisterScenes();
    }
    // Clears the static values a run leaves behind, which would otherwise reach the next test. The
    // application is a member and still exists here, as members are destroyed after TearDown.
    void TearDown() override {
        GameManager::cache = nullptr;
        GameManager::NextGameMode = 1;
        RewardUI::ForceEnqueue = false;
        RewardUI::queue.clear();
        GameSetting::ResetInstance();
        engine::Resources::SetRoot(previousRoot_);
    }
    // Puts a new save with one revive into the cache before the scene is loaded, then plays up to
    // 3000 frames until the first floor is entered. A function that returns a value cannot use
    // ASSERT, so the check is an EXPECT and the result may be null; callers test it first.
    GameManager* Start(int32_t seed) {
        GameManager::cache = DataManager::NewGameSave(DataManager::StartGameReq(1), nullptr, seed);
        GameManager::cache->reviveTimes = 1;
        engine::SceneManager::LoadScene(2);
        EXPECT_TRUE(app.RunUntil([] { return Entered(); }, 3000)) << "the first floor is entered";
        return GameManager::instance();
    }
    // The source room entered: the team stands in the active room.
    static bool Entered() {
        // Polled while scenes come and go, so every pointer is tested before it is used. An active
        // room is not enough: the player must be enabled and its monster listed in that room,
        // which is the last state a floor change has to reach.
        GameManager* run = GameManager::instance();
        Room* room = run ? run->CurrentRoom() : nullptr;
        return run && run->init.done && room && room->active && run->player && run->player->enabled() &&
               room->HasMonster(run->player->monster.get());
    }
    // Leaves the floor as the stairs do and waits for the next one to be entered.
    bool Climb(GameManager* run) {
        // Read before NextFloor changes it. The wait asks for exactly the next floor number as
        // well, since Entered alone does not tell which floor the team stands on.
        const int32_t floor = run->save->curFloor;
        if (!run->NextFloor(true)) return false;
        return app.RunUntil([&] { return run->save->curFloor == floor + 1 && Entered(); }, 3000);
    }

    // Declared before the log capture, so it is built first and destroyed last.
    engine::Application app;
    engine::LogCapture log;

private:
    std::string previousRoot_;
};

TEST_F(RunSceneTest, TheSampleLevelsFourFloorsEndInTheClear) {
    GameManager* run = Start(11);
    ASSERT_TRUE(run);
    EXPECT_TRUE(RewardUI::ForceEnqueue) << "rewards of the run wait in the queue";
    ASSERT_EQ(run->randoms.size(), 4u) << "one generator per floor of the level";
    EXPECT_EQ(run->GetCurrentRandom(), run->randoms[0]);
    for (int floor = 2; floor <= 4; ++floor) {
        ASSERT_TRUE(Climb(run)) << "floor " << floor;
        // Floor numbers start at 1 and the generators at index 0: floor 2 uses randoms[1].
        EXPECT_EQ(run->GetCurrentRandom(), run->randoms[static_cast<size_t>(floor - 1)]);
        EXPECT_EQ(run->save->totalFloor, floor);
        EXPECT_EQ(run->curX, run->sourcePoint.x) << "the new floor starts in its source room";
        EXPECT_TRUE(run->player->monster->gameObject()->activeSelf()) << "the team is shown again";
        EXPECT_EQ(testing::HudParts::ShownProgress(*GameUI::instance()), floor) << "the floor pips";
        EXPECT_EQ(GameUI::instance()->sceneText, "1-" + std::to_string(floor));
    }
    // Three climbs, from floor 1 to floor 4, left three floors.
    EXPECT_EQ(run->floorsLeft, 3);
    // Compares the pointers: the cache holds the run's own save object, not a copy of it.
    EXPECT_EQ(GameManager::cache, run->save) << "each new floor made a checkpoint";
    // The last floor's stairs end the level, and with the only level the run.
    ASSERT_TRUE(run->NextFloor(true));
    ASSERT_TRUE(app.RunUntil([] { return GameUI::instance()->resultUI.shown; }, 600));
    const GameUI::ResultUI& result = GameUI::instance()->resultUI;
    EXPECT_EQ(result.clear, 1);
    // Leaving the fourth floor counts too, so a level of four floors ends with a total of 5.
    EXPECT_EQ(result.totalFloor, 5);
    EXPECT_FALSE(result.ReviveOffered()) << "a clear offers no revive";
    EXPECT_TRUE(result.noads) << "no data manager: no advertisements";
    EXPECT_TRUE(log.Contains("GAME CLEAR"));
}

// A team of a bat alone behind a slime-led run: the slime's record leads.
TEST_F(RunSceneTest, WithoutALeadEntryTheLeadSpeciesLeads) {
    // Built by hand instead of through Start, because the team has to be changed before the scene
    // reads the cached save.
    GameManager::cache = DataManager::NewGameSave(DataManager::StartGameReq(1), nullptr, 5);
    ASSERT_TRUE(GameManager::cache->player);
    GameManager::cache->player->id = 1;
    GameManager::cache->monsters = std::vector<GameData::Save::Monster>{{2, 1}};
    // Index into the monsters list, which now has a single entry, so 0 is the one valid value.
    GameManager::cache->fighting = 0;
    engine::SceneManager::LoadScene(2);
    ASSERT_TRUE(app.RunUntil([] { return Entered(); }, 3000));
    auto* player = dynamic_cast<PlayerController*>(GameManager::instance()->player.get());
    ASSERT_TRUE(player && player->leader);
    ASSERT_TRUE(player->monster);
    EXPECT_EQ(player->monster->idx, 2) << "the bat fights";
    // Without an entry of the lead species in the team, the leader must not fall back to the start
    // record of the monster that fights.
    EXPECT_NE(player->leader, &player->monster->start);
    EXPECT_EQ(player->leader->name, "Slime") << "the lead species' record leads";
}

TEST_F(RunSceneTest, TheSameSeedLaysTheSecondFloorOutAlike) {
    std::string first;
    // Both rounds start from seed 23. Round 0 draws nothing extra and round 1 draws seven numbers
    // from the engine's source before the climb, so a layout that used that source would come out
    // differently.
    for (int round = 0; round < 2; ++round) {
        GameManager* run = Start(23);
        ASSERT_TRUE(run);
        // Engine draws in between belong to nobody's floor.
        for (int i = 0; i < round * 7; ++i) engine::Random::Range(0, 100);
        ASSERT_TRUE(Climb(run));
        if (round == 0) first = run->LayoutText();
        else EXPECT_EQ(run->LayoutText(), first);
    }
}

TEST_F(RunSceneTest, ATransitionAskedDuringTheFloorChangeWaitsAndTheTeamComesBack) {
    GameManager* run = Start(5);
    ASSERT_TRUE(run);
    bool menuStep = false;
    // The return value only says that the change has begun. The new floor is reached frames later,
    // which leaves time for a second request and for another transition.
    ASSERT_TRUE(run->NextFloor(true));
    EXPECT_FALSE(run->NextFloor(true)) << "the same floor is not left twice";
    EXPECT_FALSE(run->player->enabled()) << "the team vanishes";
    // Two frames get the floor change under way before the overlay is asked for a second time.
    app.Frame();
    app.Frame();
    // Something else asks for the overlay while the floor changes.
    TransitUI::Transit(std::function<void()>([&] { menuStep = true; }));
    // Waits for both: the other transition's step must run, and the floor change must still end
    // with the team in its room. Either one alone could hide that the other was lost.
    ASSERT_TRUE(app.RunUntil([&] { return menuStep && Entered(); }, 3000));
    EXPECT_EQ(run->save->curFloor, 2);
    EXPECT_TRUE(run->player->enabled());
    EXPECT_TRUE(run->player->monster->gameObject()->activeSelf());
}

TEST_F(RunSceneTest, ALostRunReachesTheResultAndItsSettlement) {
    GameManager* run = Start(7);
    ASSERT_TRUE(run);
    auto* player = dynamic_cast<PlayerController*>(run->player.get());
    ASSERT_TRUE(player);
    // Switched off so that the one blow of 1000000 ends the fight whatever protection the player
    // has after a hit.
    player->disableInjuryProtection = true;
    player->Damage(MonsterController::DamageArgs(nullptr, 1000000));
    // The result does not show in the same call as the blow; up to 2000 frames are allowed for the
    // defeat to play out.
    ASSERT_TRUE(app.RunUntil([] { return GameUI::instance()->resultUI.shown; }, 2000));
    const GameUI::ResultUI& result = GameUI::instance()->resultUI;
    EXPECT_EQ(result.clear, 0);
    EXPECT_TRUE(result.ReviveOffered()) << "one revive left";
    EXPECT_FALSE(run->CurrentRoom()->active) << "the room is left";
    EXPECT_TRUE(log.Contains("GAME OVER"));
    // The result's last step settles the run; without a data manager the settlement is empty.
    bool settled = false;
    // The callback has to run inside this call, since no frame is played before the check. It
    // accepts only a response that exists and holds no medals and no rewards.
    run->GameDone([&](std::shared_ptr<DataManagerTypes::FinishGameResp> resp) {
        settled = resp && resp->total.medal == 0 && resp->rewards.empty();
    });
    EXPECT_TRUE(settled);
    EXPECT_FALSE(RewardUI::ForceEnqueue);
    // Leaving to the menu: the scene goes and the controller with it.
    run->OnExitClick();
    // While scenes change there may be no active scene, so the pointer is tested before its name
    // is read.
    ASSERT_TRUE(app.RunUntil([&] { return app.activeScene() && app.activeScene()->name() == "Menu"; }, 600));
    // Gives the old scene's objects a few frames to go before the controller's instance is
    // checked.
    app.RunFrames(3);
    EXPECT_FALSE(GameManager::instance());
}

TEST_F(RunSceneTest, AFinalGameOverOffersNoRevive) {
    GameManager* run = Start(9);
    ASSERT_TRUE(run);
    // The flag alone decides here: the save still has its one revive afterwards, and yet none is
    // offered.
    run->GameOver(true);
    EXPECT_TRUE(GameUI::instance()->resultUI.shown);
    EXPECT_FALSE(GameUI::instance()->resultUI.ReviveOffered());
    EXPECT_EQ(run->save->reviveTimes, 1);
}

// --- revives, with the player's team in a fight room ---

class ReviveTest : public PlayerFixture {
protected:
    // The folder name holds the process id and the test's name, so test runs side by side do not
    // write into each other's data. The stored path is pointed there before a data manager is
    // made. Floor 5 is set because the price in medals depends on the floors climbed.
    void SetUp() override {
        PlayerFixture::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("md-revive-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::PersistentData::SetPath(folder.string());
        ui = engine::GameObject::Create("GameUI")->AddComponent<GameUI>();
        run->save->reviveTimes = 1;
        run->save->totalFloor = 5;
        player->Shield(true);
        Enter();
    }
    // The path is taken back before the folder is deleted, and the base fixture is torn down last,
    // after everything built on top of it.
    void TearDown() override {
        GameManager::cache = nullptr;
        engine::PersistentData::SetPath({});
        std::filesystem::remove_all(folder);
        PlayerFixture::TearDown();
    }
    // Beaten: the result waits for the revive.
    void Lose() {
        // The defeat is made by hand, with no fight: health goes to 0, then the run is told that
        // this is not the final end. The ASSERT leaves only this helper, not the test that called
        // it.
        player->SetHP(0);
        run->GameOver(false);
        ASSERT_TRUE(ui->resultUI.ReviveOffered());
    }
    // A data manager holding this run as the stored one.
    DataManager* Data(int32_t medals) {
        DataManager* data = engine::GameObject::Create("Data")->AddComponent<DataManager>();
        data->data->medal = medals;
        // The stored list shares the run's save object, so a change such as a spent revive is at
        // once seen in the stored data too.
        data->data->game.saves = {run->save};
        data->Save();  // the checkpoints start from the file, as after any work
        // From here on revives are no longer free. The run keeps this pointer, so a test that
        // destroys the manager has to clear it.
        run->data = data;
        return data;
    }

    std::filesystem::path folder;
    GameUI* ui = nullptr;
};

TEST_F(ReviveTest, WithoutADataManagerTheReviveIsFreeAndPutsThePlayerBack) {
    Lose();
    run->ReviveAdGame();
    EXPECT_EQ(run->save->reviveTimes, 0);
    EXPECT_FALSE(run->save->showAd) << "only a paid advertisement is owed at the settlement";
    EXPECT_FALSE(ui->resultUI.shown);
    EXPECT_TRUE(player->Alive());
    // Health and shield are both expected at exactly their maximum. The fixture turned the shield
    // on beforehand, so its refill can be seen.
    EXPECT_EQ(player->HP, player->health.Attribute());
    EXPECT_EQ(player->SD, player->shield.Attribute()) << "the shield is full, not overflowed";
    EXPECT_TRUE(fight->active);
    EXPECT_TRUE(fight->HasMonster(first));
    EXPECT_EQ(GameManager::cache, run->save) << "the revive made a checkpoint";
    EXPECT_FALSE(run->GameCanRevivie());
    run->ReviveMedalGame();
    EXPECT_EQ(run->save->reviveTimes, 0) << "no revive left: nothing happens";
}

TEST_F(ReviveTest, ARevivesPaymentDecidesWhetherItIsSpent) {
    // The price is worked out from the level's curve at floor 5 and rounded down, so the cases
    // follow the sample data. One medal less than the price is then the largest amount that must
    // be refused.
    const int32_t price = static_cast<int32_t>(
        std::floor(GameManager::GetLevelSetting(1).reviveMedalCurve.Evaluate(static_cast<float>(run->save->totalFloor))));
    ASSERT_GT(price, 0) << "the sample curve asks medals at floor 5";
    struct Case {
        const char* name;
        int32_t medals;
        bool ad;
        bool adUsed;
        bool noads;
        bool spent;
        int32_t medalsAfter;
    };
    const std::vector<Case> cases = {
        {"too few medals", price - 1, false, false, false, false, price - 1},
        {"medals paid", price, false, false, false, true, 0},
        {"an ad already watched this run", 0, true, true, false, false, 0},
        {"an ad watched", 0, true, false, false, true, 0},
        {"ad removal bought: free", 0, false, false, true, true, 0},
    };
    for (const Case& c : cases) {
        // The cases share one run, so what an earlier case spent is set back first. This comes
        // before Data, which writes the save to the file.
        run->save->reviveTimes = 1;
        run->save->showAd = c.adUsed;
        DataManager* data = Data(c.medals);
        data->data->noads = c.noads;
        // Saved a second time because Data wrote the file before the noads flag was set.
        data->Save();
        Lose();
        run->ReviveGame(c.ad);
        EXPECT_EQ(run->save->reviveTimes, c.spent ? 0 : 1) << c.name;
        EXPECT_EQ(ui->resultUI.shown, !c.spent) << c.name << ": a refused revive leaves the result showing";
        EXPECT_EQ(data->data->medal, c.medalsAfter) << c.name;
        // The message box goes with the refusal: it must show when the revive is kept and must not
        // show when it is spent.
        EXPECT_EQ(MsgUI::instance() && MsgUI::instance()->visible(), !c.spent) << c.name;
        // Closed after each case, since a message left open would look like a refusal in the next
        // one.
        if (MsgUI::instance()) MsgUI::instance()->Close();
        engine::Destroy(data->gameObject());
        app.Frame();
        // Cleared only after the frame in which the destroyed manager goes, so the next case
        // starts with no manager until Data makes a new one.
        run->data = nullptr;
    }
}

TEST_F(ReviveTest, ACheckpointThatDoesNotHoldKeepsTheRevive) {
    // Has to come while the folder still exists, because Data writes its first file there. 1000
    // medals are meant to cover the price, so that the failed write is what refuses the revive.
    DataManager* data = Data(1000);
    // The data folder is a file: nothing can be written there.
    std::filesystem::remove_all(folder);
    std::ofstream(folder.string()) << "not a folder";
    Lose();
    run->ReviveMedalGame();
    EXPECT_EQ(run->save->reviveTimes, 1);
    // The payment is not kept either: medals and revive are both as they were before the attempt.
    EXPECT_EQ(data->data->medal, 1000);
    EXPECT_TRUE(ui->resultUI.shown);
    std::filesystem::remove(folder);
}

TEST_F(ReviveTest, AnAdReviveOwesTheAdAtTheSettlement) {
    DataManager* data = Data(0);
    Lose();
    run->ReviveAdGame();
    ASSERT_EQ(run->save->reviveTimes, 0);
    // The revive was granted without an advertisement having been shown; the flag in the save
    // carries that debt to the settlement.
    EXPECT_TRUE(run->save->showAd);
    AdManager* ads = engine::GameObject::Create("Ads")->AddComponent<AdManager>();
    bool settled = false;
    run->GameDone([&](std::shared_ptr<DataManagerTypes::FinishGameResp>) { settled = true; });
    EXPECT_TRUE(settled);
    // The settlement's callback has already run by now. The request for the advertisement is
    // looked for only after the data manager starts working and a few frames have passed.
    data->StartWorking();
    for (int i = 0; i < 3; ++i) app.Frame();
    ASSERT_EQ(ads->requested.size(), 1u);
    EXPECT_EQ(ads->requested[0], AdManagerTypes::AdRequestTypes::Type::RewardedVideoGameOver);
    AdManager::DelInstance();
    EXPECT_TRUE(data->data->game.saves.empty()) << "the settled run is no longer stored";
}

// A phone sending the game to the background may end it there: the run's
// checkpoint is written first; coming back writes nothing.
TEST_F(ReviveTest, AnApplicationPauseWritesTheCheckpointFirst) {
    DataManager* data = Data(0);
    // Empties the stored list, in memory and in the file, so that a save found after the reload
    // can only have come from the pause.
    data->data->game.saves.clear();
    data->Save();
    // Set by hand, as this fixture does not go through the game scene's own set-up.
    run->init.done = true;
    run->OnApplicationPause(true);
    EXPECT_EQ(run->checkpointsWritten, 1);
    // Reads the data back from the file, so the checks below see what was written and not what was
    // still in memory.
    data->Load(false);
    ASSERT_EQ(data->data->game.saves.size(), 1u);
    EXPECT_EQ(data->data->game.saves[0]->totalFloor, run->save->totalFloor);
    run->OnApplicationPause(false);
    EXPECT_EQ(run->checkpointsWritten, 1);
    EXPECT_FALSE(MsgUI::instance() && MsgUI::instance()->visible());
}

TEST_F(ReviveTest, TheLargestShieldGainSaturates) {
    MonsterController* actor = Spawn(kSlime, MonsterController::Stand::Harm);
    actor->Shield(true);
    actor->shield.Attribute(2000000000);
    ASSERT_EQ(actor->shield.Attribute(), 2000000000);
    actor->SD = 1500000000;
    // 1500000000 plus 2147483647 is 3647483647, more than a 32-bit signed number can hold. The
    // gain must be limited before or while it is added, so that the shield stops at its maximum of
    // 2000000000.
    actor->IncShield(2147483647, false);
    EXPECT_EQ(actor->SD, 2000000000) << "filled to the maximum, not wrapped";
}

TEST_F(ReviveTest, ARestoreOfAFirstFloorTutorialWithoutACacheKeepsItsMode) {
    GameManager::cache = nullptr;
    run->save->mode = 0;
    // Copied before the restore, since the save itself is handed on and given a new seed.
    const int32_t seed = run->save->seed;
    run->RestoreToSourceRoomAndResetRandomSeed(nullptr);
    // A frame later the run save is handed to the reloaded game scene.
    app.RunFrames(1);
    ASSERT_TRUE(GameManager::cache) << "the run save itself is restarted";
    EXPECT_EQ(GameManager::cache->mode, 0);
    EXPECT_EQ(GameManager::NextGameMode, 0);
    EXPECT_NE(GameManager::cache->seed, seed);
    // This fixture's own TearDown clears the cache but not the mode, so the static value is set
    // back here.
    GameManager::NextGameMode = 1;
}

TEST_F(ReviveTest, ATutorialClearGoesStraightToTheMenu) {
    run->save->mode = 0;
    // Mode 0 skips the result screen that a clear shows in the other runs; the overlay's existence
    // is the sign that the way to the menu has begun.
    run->GameClear(1);
    EXPECT_FALSE(ui->resultUI.shown);
    ASSERT_TRUE(TransitUI::instance()) << "the way out goes through the overlay";
}

} // namespace
} // namespace game::testing
