#pragma once
#include <cstdint>
#include <limits>
#include <string>

namespace engine {
class JsonReader;
}

namespace game {

// The least and the most a size or a count of the settings may be, so that
// what loads is what a run can build: every bound is written once here, and
// the settings it guards check it when they are read (the asset check, which
// reads with the same loaders, refuses what a run would not survive).
struct SettingBound {
    int64_t least = 0;
    int64_t most = std::numeric_limits<int32_t>::max();

    bool Holds(double value) const {
        return value >= static_cast<double>(least) && value <= static_cast<double>(most);
    }
    // Reports "field: value is outside least..most" on the reader when it does not hold.
    void Check(engine::JsonReader& reader, const std::string& field, double value) const;
};

namespace SettingBounds {

// GameSetting: the floor grid and one room, in cells (a run builds rooms of
// roomWidth x roomHeight cells on a floorWidth x floorHeight grid).
inline constexpr SettingBound kFloorCells{1, 64};
inline constexpr SettingBound kRoomCells{1, 128};
// Loaded bullets of an actor (GameSetting.maxBulletCount, startBulletCount)
// and the shots of one attack effect.
inline constexpr SettingBound kBullets{0, 1000};
// A room generator's procedural fill.
inline constexpr SettingBound kNoiseOctaves{0, 16};
// Selections one lottery select makes: each one builds its monsters.
inline constexpr SettingBound kLotteryTimes{0, 100};
// A lottery weight (uniform modes) or per-mille chance (priority modes).
inline constexpr SettingBound kWeight{0, std::numeric_limits<int32_t>::max()};
inline constexpr SettingBound kPerMille{0, 1000};
// A skill effect's chance is a percentage.
inline constexpr SettingBound kPercent{0, 100};

} // namespace SettingBounds

} // namespace game
