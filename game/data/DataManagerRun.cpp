// Least forms of the data manager's run entry points: what the run's set-up,
// checkpoints and records call until the progression rules are built.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"

namespace game {

std::shared_ptr<GameData::Save> DataManager::NewGameSave(const StartGameReq& req, DataManager* data, int32_t seed,
                                                         int32_t level, int32_t floor) {
    auto save = std::make_shared<GameData::Save>();
    save->mode = req.mode;
    save->seed = seed >= 1 ? seed : engine::Random::Range(0, 2147483647);
    save->curRank = 2;
    save->curLevel = level >= 1 && floor >= 1 ? level : 1;
    save->curFloor = level >= 1 && floor >= 1 ? floor : 1;
    save->totalFloor = save->curFloor;
    save->ciphertext = -1;
    MonsterData::Monster lead;
    if (data && !data->data->monster.monsters.empty()) lead = data->data->monster.monsters.front().monster;
    else lead.id = 1;
    save->player = std::make_shared<MonsterData::Monster>(lead);
    GameData::Save::Monster slot;
    slot.idx = 0;  // the lead species
    slot.variation = ClampedSum(lead.variation, 1);
    save->monsters = std::vector<GameData::Save::Monster>{slot};
    // A run with no run configuration: every kind of room may appear.
    save->enableGrowAtOddFloor = save->enableLuck = save->enableSkill = true;
    save->coin = 10;
    // The collection is not kept yet, so an account counts every species as
    // collected: each may join, and the grow counts read the level's curves at
    // that count (abilities: no pool restricts the draws).
    const auto setting = GameSetting::instance();
    std::vector<int32_t> species;
    for (size_t id = 1; setting && id <= setting->monsterMap.size(); ++id) species.push_back(static_cast<int32_t>(id));
    if (setting) {
        const GameSetting::LevelSetting& levels = setting->GetLevelSetting(req.mode);
        save->growMonCount = species.empty() ? 0.0f : levels.growMonCountCurve.Evaluate(static_cast<float>(species.size()));
        save->growAbsCount = data ? levels.growAbsCountCurve.Evaluate(static_cast<float>(setting->abilityMap.size())) : 1.0f;
    }
    save->pools.monsters = std::move(species);
    return save;
}

void DataManager::StartGame(const StartGameReq& req,
                            const std::function<void(std::shared_ptr<GameData::Save>)>& callback) {
    auto save = NewGameSave(req, this);
    auto& saves = req.mode == 2 ? data->simulate.game.saves : data->game.saves;
    if (req.mode != 0) saves = {save};
    if (presenter_) presenter_->SetNextGameMode(req.mode);
    if (callback) callback(save);
}

void DataManager::BackupGameSave(const std::shared_ptr<GameData::Save>& save, const std::function<void()>& callback,
                                 const std::function<void()>& onFailed) {
    if (save) {
        auto& saves = save->mode == 2 ? data->simulate.game.saves : data->game.saves;
        saves = {save};
        try {
            Save();
        } catch (const std::exception& e) {
            // What follows a checkpoint (a revive) waits for one that holds.
            engine::Log::Error(std::string("checkpoint not written: ") + e.what());
            ShowMessage("100036", e.what());
            if (onFailed) onFailed();
            return;
        }
    }
    if (callback) callback();
}

} // namespace game
