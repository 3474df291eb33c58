/*
 * Registers the terrain catalogue as an asset, checks the weight and template of entries once they
 * are read, and finds a kind by scanning the list in order.
 */
#include "game/settings/VoxelSetting.h"

#include "game/settings/SettingBounds.h"

ENGINE_REGISTER_ASSET(game::VoxelSetting)

namespace game {

void VoxelSetting::VoxelData::Item::OnAfterRead(engine::JsonReader& reader) {
    SettingBounds::kWeight.Check(reader, "probability", probability);
    if (!template_) reader.Report("template: missing required reference");
}

const VoxelSetting::VoxelData* VoxelSetting::Find(VoxelType type) const {
    for (const VoxelData& data : voxels)
        if (data.type == type) return &data;
    return nullptr;
}

} // namespace game
