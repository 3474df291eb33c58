/*
 * Reduces a reward bundle to a single icon and count. The first kind found ends the search, so
 * anything else in the bundle is left out of the result.
 */
#include "game/ui/menus/RewardIconRule.h"

#include <utility>

#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/settings/GameSetting.h"

namespace game {

RewardIconRule RewardIconRule::Of(const GameDataTypes::SaveTypes::Reward& reward) {
    RewardIconRule rule;
    if (!reward.mon.empty()) {
        // Set even when the species is unknown: the icon is then null, and count stays 0 for a
        // monster.
        rule.monster = true;
        if (const MonsterFacts* species = MonsterBook::Of(reward.mon.front().id)) rule.icon = species->icon.shared();
        return rule;
    }
    using Filter = ConfigDataTypes::LabFilterType;
    // The order of this array is the precedence between resources.
    const std::pair<const std::vector<GameDataTypes::SaveTypes::Reward::Resource>*, Filter> kinds[] = {
        {&reward.medal, Filter::Medal}, {&reward.gene, Filter::Gene}, {&reward.h, Filter::H},
        {&reward.o, Filter::O},         {&reward.ai, Filter::AI},
    };
    for (const auto& [list, type] : kinds) {
        if (list->empty()) continue;
        // Only the first entry counts: medals of 5 and 3 give 5, not 8.
        rule.count = list->front().count;
        rule.icon = DataManager::ElementOfType(type).icon.shared();
        // Medals and genes may have no element entry: their own icons stand in.
        if (!rule.icon)
            if (const auto setting = GameSetting::instance())
                rule.icon = type == Filter::Medal  ? setting->specialIcons.medal.shared()
                            : type == Filter::Gene ? setting->specialIcons.gene.shared()
                                                   : nullptr;
        return rule;
    }
    return rule;
}

} // namespace game
