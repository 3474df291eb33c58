#pragma once
#include <string>
#include <vector>

#include "engine/core/Application.h"

// The lab shop flown as a player would, over the hub after a run: it opens
// the shop, narrows it to medal recipes with the filter button, buys the
// first one the wallet affords by pointer (confirming when asked) and
// closes the shop. It answers the lines for the report, the wallet before
// and after among them.
std::vector<std::string> PilotShop(engine::Application& app);
