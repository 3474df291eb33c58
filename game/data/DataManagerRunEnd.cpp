// The data manager's run end: settlement, revive payment, the claim of a
// stored run, its restore with a new seed and its removal. Settlement,
// revive and claim run in the checkpoint frame (DataManagerRun.cpp).
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Localization.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/GameModel.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {

using Resp = DataManagerTypes::FinishGameResp;
using Reward = GameData::Save::Reward;
using Merge = DataManagerTypes::RecordMergeType;

std::string Localized(const char* key) { return engine::Localization::Instance().Get(key); }

// Rounds down, so a curve value of 12.9 pays 12.
int32_t FloorOf(const engine::AnimationCurve& curve, int32_t floor) {
    return static_cast<int32_t>(std::floor(curve.Evaluate(static_cast<float>(floor))));
}

// The member pointer picks the list that receives the single entry, such as &Reward::medal or
// &Reward::h.
Reward Bundle(std::vector<Reward::Resource> Reward::*field, int32_t count) {
    Reward reward;
    Reward::Resource resource;
    resource.count = count;
    (reward.*field).push_back(resource);
    return reward;
}

Reward EggBundle(int32_t idx) {
    Reward reward;
    Reward::Egg egg;
    egg.idx = idx;
    reward.egg.push_back(egg);
    return reward;
}

// A new settlement with its six named lines.
std::shared_ptr<Resp> NamedResponse() {
    auto resp = std::make_shared<Resp>();
    resp->total.name = Localized("100373");
    for (const char* key : {"100374", "100375", "100376", "100377", "100378"}) {
        Resp::Reward line;
        line.name = Localized(key);
        resp->rewards.push_back(std::move(line));
    }
    return resp;
}

// The first non-empty resource of the bundle, counted into the line and the total.
void CountInto(Resp::Reward& line, Resp::Reward& total, const Reward& bundle) {
    // The order decides which kind counts when a bundle holds several: one with medal and gene
    // adds only its medal count here. A bundle with only an egg matches nothing and leaves both
    // lines unchanged.
    const std::pair<const std::vector<Reward::Resource>*, int32_t Resp::Reward::*> order[] = {
        {&bundle.medal, &Resp::Reward::medal}, {&bundle.gene, &Resp::Reward::gene}, {&bundle.h, &Resp::Reward::h},
        {&bundle.o, &Resp::Reward::o},         {&bundle.ai, &Resp::Reward::ai},
    };
    for (const auto& [list, field] : order) {
        if (list->empty()) continue;
        line.*field = ClampedSum(line.*field, list->front().count);
        total.*field = ClampedSum(total.*field, list->front().count);
        return;
    }
}

// The collection is keyed by the index as text, so index 8 is looked up as "8". A formula without
// an entry counts as not collected.
bool FormulaCollected(const UserData& user, int32_t idx) {
    const auto it = user.collect.formulaCollects.find(std::to_string(idx));
    return it != user.collect.formulaCollects.end() && it->second.status == CollectData::Formula::Status::Collected;
}

} // namespace

// Gives the gene reward for the account's rank, or 0 until the day after the last grant. It does
// not mark the reward as taken: FinishGame stores the new time itself. A rank outside the table
// uses the nearest entry, so rank 7 with five ranks reads index 4.
int32_t DataManager::GetClearRewardGene() const {
    if (GetTimeStamp() < GetNextDayTimeStamp(data->lastClearRewardGeneTime, 1)) return 0;
    const auto setting = GameSetting::instance();
    if (!setting || setting->monsterRank.ranks.empty()) return 0;
    const auto& ranks = setting->monsterRank.ranks;
    return ranks[static_cast<size_t>(std::clamp(data->rank, 0, static_cast<int32_t>(ranks.size()) - 1))]
        .dailyClearRewardGenes;
}

