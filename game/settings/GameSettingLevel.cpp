/*
 * Reports missing references in level records through the reader, leaving the records themselves
 * unchanged.
 */
#include "game/settings/GameSettingLevel.h"

#include <string>

#include "game/settings/FloorSetting.h"

namespace game {

// An empty floor stays in the list, so the positions of the other floors do not shift.
void GameSettingLevelTypes::Level::Rank::OnAfterRead(engine::JsonReader& reader) {
    for (std::size_t i = 0; i < floors.size(); ++i)
        if (!floors[i]) reader.Report("floors[" + std::to_string(i) + "]: missing required reference");
}

void GameSettingLevelTypes::LevelSelect::Select::OnAfterRead(engine::JsonReader& reader) {
    if (!level) reader.Report("level: missing required record");
}

} // namespace game
