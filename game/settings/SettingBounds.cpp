/*
 * Puts a message on the reader when a value falls outside its inclusive bounds; NaN counts as
 * outside.
 */
#include "game/settings/SettingBounds.h"

#include <fmt/format.h>

#include "engine/io/JsonReader.h"

namespace game {

void SettingBound::Check(engine::JsonReader& reader, const std::string& field, double value) const {
    if (!Holds(value)) reader.Report(fmt::format("{}: {} is outside {}..{}", field, value, least, most));
}

} // namespace game
