#include "game/services/MyAnalyticsManager.h"

#include "engine/core/ComponentRegistry.h"
#include "game/settings/GameSetting.h"

namespace game {

void MyAnalyticsManager::Init() {
    const auto setting = GameSetting::instance();
    dimension1_ = setting ? setting->purchaseSetting.channel : std::string{};
    initialised_ = true;
}

void MyAnalyticsManager::OnEvent(const std::string& name) { OnEvent(name, {}); }

void MyAnalyticsManager::OnEvent(const std::string& name, const Fields& fields) {
    sent_.push_back(Event{name, fields});
}

ENGINE_REGISTER_COMPONENT(MyAnalyticsManager)

} // namespace game
