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
        enum class Type : int32_t {
            RewardedVideoGameOver = 0,
            RewardedVideoItemShop = 1,
            RewardedVideoSevenDaySignIn = 2,
            RewardedVideoInGameBuff = 3,
            RewardedVideoInGameProtect = 4,
            RewardedVideoTurntableGame = 5,
            RewardedVideoOnlineRandomReward = 6,
        };
    };
};

template <>
struct EnumTraits<AdManagerTypes::AdRequestTypes::Type>
    : EnumTraitsBase<AdManagerTypes::AdRequestTypes::Type, EnumKind::Plain> {
    using E = AdManagerTypes::AdRequestTypes::Type;
    static constexpr std::array<EnumEntry<E>, 7> entries{{
        {E::RewardedVideoGameOver, "RewardedVideoGameOver"},
        {E::RewardedVideoItemShop, "RewardedVideoItemShop"},
        {E::RewardedVideoSevenDaySignIn, "RewardedVideoSevenDaySignIn"},
        {E::RewardedVideoInGameBuff, "RewardedVideoInGameBuff"},
        {E::RewardedVideoInGameProtect, "RewardedVideoInGameProtect"},
        {E::RewardedVideoTurntableGame, "RewardedVideoTurntableGame"},
        {E::RewardedVideoOnlineRandomReward, "RewardedVideoOnlineRandomReward"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
