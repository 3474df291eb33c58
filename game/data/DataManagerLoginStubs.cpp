// Empty until their owners' services land; the owners replace them.
#include "game/data/DataManager.h"

namespace game {

void DataManager::StartPurchaseService() {}
void DataManager::StartAdService() {}
void DataManager::GenTodayFactors() {}

} // namespace game
