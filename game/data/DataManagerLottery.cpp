// The start of an egg lottery and the hatchery pools it draws from.
#include <algorithm>
#include <stdexcept>

#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/settings/GameSetting.h"

namespace game {

int32_t DataManager::GetHatcheryPool(const std::vector<std::shared_ptr<EggPool>>* pools, int32_t rarity,
                                     std::vector<int32_t>& weights) {
    const auto setting = GameSetting::instance();
    weights.clear();
    if (!setting) return 0;
    const EggPool* pool = nullptr;
    if (pools && rarity >= 0 && rarity < static_cast<int32_t>(pools->size())) pool = (*pools)[static_cast<std::size_t>(rarity)].get();
    // One redirection to another egg's pool list, not followed further.
    if (pool && pool->inheritEggIdx > 0) {
        const auto& eggs = setting->eggSetting.eggSettings;
        const auto inherit = static_cast<std::size_t>(pool->inheritEggIdx);
        const auto* other = inherit < eggs.size() && eggs[inherit] ? &eggs[inherit]->pools : nullptr;
        pool = other && rarity < static_cast<int32_t>(other->size()) ? (*other)[static_cast<std::size_t>(rarity)].get()
                                                                     : nullptr;
    }
    int64_t total = 0;
    for (int32_t id = 1; id <= static_cast<int32_t>(setting->monsterMap.size()); ++id) {
        const MonsterFacts* species = MonsterBook::Of(id);
        int32_t weight = 0;
        if (species && species->available) {
            if (!pool || pool->mons.empty()) {
                weight = static_cast<int32_t>(species->rarity) == rarity ? species->hatcheryPoolWeight : 0;
            } else {
                const auto found = std::find_if(pool->mons.begin(), pool->mons.end(),
                                                [id](const auto& mon) { return mon && mon->idx == id; });
                weight = found != pool->mons.end() ? (*found)->weight : 0;
            }
        }
        weights.push_back(weight);
        total += weight;
    }
    return ClampedSum(total, 0);
}

void DataManager::NewLottery(int32_t index, int32_t formulaResetOnStageMax) {
    const auto setting = GameSetting::instance();
    // An egg the settings do not hold would start a lottery with nothing to draw.
    if (!setting || index < 0 || index >= static_cast<int32_t>(setting->eggSetting.eggSettings.size()) ||
        !setting->eggSetting.eggSettings[static_cast<std::size_t>(index)])
        throw std::runtime_error("invalid egg index");
    const auto& eggs = setting->eggSetting.eggSettings;
    const auto& egg = *eggs[static_cast<std::size_t>(index)];
    LotteryData::Lottery lottery;
    lottery.eggidx = index;
    lottery.group = egg.group;
    for (int32_t r = 0; r < static_cast<int32_t>(egg.pointRange.size()); ++r) {
        std::vector<int32_t> weights;
        const int32_t total = GetHatcheryPool(&egg.pools, r, weights);
        lottery.pools.push_back(std::move(weights));
        lottery.weights.push_back(total);
    }
    if (!lottery.group.empty()) {
        const std::vector<int32_t> record = GetRecordData(lottery.group);
        for (std::size_t i = 0; i < 4; ++i) lottery.times.push_back(i < record.size() ? record[i] : 0);
    }
    if (formulaResetOnStageMax >= 0) lottery.formulasResetOnStageMax.push_back(formulaResetOnStageMax);
    lottery.stages.emplace_back();
    data->lottery.lotterys.push_back(std::move(lottery));
    onNewLottery.Invoke();
    RecordTaskData("HatchCount", 1, RecordMergeType::COUNT, 0, true);
    if (!egg.group.empty()) RecordTaskData(egg.group, 1, RecordMergeType::COUNT, 0, true);
}

} // namespace game
