#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/io/Resources.h"
#include "game/settings/GameSetting.h"

namespace game::testing {

// A private assets root for one test: files written into a temp folder, the
// resource cache pointed at it, the previous root and the kept GameSetting
// restored afterwards.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = engine::Resources::Root();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() / (std::string("settings-") + info->test_suite_name() + "-" +
                                                          info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        engine::Resources::SetRoot(root_.string());
        GameSetting::ResetInstance();
    }
    void TearDown() override {
        GameSetting::ResetInstance();
        engine::Resources::SetRoot(previousRoot_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Writes <root>/<path>.json (or the exact name when it has an extension).
    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::path file = root_ / path;
        if (!file.has_extension()) file += ".json";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::string root() const { return root_.string(); }

private:
    std::filesystem::path root_;
    std::string previousRoot_;
};

// The project's assets folder: GAME_ASSETS, else the first "assets" folder
// holding the root settings found from the working directory upwards.
inline std::string ProjectAssetsRoot() {
    if (const char* env = std::getenv("GAME_ASSETS"); env && *env) return env;
    for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "assets" / "Settings" / "GameSetting.json")) return (dir / "assets").string();
        if (dir == dir.parent_path()) break;
    }
    return "assets";
}

} // namespace game::testing
