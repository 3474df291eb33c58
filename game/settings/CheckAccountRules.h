#pragma once
#include <memory>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/Json.h"

namespace game {

class GameSetting;

// The settings the account's task rules would break on at login: the daily
// task tiers (none authored, an empty tier, an empty entry) and ability
// unlock tasks that name an ability outside the ability map.
void CheckAccountRules(const std::vector<std::shared_ptr<engine::Asset>>& checked, const GameSetting* setting,
                       std::vector<engine::DataError>& problems);

} // namespace game
