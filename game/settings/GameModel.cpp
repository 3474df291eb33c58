/*
 * Reports a simulated-battle level list that does not end in an entry with a negative score.
 */
#include "game/settings/GameModel.h"

#include <string>

namespace game {

void SimulateBattleConfig::OnAfterRead(engine::JsonReader& reader) {
    if (levels.empty()) return;
    // An empty list has already passed, so back() is valid; a null last entry is reported too.
    const auto& top = levels.back();
    if (top && top->requireScore < 0) return;
    reader.Report("levels: the list lacks its terminal entry: its last entry, levels[" +
                  std::to_string(levels.size() - 1) + "], has requireScore " +
                  (top ? std::to_string(top->requireScore) : std::string("(no level)")) +
                  ", where a negative score marks the unreachable top level");
}

} // namespace game
