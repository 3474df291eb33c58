/*
 * Registers the room layout asset and reports on the reader a layout read without its map.
 */
#include "game/settings/RoomSetting.h"

#include "game/settings/LotterySetting.h"
#include "game/settings/SkillSetting.h"

ENGINE_REGISTER_ASSET(game::RoomSetting)

namespace game {

void RoomSetting::OnAfterRead(engine::JsonReader& reader) {
    if (!bin) reader.Report("bin: missing required reference");
}

} // namespace game
