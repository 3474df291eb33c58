// Least form of the rewarded advertisement the sign-in and the wheel wait on.
#include "game/data/DataManager.h"

namespace game {

engine::Routine DataManager::PlayingAds(AdManagerTypes::AdRequestTypes::Type type) {
    adsPlayed.push_back(type);
    co_return;
}

} // namespace game
