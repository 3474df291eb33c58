/*
 * Joins terrain themes and checks a floor's values after it is read. The check only reports to the
 * reader and changes no field, so one pass can list several problems of a floor.
 */
#include "game/settings/FloorSetting.h"

#include <string>

#include "game/settings/LotterySetting.h"
#include "game/settings/SettingBounds.h"

ENGINE_REGISTER_ASSET(game::FloorSetting)

namespace game {

FloorSetting::Theme& FloorSetting::Theme::Merge(const Theme* other) {
    if (!other || other->voxel.empty()) return *this;
    // Entries are shared, not cloned: merging 3 entries into 2 gives a list of 5 pointers, the own
    // ones first.
    std::vector<std::shared_ptr<Voxel>> merged;
    merged.reserve(voxel.size() + other->voxel.size());
    merged.insert(merged.end(), voxel.begin(), voxel.end());
    merged.insert(merged.end(), other->voxel.begin(), other->voxel.end());
    voxel = std::move(merged);
    return *this;
}

void FloorSetting::OnAfterRead(engine::JsonReader& reader) {
    // Pairs each list with its key in Fields, so a report names the list as the data spells it.
    const std::pair<const char*, const std::vector<int32_t>*> counts[] = {
        {"pathRoomCount", &pathRoomCount},           {"branchRoomCount", &branchRoomCount},
        {"growRoomCount", &growRoomCount},           {"luckRoomCount", &luckRoomCount},
        {"skillRoomCount", &skillRoomCount},         {"shopRoomCount", &shopRoomCount},
        {"challengeRoomCount", &challengeRoomCount}, {"hiddenRoomCount", &hiddenRoomCount},
        {"pollutedRoomCount", &pollutedRoomCount},
    };
    for (const auto& [name, list] : counts)
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i] < 0)
                reader.Report(std::string(name) + "[" + std::to_string(i) + "]: negative room count " +
                              std::to_string((*list)[i]));
    if (!room) reader.Report("room: missing required reference");
    SettingBounds::kPerMille.Check(reader, "extraBranchRoomDoorProbability", extraBranchRoomDoorProbability);
    // The theme and its entries can be null, so both are tested before a probability is read.
    if (theme)
        for (std::size_t i = 0; i < theme->voxel.size(); ++i)
            if (theme->voxel[i])
                SettingBounds::kWeight.Check(reader, "theme.voxel[" + std::to_string(i) + "].probability",
                                             theme->voxel[i]->probability);
}

} // namespace game