// Settles a stored run in one checkpoint, so that records, rewards, payout and the emptying of the
// slot are saved together or not at all. Cards, analytics and the filled response wait until the
// save has held; after a failure the callback gets an empty response instead.
void DataManager::FinishGame(int32_t slotCount, const std::shared_ptr<GameData::Save>& save,
                             const std::shared_ptr<FloorSetting>& floor, int32_t eggUp,
                             const std::function<void(std::shared_ptr<FinishGameResp>)>& callback) {
    inGame = false;
    // A tutorial run is never stored, so it settles nothing.
    if (!save || save->mode == 0) {
        if (callback) callback(std::make_shared<FinishGameResp>());
        return;
    }
    const auto setting = GameSetting::instance();
    std::shared_ptr<FinishGameResp> resp;
    std::vector<TEventData> analytics;
    int32_t dailyAi = 0;
    int32_t newBest = -1;  // a simulated battle's new best score, shown once settled
    const int32_t mode = save->mode;
    const bool settled = RunCheckpoint(
        [this, mode](const UserData& kept) { KeepRunProgress(*data, kept, mode); },
        [&] {
            resp = NamedResponse();
            // Looked up after the reload and copy-back, so the reference belongs to the account
            // object that is about to be saved.
            GameData& slot = RunSlot(mode);
            // A second settlement of one run finds its slot emptied by the first.
            if (slot.saves.empty() || !slot.saves.front()) throw std::runtime_error("无可用游戏结算");
            // The seed ties the caller's save to the run in the slot. A save that still has the
            // seed from before RestoreToGameSaveAndClaimSkill drew a new one is refused.
            if (slot.saves.front()->seed != save->seed) throw std::runtime_error("游戏结算已经失效");
            const GameSetting::LevelSetting& levels = setting->levelSetting;
            const int32_t total = save->totalFloor;
            // A simulated battle counts as won when the total floor is above this: 16 is enough
            // normally, 17 is needed when the save sets the extra requirement.
            const int32_t threshold = save->simulateBattleRequireClearCreationRealm ? 16 : 15;
            const bool cleared = save->clearTotalFloor < total;
            const int32_t playerId = save->player ? save->player->id : 0;
            const int32_t friendId = save->friend_ ? save->friend_->id : 0;
            // Task records and the slot's clear flags are written only for a save whose record is
            // empty. The rewards further down are paid either way, apart from the daily gene.
            const bool recording = save->record.empty();
            if (recording) {
                const std::vector<int32_t> highest = GetRecordData("HighestFloorMax");
                // Equalling the best counts as a failure: with a best of 12, a run ending at 12
                // adds to the streak, while 13 sets a new best and clears it. The longest streak
                // has its own record, so clearing the counter does not lose it.
                if (!highest.empty() && highest.front() >= total) {
                    RecordTaskData("FailToGetHigherFloorCount", 1, Merge::COUNT, 0, true);
                    const std::vector<int32_t> fails = GetRecordData("FailToGetHigherFloorCount");
                    RecordTaskData("FailToGetHigherFloorContinualMax", fails.empty() ? 0 : fails.front(), Merge::MAX, 0,
                                   true);
                } else {
                    RecordTaskData("HighestFloorMax", total, Merge::MAX, 0, true);
                    ClearRecordTaskData("FailToGetHigherFloorCount");
                }
                // Counts once under 0 for the whole account and once under the id of the player
                // and of the friend. Without the friend check, a run with no friend would count
                // twice under 0.
                const auto countClear = [&](const char* name) {
                    RecordTaskData(name, 1, Merge::COUNT, 0, true);
                    RecordTaskData(name, 1, Merge::COUNT, playerId, true);
                    if (friendId > 0) RecordTaskData(name, 1, Merge::COUNT, friendId, true);
                };
                if (total > 15) countClear("ClearGameCount");
                if (total > 16) countClear("ClearCreationRealmCount");
                if (mode == 2 && threshold < total) {
                    RecordTaskData("SimulateBattleBestScore", save->score, Merge::MAX, 0, true);
                    RecordTaskData("SimulateBattleBestScore", save->score, Merge::MAX, playerId, true);
                    RecordTaskData("SimulateBattleClearMonSet", playerId, Merge::SET, 0, true);
                    if (friendId > 0) {
                        RecordTaskData("SimulateBattleBestScore", save->score, Merge::MAX, friendId, true);
                        RecordTaskData("SimulateBattleClearMonSet", friendId, Merge::SET, 0, true);
                    }
                }
                if (slotCount >= 0 && cleared) {
                    RecordTaskData("ClearGameMR3Count", 1, Merge::COUNT, 0, true);
                    RecordTaskData("ClearGameMR3Count", 1, Merge::COUNT, playerId, true);
                    const auto& tags = save->skillTags;
                    if (std::find(tags.begin(), tags.end(), "Plant") == tags.end())
                        RecordTaskData("ClearGameNoPlantCount", 1, Merge::COUNT, 0, true);
                    if (std::find(tags.begin(), tags.end(), "Team") == tags.end())
                        RecordTaskData("ClearGameNoTeamCount", 1, Merge::COUNT, 0, true);
                }
                // Must come before the next line, which sets clear and would make firstClear false
                // even on the first clear.
                slot.firstClear = cleared && !slot.clear;
                slot.clear = slot.clear || cleared;
            }
            std::vector<Reward>& floors = resp->rewards[0].rewards;
            std::vector<Reward>& clears = resp->rewards[2].rewards;
            floors.push_back(Bundle(&Reward::medal, ClampedSum(FloorOf(levels.rewardMedalCurve, total), save->medal)));
            if (cleared) {
                if (save->clearMedalReward > 0) clears.push_back(Bundle(&Reward::medal, save->clearMedalReward));
                if (recording && total >= 16) {
                    if (const int32_t genes = GetClearRewardGene(); genes > 0) {
                        // Stored in the same checkpoint as the payout, so a settlement that fails
                        // does not use up the day's reward.
                        data->lastClearRewardGeneTime = GetTimeStamp();
                        clears.push_back(Bundle(&Reward::gene, genes));
                    }
                }
                if (save->clearGeneReward > 0) clears.push_back(Bundle(&Reward::gene, save->clearGeneReward));
            }
            if ((save->curLevel > 1 || save->curFloor > 1) && floor) {
                // An egg past the table is the last egg: the settlement still pays.
                const auto eggs = static_cast<int32_t>(setting->eggSetting.eggSettings.size());
                // With eggidx 3, eggUp 1 and a clear, index 5 is wanted; a table of five eggs then
                // gives index 4.
                const int32_t wanted = ClampedSum(ClampedSum(floor->eggidx, eggUp), cleared ? 1 : 0);
                if (eggs > 0) floors.push_back(EggBundle(std::clamp(wanted, 0, eggs - 1)));
            }
            if (FormulaCollected(*data, 8)) floors.push_back(Bundle(&Reward::h, FloorOf(levels.rewardElementHCurve, total)));
            if (FormulaCollected(*data, 11)) floors.push_back(Bundle(&Reward::o, FloorOf(levels.rewardElementOCurve, total)));
            resp->rewards[1].rewards = save->rewards;
            // Paid at most once while hasGotTodayReward stays set. The score is the index into the
            // daily table: with ten entries, a score of 12 takes index 9.
            if (mode == 2 && !data->simulate.hasGotTodayReward && threshold < total && setting->simulateBattleSetting) {
                const auto& daily = setting->simulateBattleSetting->dailyRewards;
                if (!daily.empty()) {
                    const int32_t amount =
                        daily[static_cast<size_t>(std::clamp(save->score, 0, static_cast<int32_t>(daily.size()) - 1))];
                    floors.push_back(Bundle(&Reward::ai, amount));
                    dailyAi = amount;
                }
                data->simulate.hasGotTodayReward = true;
            }
            // Runs after the lines are filled, so the total shown and the goods handed out come
            // from the same bundles.
            for (Resp::Reward& line : resp->rewards)
                for (const Reward& bundle : line.rewards) {
                    CountInto(line, resp->total, bundle);
                    DistributeOutput(bundle, -1, data->noads ? 1 : 0, false, "FinishGame");
                }
            // An equal score is no new best: newBest then stays -1 and no card is shown after the
            // checkpoint.
            if (mode == 2 && threshold < total && save->score > data->simulate.bestScore)
                data->simulate.bestScore = newBest = save->score;
            const auto id = std::to_string(playerId);
            if (mode == 2 && threshold < total) analytics.push_back({"CLEAR_GAME_2", {{"id", id}, {"score", std::to_string(save->score)}}});
            if (mode == 1 && total >= 16) analytics.push_back({"CLEAR_GAME", {{"id", id}, {"rank", std::to_string(save->curRank)}}});
            if (mode == 1 && total > 16) analytics.push_back({"CLEAR_GAME_FINIAL", {{"id", id}}});
            // Emptying the slot is what makes a repeated settlement fail the check at the start of
            // this step.
            slot.saves.clear();
            slot.claim = false;
        },
        "the run is kept: its settlement is tried again when the run ends next");
    if (!settled) {
        // The result screen goes on; the run stays in its slot for the retry.
        if (callback) callback(std::make_shared<FinishGameResp>());
        return;
    }
    // Cards and analytics only for a settlement that is in the file.
    if (dailyAi > 0 && presenter_)
        presenter_->ShowElement(static_cast<int32_t>(LabFilterType::AI), dailyAi, Localized("100509"));
    if (newBest >= 0 && presenter_) presenter_->ShowBestScore("100259", "100510", newBest);
    for (const TEventData& event : analytics) SendTEventLater(event.name, event.data);
    if (callback) callback(resp);
}

