#include <algorithm>

#include "engine/core/Log.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/LotterySetting.h"

namespace game {

namespace {

// The setting may be drawn: it exists, is current, shares a pool bit and is not excluded.
// The save pools and the player's held abilities join with the run save.
bool ValidateAbility(const Settings::AbilitySetting* setting, int32_t dropPool,
                     const std::vector<AssetRef<Settings::AbilitySetting>>* excluded) {
    if (!setting || setting->leagcy) return false;
    if ((static_cast<int32_t>(setting->pool) & dropPool) == 0) return false;
    return !excluded || std::none_of(excluded->begin(), excluded->end(),
                                     [setting](const AssetRef<Settings::AbilitySetting>& a) { return a.get() == setting; });
}

} // namespace

AbilityTypes::Info MonsterGenerator::GenerateAbility(const std::shared_ptr<AbilityLotterySetting>& lottery,
                                                     int32_t dropPool,
                                                     std::vector<AssetRef<Settings::AbilitySetting>>* excluded,
                                                     const std::string* selectName, bool ignoreSavePool, int32_t nested) {
    AbilityTypes::Info result;
    if (nested >= MaxNestedTimes) {
        engine::Log::Error("generate error: nested time exceeded!");
        return result;
    }
    if (!lottery || lottery->selects.empty()) return result;
    int select = -1;
    std::vector<int32_t> weights;
    for (size_t i = 0; i < lottery->selects.size(); ++i) {
        if (selectName && *selectName == lottery->selects[i].name) {
            select = static_cast<int>(i);
            break;
        }
        weights.push_back(lottery->selects[i].probability);
    }
    if (select < 0) select = RandomSelect(lottery->selectType, weights);
    if (select < 0) return result;
    const AbilityLotterySetting::Select& sel = lottery->selects[static_cast<size_t>(select)];
    std::vector<int32_t> itemWeights;
    for (const AbilityLotterySetting::Select::Item& item : sel.pool) {
        if (!item.lottery && !ValidateAbility(item.setting.get(), dropPool, excluded)) {
            itemWeights.push_back(0);
            continue;
        }
        int32_t w = item.probability;
        if (const Settings::AbilitySetting* s = item.setting.get()) {
            const int32_t pools = ((static_cast<int32_t>(s->pool) & 1) ? 1 : 0) + ((static_cast<int32_t>(s->pool) & 2) ? 1 : 0);
            w = pools == 0 ? 0 : w / pools;
        }
        itemWeights.push_back(w);
    }
    const int drawn = RandomSelect(sel.skillSelectType, itemWeights);
    if (drawn < 0) return result;
    const AbilityLotterySetting::Select::Item& item = sel.pool[static_cast<size_t>(drawn)];
    if (item.lottery)
        return GenerateAbility(item.lottery.shared(), dropPool, excluded, nullptr, ignoreSavePool || item.ignoreSavePool,
                               nested + 1);
    result.ability = item.setting;
    if (excluded) excluded->push_back(item.setting);
    return result;
}

} // namespace game
