#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/io/Json.h"

namespace game {

// What the settings check found: every problem of every asset at once, and
// the counts of the content it loaded.
struct AssetCheckReport {
    std::vector<engine::DataError> problems;
    int species = 0;  // GameSetting.monsterMap
    int abilities = 0;  // GameSetting.abilityMap
    int skills = 0;  // GameSetting.skillMap
    int lotteries = 0;  // lottery assets reached from GameSetting
    int levels = 0;  // level records of the level settings
    int floors = 0;  // floor settings reached
    int rooms = 0;  // room settings reached
    int localizationEntries = 0;
    std::size_t files = 0;  // files read
    std::size_t bytes = 0;  // their size

    bool ok() const { return problems.empty(); }
    // One line per problem, then a line of counts.
    std::string Text() const;
};

// Loads "Settings/GameSetting" with everything it reaches, every other JSON
// asset under root (so assets nothing references yet are checked too) and the
// localization table, collecting every problem instead of stopping at the
// first. Uses the resource cache under root for the time of the check and
// restores the previous root afterwards (which empties the cache).
AssetCheckReport CheckAssets(const std::string& root);

} // namespace game