// Books the cost of a revive and tells the callback whether an advertisement has to be shown. With
// noads nothing is charged; otherwise ad marks the run's advertisement as used, and without ad
// medals are taken. The callback runs only once the booking is saved.
void DataManager::ReviveGame(int32_t mode, bool ad, const std::function<void(bool)>& callback,
                             const std::function<void()>& onFailed) {
    bool showAd = false;
    // Nothing is copied back here, so once a file exists the account is taken from it. Run
    // progress that must survive has to be saved before this call, as BackupGameSave does.
    const bool paid = RunCheckpoint({}, [&] {
        auto& saves = RunSlot(mode).saves;
        const std::shared_ptr<GameData::Save> stored = saves.empty() ? nullptr : saves.back();
        if (stored && !data->noads) {
            if (ad) {
                // The mark sits on the stored run and is saved with it; while it is set, another
                // advertisement revive is refused.
                if (stored->showAd) throw std::runtime_error(Localized("100053"));
                stored->showAd = true;
                showAd = true;
            } else {
                const auto& curve = GameSetting::instance()->GetLevelSetting(mode).reviveMedalCurve;
                DecMedal(FloorOf(curve, stored->totalFloor));
            }
        }
        RecordTaskData("ReviveTimesCount", 1, RecordMergeType::COUNT, 0, true);
    });
    if (!paid) {
        if (onFailed) onFailed();
        return;
    }
    if (callback) callback(showAd);
}

