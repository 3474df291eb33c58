#include "game/data/DataManager.h"

#include "engine/core/ComponentRegistry.h"

namespace game {

void DataManager::SendTEventLater(const std::string& name, const std::map<std::string, std::string>& data) {
    pendingTEvents_.push_back(TEvent{name, data});
}

ENGINE_REGISTER_COMPONENT(DataManager)

} // namespace game
