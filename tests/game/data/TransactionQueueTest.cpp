/*
 * Drives the store's work queue frame by frame and checks what a work leaves in memory, in
 * data.txt and on the screen. Works are queued with Try or TryAsync and run only while Frames
 * advances the app, so a test reads its results afterwards. The lambdas mostly capture locals by
 * reference, so the frames have to pass before the test returns. A failed work is expected to
 * bring back the values last saved, which are medal 10 and gene 100 unless a test saves others.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/io/Cipher.h"
#include "engine/io/Localization.h"
#include "game/data/SaveText.h"
#include "game/ui/widgets/MsgUI.h"
#include "tests/game/data/SaveFixture.h"

namespace game::testing {
namespace {

// A logged-in store with a saved account (medal 10, gene 100) and its worker.
class TransactionQueueTest : public SaveFixture {
protected:
    // Save comes before the worker starts: a failed work reloads data.txt, so the file must
    // already hold 10 and 100, and the checksum must fit gene 100 or the first work would be
    // refused.
    void SetUp() override {
        SaveFixture::SetUp();
        store->Init();
        store->data->medal = 10;
        store->data->gene = 100;
        store->Save();
        store->login = true;
        store->StartWorking();
    }
    // The box is one shared instance. Left alive, it would break a later test that expects Box()
    // to be null.
    void TearDown() override {
        MsgUI::DelInstance();
        SaveFixture::TearDown();
    }

    // Callers leave frames to spare, since a work takes at least one: 5 frames for three works, 2
    // for a single one.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Frame();
    }
    // Decodes the file anew at each call, so it proves what was written, which store->data cannot.
    int SavedMedal() const { return SaveText::Read(ReadFile("data.txt"), EncryptTool::key).data->medal; }
    // Null means that no box was ever made, which differs from a closed box, whose visible() is
    // false.
    MsgUI* Box() const { return MsgUI::instance(); }
    static std::string Text(const char* key) { return engine::Localization::Instance().Get(key); }
};

TEST_F(TransactionQueueTest, WorksRunInOrderOnePerFrame) {
    std::vector<std::pair<int, int>> ran;  // work, frame
    // The index is copied because the loop is over before the first work runs.
    for (int i = 0; i < 3; ++i)
        store->Try([&, i] { ran.emplace_back(i, engine::Time::frameCount()); });
    Frames(5);
    ASSERT_EQ(ran.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ran[i].first, i);
    // The frame of the first work is left open; only the gap of one frame between neighbours is
    // fixed.
    EXPECT_EQ(ran[1].second, ran[0].second + 1);
    EXPECT_EQ(ran[2].second, ran[1].second + 1);
}

TEST_F(TransactionQueueTest, AWorkEnqueuedByAWorkRunsAfterEverythingWaiting) {
    std::vector<std::string> ran;
    store->Try([&] {
        ran.push_back("a");
        // By now "b" is already waiting, so "c" is placed behind it although its parent ran first.
        store->Try([&] { ran.push_back("c"); });
    });
    store->Try([&] { ran.push_back("b"); });
    Frames(4);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TransactionQueueTest, ASuccessfulChangeIsSavedAndItsChecksumRefreshed) {
    bool ok = false;
    store->Try([&] { store->data->medal += 5; store->data->gene += 1; }, [&] { ok = true; });
    Frames(2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(SavedMedal(), 15);
    // Gene goes from 100 to 101 and medal from 10 to 15, yet the sum is that of "101" alone:
    // medals are not covered by it.
    EXPECT_EQ(store->checksum, DataManager::Md5Sum("101"));
}

TEST_F(TransactionQueueTest, AWorkWithoutAnActionStillSaves) {
    bool ok = false;
    // With the file of SetUp gone, a file found later can only come from this work's save.
    std::filesystem::remove(folder / "data.txt");
    store->Try(nullptr, [&] { ok = true; });
    Frames(2);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Exists("data.txt"));
}

TEST_F(TransactionQueueTest, AFailedChangeRollsBackAndReachesOnFailed) {
    bool ok = false;
    bool failed = false;
    int reloads = 0;
    store->onDataLoaded.Add([&] { ++reloads; });
    store->Try(
        [&] {
            // The change precedes the throw so that there is something to undo: memory holds 2
            // until the reload brings back 10.
            store->data->medal -= 8;
            throw std::runtime_error("100041");
        },
        [&] { ok = true; }, [&] { failed = true; });
    Frames(2);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(failed);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(store->data->medal, 10);
    // A failure handed to onFailed makes no box.
    EXPECT_EQ(Box(), nullptr);
}

TEST_F(TransactionQueueTest, WithoutOnFailedTheBoxShowsTheMessage) {
    store->Try([&] {
        store->data->medal = 0;
        throw std::runtime_error("not enough medals");
    });
    Frames(2);
    ASSERT_NE(Box(), nullptr);
    EXPECT_TRUE(Box()->visible());
    EXPECT_EQ(Box()->title(), Text("100036"));
    EXPECT_EQ(Box()->content(), "not enough medals");
    // This box may be dismissed by a tap outside, unlike the one shown for edited data.
    EXPECT_FALSE(Box()->ignoreOutside());
    Box()->TapOutside();
    EXPECT_FALSE(Box()->visible());
    EXPECT_EQ(store->data->medal, 10);
}

TEST_F(TransactionQueueTest, AGeneEditOutsideTheQueueFailsTheNextWorkAndCloses) {
    struct Case {
        bool withOnFailed;
    };
    // The case without onFailed has to come first: closing its box requests a quit, and that
    // request still stands in the second round, where it can no longer be checked as false.
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.withOnFailed);
        bool ran = false;
        bool failed = false;
        // Written outside a work, so the checksum still belongs to 100 and the check before the
        // next work finds the mismatch.
        store->data->gene = 999999;
        std::function<void()> onFailed;
        if (c.withOnFailed) onFailed = [&] { failed = true; };
        store->Try([&] { ran = true; }, {}, onFailed);
        Frames(2);
        EXPECT_FALSE(ran);
        EXPECT_EQ(failed, c.withOnFailed);
        EXPECT_EQ(store->data->gene, 100);  // the saved data again
        ASSERT_NE(Box(), nullptr);
        EXPECT_EQ(Box()->title(), Text("100084"));
        EXPECT_EQ(Box()->content(), Text("100402"));
        EXPECT_TRUE(Box()->ignoreOutside());
        Box()->TapOutside();
        EXPECT_TRUE(Box()->visible());
        if (!c.withOnFailed) {
            EXPECT_FALSE(app.quitRequested());
        }
        Box()->Close();
        EXPECT_TRUE(app.quitRequested());
    }
}

TEST_F(TransactionQueueTest, BeforeLoginTheCheckNeverRaises) {
    store->login = false;
    // Gene 5 does not fit the checksum of 100, but while login is false the work still succeeds.
    store->data->gene = 5;
    bool ok = false;
    store->Try(nullptr, [&] { ok = true; });
    Frames(2);
    EXPECT_TRUE(ok);
}

// The counter is held by reference and must outlive the routine. It rises before each wait, so it
// reaches its final value while the last wait is still ahead.
engine::Routine WaitFrames(int frames, int& steps) {
    for (int i = 0; i < frames; ++i) {
        ++steps;
        co_await engine::NextFrame{};
    }
}

TEST_F(TransactionQueueTest, AnAsyncWorkBlocksLaterWorksWhileItWaits) {
    int steps = 0;
    bool asyncDone = false;
    int laterFrame = -1;
    const int start = engine::Time::frameCount();
    store->TryAsync(WaitFrames(10, steps), [&] { asyncDone = true; });
    store->Try([&] { laterFrame = engine::Time::frameCount(); });
    // Eight frames are too few for ten waits; the six that follow let the routine end and the work
    // behind it run.
    Frames(8);
    EXPECT_FALSE(asyncDone);
    EXPECT_EQ(laterFrame, -1);
    Frames(6);
    EXPECT_TRUE(asyncDone);
    EXPECT_EQ(steps, 10);
    EXPECT_GE(laterFrame, start + 10);
}

TEST_F(TransactionQueueTest, AnAsyncWorkChecksIntegrityBeforeEachStep) {
    int steps = 0;
    bool ok = false;
    bool failed = false;
    store->TryAsync(WaitFrames(5, steps), [&] { ok = true; }, [&] { failed = true; });
    Frames(3);
    // The edit lands while the routine waits. The next check stops it before it resumes, so steps
    // stays below 5.
    store->data->gene = 1;
    Frames(4);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(failed);
    EXPECT_LT(steps, 5);
    EXPECT_EQ(store->data->gene, 100);
}

// The change and the throw lie on either side of a wait, so the rollback must undo what an earlier
// step did.
engine::Routine ChangeThenFail(DataManager* store) {
    store->data->medal = 1;
    co_await engine::NextFrame{};
    throw std::runtime_error("gone wrong");
}

TEST_F(TransactionQueueTest, AnAsyncStepThatFailsRollsBack) {
    bool failed = false;
    store->TryAsync(ChangeThenFail(store), {}, [&] { failed = true; });
    Frames(4);
    EXPECT_TRUE(failed);
    EXPECT_EQ(store->data->medal, 10);
}

// Every kind of work: the save fails at its last step (the disk refuses the rename).
TEST_F(TransactionQueueTest, AnInjectedSaveFailureReachesOnFailedNeverOnSucess) {
    int successes = 0;
    int failures = 0;
    SaveFileStore::beforeStage = [](SaveFileStore::Stage stage) {
        if (stage == SaveFileStore::Stage::Rename) throw SaveFileError("disk full");
    };
    // The action itself succeeds; the save after it throws, and that alone sends the work to
    // onFailed and reloads medal 10.
    store->Try([&] { store->data->medal = 1; }, [&] { ++successes; }, [&] { ++failures; });
    store->Try<std::string>([&] {
        store->data->medal = 2;
        return std::make_shared<std::string>("x");
    }, [&](std::shared_ptr<std::string>) { ++successes; }, [&] { ++failures; });
    int steps = 0;
    store->TryAsync(WaitFrames(2, steps), [&] { ++successes; }, [&] { ++failures; });
    Frames(8);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(store->data->medal, 10);
    // The hook is static and would make the saves of later tests fail too.
    SaveFileStore::beforeStage = nullptr;
    EXPECT_EQ(SavedMedal(), 10);
}

TEST_F(TransactionQueueTest, AValueWorkHandsItsResultOnOrCountsNoneAsAFailure) {
    std::shared_ptr<int> got;
    bool failed = false;
    store->Try<int>([&] {
        store->data->medal = 20;
        return std::make_shared<int>(7);
    }, [&](std::shared_ptr<int> r) { got = r; });
    // A null result is judged after the save, so onFailed is called without a rollback, whereas a
    // throwing action would have lost the 30.
    store->Try<int>([&] {
        store->data->medal = 30;
        return std::shared_ptr<int>();
    }, {}, [&] { failed = true; });
    Frames(3);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, 7);
    EXPECT_TRUE(failed);
    EXPECT_EQ(SavedMedal(), 30);  // saved, so it stays
    EXPECT_EQ(store->data->medal, 30);
}

TEST_F(TransactionQueueTest, ARollbackThatCannotReloadLeavesNothingToSave) {
    // Without the file the rollback has nothing to load.
    std::filesystem::remove(folder / "data.txt");
    bool failed = false;
    store->Try([&] {
        store->data->medal = 77;
        throw std::runtime_error("rule");
    }, {}, [&] { failed = true; });
    Frames(2);
    EXPECT_TRUE(failed);
    bool ok = false;
    bool failedAgain = false;
    // Even a work without an action fails now, so the abandoned 77 never reaches the disk.
    store->Try(nullptr, [&] { ok = true; }, [&] { failedAgain = true; });
    Frames(2);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(failedAgain);
    EXPECT_FALSE(Exists("data.txt"));
}

TEST_F(TransactionQueueTest, ACallbackThatThrowsDoesNotStopLaterWorks) {
    bool later = false;
    store->Try(nullptr, [] { throw std::runtime_error("screen gone"); });
    store->Try(nullptr, [&] { later = true; });
    Frames(3);
    EXPECT_TRUE(later);
}

TEST_F(TransactionQueueTest, AStoppedWorkerIsStartedAgainForNewWorks) {
    // StartWorking is not called again here; Try itself has to bring the worker back.
    store->StopAllCoroutines();
    bool ok = false;
    store->Try(nullptr, [&] { ok = true; });
    Frames(2);
    EXPECT_TRUE(ok);
}

TEST_F(TransactionQueueTest, TheChecksumIsSetBeforeTheWorkerStarts) {
    EXPECT_EQ(store->checksum, DataManager::Md5Sum("100"));
    EXPECT_EQ(store->GenerateChecksum(), DataManager::Md5Sum("100"));
    EXPECT_FALSE(store->HasBeenEdited());
    // The sign is part of the hashed text.
    EXPECT_EQ(DataManager::Md5Sum("-5"), engine::Md5Hex("-5"));
}

} // namespace
} // namespace game::testing
