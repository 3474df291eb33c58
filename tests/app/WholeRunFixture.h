/*
 * Gives tests a way to play a whole run and to read or change the account it leaves on disk. Play
 * points the persistent data at a folder under the test's own base and starts the run; ReadAccount
 * and EditAccount then work on the save in that folder. Runs given the same folder name share an
 * account, and runs with different names start apart.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "InputLog.h"
#include "WholeRun.h"
#include "engine/core/Application.h"
#include "engine/core/WorkerPool.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Resources.h"
#include "engine/io/SystemInfo.h"
#include "engine/io/TrustedClock.h"
#include "game/data/EncryptTool.h"
#include "game/data/SaveText.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

// Whole runs of the sample content, each in its own application over a
// fresh data folder, with the account's clock pinned.
class WholeRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        game::GameSetting::ResetInstance();
        engine::SystemInfo::SetSystemLanguage(engine::SystemLanguage::English);
        engine::TrustedClock::Pin(1700000000);
        // Process id and test name together keep tests and processes in separate folders.
        base = std::filesystem::temp_directory_path() /
               ("md-run-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
    }
    void TearDown() override {
        engine::PersistentData::SetPath({});
        engine::TrustedClock::Unpin();
        // A test may have set its own number of worker threads; the next one starts from the
        // machine's again.
        engine::WorkerPool::ResetShared(engine::WorkerPool::MachineThreads());
        game::GameManager::cache = nullptr;
        std::filesystem::remove_all(base);
    }

    // One run in its own data folder, named by the run.
    RunOutcome Play(int seed, float seconds, const std::string& folder, InputLog* replay = nullptr,
                    InputLog* record = nullptr, RunFrontEnd* front = nullptr) {
        // Set before the run starts, since the run finds its account through this path.
        engine::PersistentData::SetPath((base / folder).string());
        // Options other than the seed and the time limit keep their defaults.
        Options options;
        options.seed = seed;
        options.seconds = seconds;
        return PlayWholeRun(options, replay, record, front);
    }

    std::filesystem::path SaveFile(const std::string& folder) const { return base / folder / "data.txt"; }
    std::shared_ptr<game::UserData> ReadAccount(const std::string& folder) const {
        std::ifstream in(SaveFile(folder), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        game::SaveText::ReadResult read = game::SaveText::Read(text, game::EncryptTool::key);
        // A check that returns at once cannot stand in a function with a result, so a failed read
        // is noted and the caller must test the pointer.
        EXPECT_TRUE(read) << read.error;
        return read.data;
    }
    // Rewrites the account on disk as a hand edit would.
    void EditAccount(const std::string& folder, const std::function<void(game::UserData&)>& edit) const {
        const auto account = ReadAccount(folder);
        // Ends the edit before the file is opened, so an account that could not be read is not
        // overwritten.
        ASSERT_NE(account, nullptr);
        edit(*account);
        // The stream lives for this statement only: the file is complete and closed before the
        // next run reads it.
        std::ofstream(SaveFile(folder), std::ios::binary | std::ios::trunc)
            << game::SaveText::Encode(*account, game::EncryptTool::key);
    }

    std::filesystem::path base;
};
