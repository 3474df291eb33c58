#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of AdManager, which derives from this (and
// AdManager::AdRequest from AdRequestTypes).
struct AdManagerTypes {
    struct AdRequestTypes {
        // The kind of a rewarded-video request.
        ENGINE_ENUM(Type, int32_t, Names,
            RewardedVideoGameOver = 0,
            RewardedVideoItemShop = 1,
            RewardedVideoSevenDaySignIn = 2,
            RewardedVideoInGameBuff = 3,
            RewardedVideoInGameProtect = 4,
            RewardedVideoTurntableGame = 5,
            RewardedVideoOnlineRandomReward = 6,
        );
    };
};

} // namespace game
