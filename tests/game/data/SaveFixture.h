/*
 * Sets up and tears down the ground the save tests stand on. The persistent path is set before the
 * store is made, and the store is gone before the path is reset and the folder removed. ReadFile
 * and WriteFile go past the store, in binary, so tests can compare or damage the exact bytes.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/io/PersistentData.h"
#include "game/data/DataManager.h"
#include "game/data/EncryptTool.h"
#include "game/data/SaveFileStore.h"

namespace game::testing {

// A data store over a fresh persistent folder of its own, with the game's
// settings (and so its cipher key).
class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs at the same time apart.
        folder = std::filesystem::temp_directory_path() /
                 ("md-save-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        engine::PersistentData::SetPath(folder.string());
        store = DataManager::NewInstance();
    }
    void TearDown() override {
        // The hook is static and may refer to a finished test's locals, so it must not reach the
        // next test.
        SaveFileStore::beforeStage = nullptr;
        DataManager::DelInstance();
        engine::PersistentData::SetPath({});
        std::filesystem::remove_all(folder);
    }

    std::string ReadFile(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out << text;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder / name); }

    engine::Application app;
    std::filesystem::path folder;
    DataManager* store = nullptr;
};

} // namespace game::testing
