/*
 * Appends one problem for each gap in the task data, in two passes. The first finds the daily task
 * tiers among the loaded assets and runs even without a setting; the second walks the ability map
 * and needs one. Only problems is changed, and entries already in it stay.
 */
#include "game/settings/CheckAccountRules.h"

#include <string>

#include "game/settings/AbilitySetting.h"
#include "game/settings/DataManagerSetting.h"
#include "game/settings/GameSetting.h"

namespace game {

void CheckAccountRules(const std::vector<std::shared_ptr<engine::Asset>>& checked, const GameSetting* setting,
                       std::vector<engine::DataError>& problems) {
    const std::string file = std::string(DataManagerSetting::kResourcePath) + ".json";
    const DataManagerSetting* manager = nullptr;
    // Assets of other types cast to null and are passed over; if several match, the last one is
    // the one checked.
    for (const auto& asset : checked)
        if (const auto* found = dynamic_cast<const DataManagerSetting*>(asset.get())) manager = found;
    if (!manager) {
        problems.emplace_back(file, "", "missing: the daily tasks have no tiers to draw from");
    } else {
        const DailyTaskSetting& daily = manager->dailyTaskSetting;
        const std::pair<const char*, const std::vector<std::shared_ptr<TaskSystemTypes::Task>>*> tiers[] = {
            {"easyTasks", &daily.easyTasks}, {"normalTasks", &daily.normalTasks}, {"hardTasks", &daily.hardTasks}};
        for (const auto& [name, tier] : tiers) {
            const std::string path = std::string("dailyTaskSetting.") + name;
            // An empty tier gives this one problem and no entry problems, as the loop below then
            // has nothing to visit.
            if (tier->empty()) problems.emplace_back(file, path, "the tier is empty: no daily task can be drawn");
            for (size_t i = 0; i < tier->size(); ++i)
                if (!(*tier)[i]) problems.emplace_back(file, path + "[" + std::to_string(i) + "]", "no task");
        }
    }
    if (!setting) return;
    for (size_t i = 0; i < setting->abilityMap.size(); ++i) {
        const auto& ability = setting->abilityMap[i];
        // An ability without an unlock task is skipped, and of several tasks only the first is
        // looked at, hence the fixed unlockTask[0] in the path.
        if (!ability || ability->unlockTask.empty()) continue;
        const auto& unlock = ability->unlockTask.front();
        const std::string where = "Settings/GameSetting.json";
        const std::string path = "abilityMap[" + std::to_string(i) + "].unlockTask[0]";
        if (!unlock) {
            problems.emplace_back(where, path, "no task");
            continue;
        }
        // None unlocks the ability that holds the task.
        if (unlock->ability.get() && setting->GetAbilityIndex(unlock->ability.get()) < 0)
            problems.emplace_back(where, path + ".ability", "the ability it unlocks is not in abilityMap");
    }
}

} // namespace game
