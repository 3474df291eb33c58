/*
 * Checks that failed works, started runs and checkpoint errors reach whatever presenter is
 * registered with DataManager. The fixture swaps a recorder in for each test and puts the earlier
 * presenter back afterwards. Works and starts are queued on the store, so those tests step app
 * frames before they read what was recorded. The checkpoint test steps none, because its box and
 * its failure callback are expected by the time the call returns.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/Localization.h"
#include "game/data/DataPresenter.h"
#include "tests/game/data/SaveFixture.h"

namespace game::testing {
namespace {

// Stands in for the run's presenter and keeps what the store handed up.
class RecordingPresenter final : public DataPresenter {
public:
    struct Box {
        std::string title, content;
        bool closes = false;
        bool ignoreOutside = false;
    };
    void ShowMessage(const std::string& title, const std::string& content, const std::string&,
                     std::function<void()> onClose, bool ignoreOutside) override {
        // onClose is kept only as whether it was set; the recorder does not run it.
        boxes.push_back({title, content, static_cast<bool>(onClose), ignoreOutside});
    }
    void SetNextGameMode(int32_t mode) override { modes.push_back(mode); }

    std::vector<Box> boxes;
    std::vector<int32_t> modes;
};

// A logged-in store whose presenter is the recording one.
class DataPresenterTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        registered = DataManager::Presenter();
        DataManager::SetPresenter(&recorded);
        store->Init();
        store->Save();
        store->login = true;
        store->StartWorking();
    }
    void TearDown() override {
        // The registered pointer refers to a member of this fixture, so it must be replaced before
        // the fixture is destroyed.
        DataManager::SetPresenter(registered);
        SaveFixture::TearDown();
    }

    RecordingPresenter recorded;
    DataPresenter* registered = nullptr;
};

TEST_F(DataPresenterTest, TheGameRegistersAPresenterOfItsOwn) { EXPECT_NE(registered, nullptr); }

TEST_F(DataPresenterTest, AFailedWorkWithoutOnFailedReachesThePresenter) {
    struct Case {
        bool cheat;
        const char* title;
        std::string content;
        bool closes;
    };
    auto& texts = engine::Localization::Instance();
    // An ordinary failure shows the exception's own text and has no close action. After an edit
    // outside the queue the thrown text is replaced by a fixed one, and the box has a close action
    // and ignores taps outside it.
    for (const Case& c : {Case{false, "100036", "not enough medals", false},
                          Case{true, "100084", texts.Get("100402"), true}}) {
        SCOPED_TRACE(c.title);
        recorded.boxes.clear();
        if (c.cheat) store->data->gene += 5;  // an edit outside the queue
        store->Try([] { throw std::runtime_error("not enough medals"); });
        for (int i = 0; i < 2; ++i) app.Frame();
        ASSERT_EQ(recorded.boxes.size(), 1u);
        EXPECT_EQ(recorded.boxes[0].title, texts.Get(c.title));
        EXPECT_EQ(recorded.boxes[0].content, c.content);
        EXPECT_EQ(recorded.boxes[0].closes, c.closes);
        EXPECT_EQ(recorded.boxes[0].ignoreOutside, c.cheat);
    }
}

TEST_F(DataPresenterTest, AStartedRunHandsItsModeToThePresenter) {
    // The modes are out of numeric order, so the comparison also proves that the works run in the
    // order they were queued.
    for (const int32_t mode : {2, 0, 1}) store->StartGame(DataManager::StartGameReq(mode), {});
    for (int i = 0; i < 4; ++i) app.Frame();  // the starts are queued works, one a frame
    EXPECT_EQ(recorded.modes, (std::vector<int32_t>{2, 0, 1}));
}

TEST_F(DataPresenterTest, ACheckpointThatCannotBeWrittenShowsItsBoxThroughThePresenter) {
    auto save = DataManager::NewGameSave(DataManager::StartGameReq(1), store);
    // The hook throws at whichever stage comes first, which makes the write fail without touching
    // the real disk's limits.
    SaveFileStore::beforeStage = [](SaveFileStore::Stage) { throw std::runtime_error("disk full"); };
    bool failed = false;
    store->BackupGameSave(save, {}, [&] { failed = true; });
    EXPECT_TRUE(failed);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].title, "100036");
}

} // namespace
} // namespace game::testing
