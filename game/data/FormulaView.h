#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "game/settings/GameSettingShop.h"

namespace game {

// One lab formula as the shop draws it (DataManager::Formula): built fresh
// on every request from the settings entry and the player's record; nothing
// of it is stored. The params point into the settings, which never change
// while the game runs.
struct FormulaView {
    using Setting = GameSettingShopTypes::PurchaseSetting::Formula;
    using Param = Setting::Param;
    using Period = Setting::Promotion::Period;

    int32_t idx = 0;  // the formula, or the ability for the two unlock entries
    int32_t times = 0;
    int32_t maxTimes = 0;
    int64_t promotionPendingTime = 0;
    int64_t restrictionFinishTime = 0;
    bool pin = false;
    bool linkToFixMedalHeart = false;
    bool linkToFixGeneHeart = false;
    bool linkToUnlockMedalAbility = false;
    bool linkToUnlockGeneAbility = false;
    std::shared_ptr<const Param> input;  // none: the input is a watched advertisement
    std::shared_ptr<const Param> output;
    std::shared_ptr<const Param> discount;
    std::optional<Period> promotionPeriod;
    std::optional<Period> pendingPromotionPerid;
    Setting setting;
};

} // namespace game
