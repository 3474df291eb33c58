#include "game/ui/menus/RewardIconRule.h"

#include <utility>

#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"

namespace game {

RewardIconRule RewardIconRule::Of(const GameDataTypes::SaveTypes::Reward& reward) {
    RewardIconRule rule;
    if (!reward.mon.empty()) {
        rule.monster = true;
        if (const MonsterFacts* species = MonsterBook::Of(reward.mon.front().id)) rule.icon = species->icon.shared();
        return rule;
    }
    using Filter = ConfigDataTypes::LabFilterType;
    const std::pair<const std::vector<GameDataTypes::SaveTypes::Reward::Resource>*, Filter> kinds[] = {
        {&reward.medal, Filter::Medal}, {&reward.gene, Filter::Gene}, {&reward.h, Filter::H},
        {&reward.o, Filter::O},         {&reward.ai, Filter::AI},
    };
    for (const auto& [list, type] : kinds) {
        if (list->empty()) continue;
        rule.count = list->front().count;
        rule.icon = DataManager::ElementOfType(type).icon.shared();
        return rule;
    }
    return rule;
}

} // namespace game