// When a file exists, only config is carried over from memory and other unsaved changes are
// dropped. Without a stored run nothing is claimed, yet the account is still saved and the
// callback runs.
void DataManager::ClaimGameSave(int32_t mode, bool force, const std::function<void()>& callback) {
    const bool written = RunCheckpoint(
        [this](const UserData& kept) {
            data->config = kept.config;
            RegistDailyTasks();
        },
        [&] {
            GameData& slot = RunSlot(mode);
            const std::shared_ptr<GameData::Save> stored = slot.saves.empty() ? nullptr : slot.saves.back();
            if (!stored) return;
            // A claim uses up one of saveTimes: with 1 left it passes and leaves 0, and the next
            // claim then needs force.
            if (!force && stored->saveTimes < 1) throw std::runtime_error(Localized("100054"));
            stored->saveTimes -= 1;
            slot.claim = true;
        });
    if (written && callback) callback();
}

// Drops the run without settling it, so it pays no rewards and adds no task records.
void DataManager::ClearGameSave(int32_t mode, const std::function<void()>& callback) {
    Try(
        [this, mode] {
            GameData& slot = RunSlot(mode);
            slot.saves.clear();
            slot.claim = false;
        },
        callback);
}

// Reseeds the stored run of mode 1, sets its skill values and starts it in the follow-up.
// StartGame finds the run in the slot and returns it instead of building a new one, as long as the
// settings still hold its leader.
void DataManager::RestoreToGameSaveAndClaimSkill(int32_t, int32_t skillRooms, bool skillConsume,
                                                 const std::function<void(std::shared_ptr<GameData::Save>)>& callback) {
    Try(
        [this, skillRooms, skillConsume] {
            auto& saves = data->game.saves;
            if (saves.empty() || !saves.back()) throw std::runtime_error("no game save");
            const std::shared_ptr<GameData::Save> stored = saves.back();
            if (stored->mode != 1) throw std::runtime_error("invalid game save");
            stored->seed = engine::Random::Range(0, 2147483647);
            stored->skill.rooms = skillRooms;
            stored->skill.consume = skillConsume;
            data->game.claim = true;
        },
        [this, callback] { StartGame(StartGameReq(1), callback); });
}

// Returns a copy, empty for an unknown name, so a caller must test for that before taking the
// front value, as FinishGame does.
std::vector<int32_t> DataManager::GetRecordData(const std::string& name) const {
    const auto it = data->task.records.find(name);
    return it == data->task.records.end() ? std::vector<int32_t>{} : it->second.record;
}

} // namespace game
