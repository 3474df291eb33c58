// The player's settings, each changed by one queued work. A value the
// screens could not have sent is refused inside the work, so it fails as a
// rule does and nothing is stored.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {
constexpr int32_t kFilterModes = 3;           // by kind, plain, by heart
constexpr int32_t kLabFilterBits = 255;       // All | Medal | Gene | AI | H | O | AD | IAP
constexpr int32_t kLabSortTypes = 3;          // Default, Discount, Restriction

// The upper bound is exclusive while the message names the inclusive range: a lab sort of 3
// against 3 throws "lab sort 3 is outside 0 to 2".
void Within(const char* what, int32_t value, int32_t below) {
    if (value < 0 || value >= below)
        throw std::out_of_range(std::string(what) + " " + std::to_string(value) + " is outside 0 to " +
                                std::to_string(below - 1));
}

// A colour filter: 0 (none) or an index into the settings' monster colours.
std::function<void(ConfigData&)> ColourFilter(const char* what, int32_t ConfigData::*field, int32_t color) {
    // The lambda runs later, inside the queued work, and keeps just the pointer to the name, so
    // callers must pass a string that outlives the work, as the literals below do. The colours are
    // counted when the work runs, not when it is queued.
    return [what, field, color](ConfigData& config) {
        const auto setting = GameSetting::instance();
        const int32_t colours = setting ? static_cast<int32_t>(setting->monColors.size()) : 0;
        // With no settings or no colours the bound is still 1, so 0 (no filter) stays allowed and
        // any other index throws.
        Within(what, color, std::max(colours, 1));
        config.*field = color;
    };
}
} // namespace

// The one way the setters below reach the stored config. A change that checks its value must do so
// before assigning, so that a throw leaves the field untouched.
void DataManager::SetConfig(std::function<void(ConfigData&)> change, std::function<void()> callback) {
    Try([this, change = std::move(change)] { change(data->config); }, std::move(callback));
}

void DataManager::SetFilterColorA(int32_t color, std::function<void()> callback) {
    SetConfig(ColourFilter("colour filter A", &ConfigData::filterColorA, color), std::move(callback));
}

void DataManager::SetFilterColorB(int32_t color, std::function<void()> callback) {
    SetConfig(ColourFilter("colour filter B", &ConfigData::filterColorB, color), std::move(callback));
}

// Both filters go back to 0 in one work, so no state with just one of them reset is stored. Needs
// no range check, since 0 is valid even without colours.
void DataManager::ResetFilterColor(std::function<void()> callback) {
    SetConfig([](ConfigData& config) { config.filterColorA = config.filterColorB = 0; }, std::move(callback));
}

void DataManager::SetFilterType(int32_t type, std::function<void()> callback) {
    SetConfig(
        [type](ConfigData& config) {
            Within("monster list mode", type, kFilterModes);
            config.filterType = type;
        },
        std::move(callback));
}

void DataManager::SetLabFilterType(int32_t type, std::function<void()> callback) {
    SetConfig(
        [type](ConfigData& config) {
            // The mask may be any combination of the bits, including 0 for none. Within excludes
            // its bound, hence the + 1: 255 passes and 256 throws.
            Within("lab filter", type, kLabFilterBits + 1);
            config.labFilterTypeMaskBit = type;
        },
        std::move(callback));
}

void DataManager::SetLabSortType(ConfigDataTypes::LabSortType type, std::function<void()> callback) {
    SetConfig(
        [type](ConfigData& config) {
            // An enum variable can hold a number outside its named values, for instance after a
            // cast, so the number itself is checked.
            Within("lab sort", static_cast<int32_t>(type), kLabSortTypes);
            config.labSortType = type;
        },
        std::move(callback));
}

void DataManager::SetFixMovementJoystick(bool flag, std::function<void()> callback) {
    SetConfig([flag](ConfigData& config) { config.fixMovementJoystick = flag; }, std::move(callback));
}

void DataManager::SetIndependentInteractiveButton(bool flag, std::function<void()> callback) {
    SetConfig([flag](ConfigData& config) { config.independentInteractiveButton = flag; }, std::move(callback));
}

void DataManager::SetMusicOn(bool value, std::function<void()> callback) {
    SetConfig([value](ConfigData& config) { config.music = value; }, std::move(callback));
}

void DataManager::SetSoundOn(bool value, std::function<void()> callback) {
    SetConfig([value](ConfigData& config) { config.sound = value; }, std::move(callback));
}

void DataManager::FlipHardMode(std::function<void()> callback) { Try({}, std::move(callback)); }

} // namespace game
