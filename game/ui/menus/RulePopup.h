#pragma once
#include <string>

#include "game/settings/SettingRefs.h"

namespace game {

class PopupUI;

// A fresh copy of a screen's rule popup, shown; none (logged with the
// screen's name) when the template is missing or is no popup.
PopupUI* ShowRulePopup(const TemplateRef& popup, const std::string& screen);

} // namespace game
