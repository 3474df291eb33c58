/*
 * Registers the five lottery assets and checks their entries once they are read. The checks share
 * one pattern: a probability goes through the common weight bounds, and an entry that names no
 * source at all is reported to the reader under its key.
 */
#include "game/settings/LotterySetting.h"

#include <string>

#include "game/settings/RoomSetting.h"
#include "game/settings/SettingBounds.h"
#include "game/settings/SkillSetting.h"

ENGINE_REGISTER_ASSET(game::LotterySetting)
ENGINE_REGISTER_ASSET(game::AbilityLotterySetting)
ENGINE_REGISTER_ASSET(game::SkillLotterySetting)
ENGINE_REGISTER_ASSET(game::MonsterLotterySetting)
ENGINE_REGISTER_ASSET(game::RoomLotterySetting)

namespace game {

void LotterySetting::Select::OnAfterRead(engine::JsonReader& reader) {
    // A negative count goes to its own message and skips the bounds; zero and above go to the
    // bounds.
    if (times < 0) reader.Report("times: negative count " + std::to_string(times));
    else SettingBounds::kLotteryTimes.Check(reader, "times", times);
}

void LotterySetting::Select::Item::OnAfterRead(engine::JsonReader& reader) {
    SettingBounds::kWeight.Check(reader, "probability", probability);
    if (!monster && !monsters) reader.Report("monster: missing required reference (monster or monsters)");
    // The index goes into the message: counts {3, -1} report "count[1]: negative count -1".
    for (std::size_t i = 0; i < count.size(); ++i)
        if (count[i] < 0) reader.Report("count[" + std::to_string(i) + "]: negative count " + std::to_string(count[i]));
}

void AbilityLotterySetting::Select::Item::OnAfterRead(engine::JsonReader& reader) {
    SettingBounds::kWeight.Check(reader, "probability", probability);
    // _lottery counts as a source as soon as it has one element.
    if (!setting && !lottery && _lottery.empty())
        reader.Report("setting: missing required reference (setting, lottery or _lottery)");
}

void SkillLotterySetting::Select::Item::OnAfterRead(engine::JsonReader& reader) {
    SettingBounds::kWeight.Check(reader, "probability", probability);
    // abilityPool is no source here: an item that sets it but none of these five references is
    // reported.
    if (!setting && !lottery && !ability && !maxHealthConsumeAbility && !maxShiledConsumeAbility)
        reader.Report("setting: missing required reference (setting, lottery or an ability lottery)");
}

void MonsterLotterySetting::MonSelect::Mon::OnAfterRead(engine::JsonReader& reader) {
    SettingBounds::kWeight.Check(reader, "probability", probability);
    if (!template_) reader.Report("template: missing required reference");
}

void RoomLotterySetting::Select::OnAfterRead(engine::JsonReader& reader) {
    SettingBounds::kWeight.Check(reader, "probability", probability);
    if (!room && !lottery) reader.Report("room: missing required reference (room or lottery)");
}

} // namespace game
