// The data manager's run entry points: the start of a run and its
// checkpoints (reload, copy back, save) outside the transaction queue.
#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"

namespace game {

GameData& DataManager::RunSlot(int32_t mode) { return mode == 2 ? data->simulate.game : data->game; }

bool DataManager::HasGameSave(int32_t mode) const {
    const GameData& slot = mode == 2 ? data->simulate.game : data->game;
    return slot.claim && !slot.saves.empty();
}

namespace {

// A run whose leader the settings no longer hold would be refused by every
// start: it is built anew instead of blocking the account.
bool Playable(const GameData::Save& save) {
    const auto setting = GameSetting::instance();
    const int32_t id = save.player ? save.player->id : 0;
    if (setting && id >= 1 && id <= static_cast<int32_t>(setting->monsterMap.size())) return true;
    engine::Log::Warning("the run left in the account leads species " + std::to_string(id) +
                         ", which the settings do not hold: a new run is built");
    return false;
}

} // namespace

void DataManager::StartGame(const StartGameReq& req,
                            const std::function<void(std::shared_ptr<GameData::Save>)>& callback,
                            const std::function<void()>& onFailed) {
    Try<GameData::Save>(
        [this, req]() -> std::shared_ptr<GameData::Save> {
            GameData& slot = RunSlot(req.mode);
            if (presenter_) presenter_->SetNextGameMode(req.mode);
            // A run that never settled (a crash, a kill) is resumed like a
            // claimed one: the rewards it already marked given stay with it.
            if (!slot.saves.empty() && slot.saves.back() && req.mode != 0 && Playable(*slot.saves.back())) {
                if (!slot.claim) engine::Log::Warning("a run left unsettled is resumed");
                slot.claim = false;
                inGame = true;
                return slot.saves.back();
            }
            slot.saves.clear();
            auto save = NewGameSave(req, this);
            if (req.mode != 0) slot.saves.push_back(save);
            inGame = true;
            return save;
        },
        callback, onFailed);
}

bool DataManager::RunCheckpoint(const std::function<void(const UserData& kept)>& keep,
                                const std::function<void()>& change, const std::string& note) {
    const std::shared_ptr<UserData> kept = data;
    try {
        // Before the first save there is no file to drop changes for: the data in memory is the account.
        if (std::filesystem::exists(Store().primary())) {
            Load(false);
            if (keep) keep(*kept);
        }
        if (change) change();
        Save();
        UpdateChecksum();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("checkpoint failed: ") + e.what());
        try {
            Load(true);
        } catch (const std::exception& reload) {
            // The data in memory is the last good state; nothing reaches the file until a load holds.
            data = kept;
            engine::Log::Error(std::string("checkpoint reload failed: ") + reload.what());
        }
        ShowMessage("100036", note.empty() ? std::string(e.what()) : std::string(e.what()) + "\n" + note);
        return false;
    }
}

void DataManager::KeepRunProgress(UserData& into, const UserData& kept, int32_t mode) {
    if (mode == 2) into.simulate.game = kept.simulate.game;
    else into.game = kept.game;
    into.task = kept.task;
    into.dailyTask = kept.dailyTask;
    into.collect = kept.collect;
    into.config = kept.config;
    // Monsters that tasks met during the run gave: their tasks are kept as achieved.
    into.monster.pendingMonsters = kept.monster.pendingMonsters;
}

void DataManager::BackupGameSave(const std::shared_ptr<GameData::Save>& save, const std::function<void()>& callback,
                                 const std::function<void()>& onFailed) {
    if (!save) {
        if (callback) callback();
        return;
    }
    const bool written = RunCheckpoint([this, &save](const UserData& kept) { KeepRunProgress(*data, kept, save->mode); },
                                       [this, &save] {
                                           RunSlot(save->mode).saves = {save};
                                           if (save->totalFloor == 2) ResetSeed();
                                       });
    if (!written) {
        // What follows a checkpoint (a revive) waits for one that holds.
        if (onFailed) onFailed();
        return;
    }
    if (callback) callback();
}

} // namespace game
