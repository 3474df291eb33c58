#pragma once
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/run/GameManager.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/GameSetting.h"

namespace game::testing {

// The sample settings with a run controller and a run save of a seed; the
// floors of the normal level can be replaced by fixtures of the test's own.
class RunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        GameSetting::ResetInstance();
        setting = GameSetting::instance();
        ASSERT_TRUE(setting);
        run = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        // The tests drive the set-up's steps themselves: no login on the first frame.
        run->SetEnabled(false);
        run->save = NewSave(1);
    }
    void TearDown() override {
        GameManager::cache = nullptr;
        GameManager::NextGameMode = 1;
        GameSetting::ResetInstance();
        engine::Resources::SetRoot(previousRoot_);
    }

    static std::shared_ptr<GameData::Save> NewSave(int32_t seed) {
        auto save = std::make_shared<GameData::Save>();
        save->seed = seed;
        save->mode = 1;
        save->curRank = 0;
        save->curLevel = 1;
        save->curFloor = 1;
        save->totalFloor = 1;
        return save;
    }

    // The normal run's level slots, each holding one level whose only rank
    // has the given floors.
    void UseLevels(const std::vector<std::vector<std::shared_ptr<FloorSetting>>>& slots) {
        const auto sample = setting->levelSetting.levels.at(0)->selects.at(0)->level;
        std::vector<std::shared_ptr<GameSetting::LevelSelect>> levels;
        for (size_t i = 0; i < slots.size(); ++i) {
            auto level = std::make_shared<GameSetting::Level>();
            level->id = static_cast<int32_t>(i) + 1;
            level->rooms = sample->rooms;
            auto rank = std::make_shared<GameSetting::Level::Rank>();
            for (const auto& f : slots[i]) rank->floors.emplace_back(f);
            level->ranks.push_back(rank);
            auto select = std::make_shared<GameSetting::LevelSelect::Select>();
            select->probability = 1000;
            select->level = level;
            auto slot = std::make_shared<GameSetting::LevelSelect>();
            slot->selects.push_back(select);
            levels.push_back(slot);
        }
        setting->levelSetting.levels = levels;
    }

    // A floor setting with the given path, branch and hidden counts.
    static std::shared_ptr<FloorSetting> Floor(std::vector<int32_t> path, std::vector<int32_t> branch = {},
                                               std::vector<int32_t> hidden = {}, std::vector<int32_t> polluted = {}) {
        auto floor = std::make_shared<FloorSetting>();
        floor->pathRoomCount = std::move(path);
        floor->branchRoomCount = std::move(branch);
        floor->hiddenRoomCount = std::move(hidden);
        floor->pollutedRoomCount = std::move(polluted);
        return floor;
    }

    engine::Application app;
    engine::LogCapture log;  // the layout's path lines and failures
    std::shared_ptr<GameSetting> setting;
    GameManager* run = nullptr;

private:
    std::string previousRoot_;
};

} // namespace game::testing
