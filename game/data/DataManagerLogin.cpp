// The login and the start-up order it runs.
#include "game/data/DataManager.h"

namespace game {

void DataManager::OnApplicationPause(bool pause) { onApplicationPause.Invoke(pause); }

} // namespace game
