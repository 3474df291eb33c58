#pragma once
#include <filesystem>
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
        base = std::filesystem::temp_directory_path() /
               ("md-run-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base);
    }
    void TearDown() override {
        engine::PersistentData::SetPath({});
        engine::TrustedClock::Unpin();
        engine::WorkerPool::ResetShared(engine::WorkerPool::MachineThreads());
        game::GameManager::cache = nullptr;
        std::filesystem::remove_all(base);
    }

    // One run in its own data folder, named by the run.
    RunOutcome Play(int seed, float seconds, const std::string& folder, InputLog* replay = nullptr,
                    InputLog* record = nullptr, RunFrontEnd* front = nullptr) {
        engine::PersistentData::SetPath((base / folder).string());
        Options options;
        options.seed = seed;
        options.seconds = seconds;
        return PlayWholeRun(options, replay, record, front);
    }

    std::filesystem::path base;
};
