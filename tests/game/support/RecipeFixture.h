/*
 * Builds monster recipes and lotteries in memory, so tests need no lottery asset. Recipe returns a
 * plain value whose fields a test may still change, for example to add a death skill, before
 * LotteryOf wraps it.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/Template.h"
#include "game/actors/MonsterController.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"

namespace game::testing {

// A recipe of one sample species at the sample curves, no coins, no skill.
inline MonsterLotterySetting::Select Recipe(const std::string& name, int speciesId,
                                            MonsterController::Stand stand = MonsterController::Stand::Harm,
                                            MonsterController::Type type = MonsterController::Type::Wild) {
    MonsterLotterySetting::Select s;
    s.name = name;
    s.probability = 100;
    s.minFloor = 1;
    s.attackPrepareTime = -1.0f;
    s.attackIdleTime = -1.0f;
    s.coinDropProb = -1;
    s.stand = stand;
    s.type = type;
    MonsterLotterySetting::MonSelect::Mon mon;
    mon.probability = 100;
    // Reads the current settings, so they must be loaded before a recipe is made. As the only
    // entry, at probability 100, this species is the one picked.
    mon.template_ = AssetRef<engine::Template>(GameSetting::instance()->GetMonsterTemplate(speciesId));
    s.monSelect.items.push_back(mon);
    return s;
}

inline std::shared_ptr<MonsterLotterySetting> LotteryOf(std::vector<MonsterLotterySetting::Select> selects) {
    auto lottery = std::make_shared<MonsterLotterySetting>();
    lottery->selects = std::move(selects);
    return lottery;
}

} // namespace game::testing
