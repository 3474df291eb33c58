/*
 * Checks a run's place and holdings once its members are filled, since it tests the members and
 * not the JSON.
 */
#include "game/data/SaveBounds.h"

#include <utility>

#include "game/data/GameData.h"

namespace game {

void GameData::Save::OnAfterRead(engine::JsonReader& reader) {
    // The names repeat the keys in Save::Fields and have to change with them.
    const std::pair<const char*, int32_t> places[] = {
        {"curRank", curRank}, {"curLevel", curLevel}, {"curFloor", curFloor}, {"totalFloor", totalFloor}};
    for (const auto& [name, value] : places) SaveBounds::kRunPlace.Check(reader, name, value);
    const std::pair<const char*, int32_t> holdings[] = {{"coin", coin}, {"bomb", bomb}, {"medal", medal}};
    for (const auto& [name, value] : holdings) SaveBounds::kRunHolding.Check(reader, name, value);
}

} // namespace game
