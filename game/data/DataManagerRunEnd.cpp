// Least forms of the data manager's run end: settlement, revive payment,
// the claim of a stored run and its restore with a new seed.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Localization.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {

std::vector<std::shared_ptr<GameData::Save>>& SavesOf(UserData& data, int32_t mode) {
    return mode == 2 ? data.simulate.game.saves : data.game.saves;
}

// A failure the player sees: the box titled "100036" with the message.
void ShowRunFailure(const std::string& message) {
    engine::Log::Error(message);
    DataManager::ShowMessage("100036", message);
}

} // namespace

void DataManager::FinishGame(int32_t, const std::shared_ptr<GameData::Save>& save, const std::shared_ptr<FloorSetting>&,
                             int32_t, const std::function<void(std::shared_ptr<FinishGameResp>)>& callback) {
    auto resp = std::make_shared<FinishGameResp>();
    if (save) {
        RecordTaskData("HighestFloorMax", save->totalFloor, RecordMergeType::MAX, 0, true);
        resp->total = save->medal;
        resp->rewards = static_cast<int32_t>(save->rewards.size());
        data->medal = ClampedSum(data->medal, save->medal);
        SavesOf(*data, save->mode).clear();
    }
    try {
        Save();
    } catch (const std::exception& e) {
        ShowRunFailure(std::string("settlement not written: ") + e.what());
        return;
    }
    if (callback) callback(resp);
}

void DataManager::ReviveGame(int32_t mode, bool ad, const std::function<void(bool)>& callback,
                             const std::function<void()>& onFailed) {
    auto& saves = SavesOf(*data, mode);
    const std::shared_ptr<GameData::Save> stored = saves.empty() ? nullptr : saves.back();
    if (!stored) {
        ShowRunFailure("no stored run to revive");
        if (onFailed) onFailed();
        return;
    }
    bool showAd = false;
    int32_t price = 0;
    if (!data->noads) {
        if (ad) {
            if (stored->showAd) {
                ShowRunFailure(engine::Localization::Instance().Get("100053"));
                if (onFailed) onFailed();
                return;
            }
            stored->showAd = true;
            showAd = true;
        } else {
            const auto& curve = GameSetting::instance()->GetLevelSetting(mode).reviveMedalCurve;
            price = static_cast<int32_t>(std::floor(curve.Evaluate(static_cast<float>(stored->totalFloor))));
            if (data->medal < price) {
                ShowRunFailure("not enough medals");
                if (onFailed) onFailed();
                return;
            }
        }
    }
    data->medal = ClampedSum(data->medal, -static_cast<int64_t>(price));
    RecordTaskData("ReviveTimesCount", 1, RecordMergeType::COUNT, 0, true);
    try {
        Save();
    } catch (const std::exception& e) {
        // Nothing is taken when the file keeps the old state.
        data->medal = ClampedSum(data->medal, price);
        if (showAd) stored->showAd = false;
        ShowRunFailure(std::string("revive not written: ") + e.what());
        if (onFailed) onFailed();
        return;
    }
    if (callback) callback(showAd);
}

void DataManager::ClaimGameSave(int32_t mode, bool force, const std::function<void()>& callback) {
    auto& saves = SavesOf(*data, mode);
    const std::shared_ptr<GameData::Save> stored = saves.empty() ? nullptr : saves.back();
    if (stored) {
        if (!force && stored->saveTimes < 1) {
            ShowRunFailure(engine::Localization::Instance().Get("100054"));
            return;
        }
        stored->saveTimes -= 1;
        (mode == 2 ? data->simulate.game : data->game).claim = true;
    }
    try {
        Save();
    } catch (const std::exception& e) {
        ShowRunFailure(std::string("claim not written: ") + e.what());
        return;
    }
    if (callback) callback();
}

void DataManager::RestoreToGameSaveAndClaimSkill(int32_t, int32_t skillRooms, bool skillConsume,
                                                 const std::function<void(std::shared_ptr<GameData::Save>)>& callback) {
    auto& saves = data->game.saves;
    const std::shared_ptr<GameData::Save> stored = saves.empty() ? nullptr : saves.back();
    if (!stored) {
        ShowRunFailure("no stored run to restore");
        return;
    }
    stored->seed = engine::Random::Range(0, 2147483647);
    stored->skill.rooms = skillRooms;
    stored->skill.consume = skillConsume;
    data->game.claim = true;
    try {
        Save();
    } catch (const std::exception& e) {
        ShowRunFailure(std::string("restore not written: ") + e.what());
        return;
    }
    if (presenter_) presenter_->SetNextGameMode(1);
    if (callback) callback(stored);
}

std::vector<int32_t> DataManager::GetRecordData(const std::string& name) const {
    const auto it = data->task.records.find(name);
    return it == data->task.records.end() ? std::vector<int32_t>{} : it->second.record;
}

} // namespace game
