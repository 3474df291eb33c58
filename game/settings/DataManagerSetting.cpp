/*
 * Registers the data manager's settings class as an engine asset.
 */
#include "game/settings/DataManagerSetting.h"

ENGINE_REGISTER_ASSET(game::DataManagerSetting)
