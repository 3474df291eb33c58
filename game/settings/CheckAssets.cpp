/*
 * Checks a whole asset folder and returns the problems found together with counts for a summary.
 * CheckAssets points the resource root at the folder, loads the game setting and walks its fields
 * for level records, then loads the JSON assets by path and runs the rule checks over both.
 * Problems are gathered in one list instead of ending the check, and AddUnique keeps a message
 * from appearing twice when two passes meet the same fault. The layer names must be read before
 * the first load, and the previous root is put back at the end.
 */
#include "game/settings/CheckAssets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/LayerMask.h"
#include "engine/io/Localization.h"
#include "engine/io/Resources.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/dungeon/RoomLayoutStream.h"
#include "game/settings/CheckAccountRules.h"
#include "game/settings/CheckDailySettings.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MonsterTemplate.h"
#include "game/settings/SettingBounds.h"
#include "game/settings/RoomLayoutCheck.h"

namespace game {

namespace {

// Visits a settings graph through the field declarations and collects every
// asset it reaches, once each.
class AssetCollector {
public:
    // Assets already entered. Two assets that refer to each other would otherwise be visited
    // without end.
    std::unordered_set<const engine::Asset*> seen;
    // Addresses of the levels already listed, as one level record can be reached by several paths.
    std::unordered_set<const void*> levelRecords;
    // The pointers lead into the visited settings, so the list is usable only while those are
    // alive.
    std::vector<const GameSettingLevelTypes::Level*> levels;  // in the order reached

    // Sorts each value by its kind at compile time: containers and pointers are opened, records
    // are walked field by field, and plain values such as numbers match no branch and end the
    // descent.
    template <class T>
    void Visit(T& value) {
        using namespace engine::fields;
        // A vector of bool hands out proxies that cannot bind to a non-const reference, so it is
        // left out; it could hold no asset anyway.
        if constexpr (IsVector<T>::value) {
            if constexpr (!std::is_same_v<T, std::vector<bool>>)
                for (auto& item : value) Visit(item);
        } else if constexpr (IsSharedPtr<T>::value) {
            if (value) Visit(*value);
        } else if constexpr (IsAssetRef<T>::value) {
            auto* asset = value.get();
            // The asset is marked before its fields are visited, so a cycle leading back to it
            // stops here.
            if (!asset || !seen.insert(asset).second) return;
            using A = std::remove_cvref_t<decltype(*value)>;
            // The type declared by the reference decides whether there are fields to walk; an
            // asset whose type declares none is still marked as seen.
            if constexpr (DeclaresFields<A, AssetCollector>) asset->Fields(*this);
        } else if constexpr (DeclaresFields<T, AssetCollector>) {
            if constexpr (std::is_same_v<T, GameSettingLevelTypes::Level>)
                if (levelRecords.insert(&value).second) levels.push_back(&value);
            value.Fields(*this);
        }
    }

    // Called by a record's Fields for each declared field; the field name plays no part in the
    // search.
    template <class T>
    void operator()(std::string_view, T& field) {
        Visit(field);
    }

};

// Counts by dynamic type, so assets of a class derived from T count too.
template <class T>
int CountOf(const std::vector<std::shared_ptr<engine::Asset>>& assets) {
    return static_cast<int>(std::count_if(assets.begin(), assets.end(), [](const std::shared_ptr<engine::Asset>& a) {
        return dynamic_cast<const T*>(a.get()) != nullptr;
    }));
}

// Two problems are the same when their full messages match. Since the list grows during the loop,
// repeats within the new problems are dropped as well.
void AddUnique(std::vector<engine::DataError>& into, std::vector<engine::DataError> from) {
    for (auto& problem : from) {
        const bool known = std::any_of(into.begin(), into.end(), [&](const engine::DataError& e) {
            return std::string_view(e.what()) == problem.what();
        });
        if (!known) into.push_back(std::move(problem));
    }
}

// Walks the files under root in path order. An entry that cannot be read
// (a link in a loop, a folder that cannot be opened) is reported and passed
// over, so one bad entry never ends the check.
template <class Visit>
void WalkFiles(const std::filesystem::path& root, std::vector<engine::DataError>& problems, Visit&& visit) {
    namespace fs = std::filesystem;
    // The error code overloads are used so that a failure is reported as a problem and not thrown.
    // If the root itself cannot be opened, the loop is skipped and no file is visited.
    std::error_code ec;
    auto it = fs::recursive_directory_iterator(root, ec);
    const auto report = [&](const fs::path& at, const std::error_code& why) {
        AddUnique(problems, {engine::DataError(at.lexically_relative(root).generic_string(), "",
                                               "cannot be read: " + why.message())});
    };
    if (ec) report(root, ec);
    std::vector<fs::path> files;
    for (; !ec && it != fs::recursive_directory_iterator();) {
        // Copied before the iterator moves on, since a failed step is reported against this entry.
        const fs::path at = it->path();
        // Kept apart from ec, which the loop condition tests: one unreadable entry must not stop
        // the walk.
        std::error_code entry;
        const bool regular = it->is_regular_file(entry);
        if (entry) report(at, entry);
        else if (regular) files.push_back(at);
        it.increment(ec);
        if (ec) {
            // A folder that cannot be opened: report it and step past it.
            report(at, ec);
            ec.clear();
            it.pop(ec);
        }
    }
    // Directory order is unspecified, so sorting makes the visits, and the order of the problems
    // they lead to, the same on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) visit(file, file.lexically_relative(root).generic_string());
}

// Resource paths of the JSON assets under root, in path order. The project
// settings and the localization table are no resources.
std::vector<std::string> JsonAssetPaths(const std::filesystem::path& root, std::vector<engine::DataError>& problems) {
    std::vector<std::string> paths;
    WalkFiles(root, problems, [&](const std::filesystem::path& file, const std::string& relative) {
        if (file.extension() != ".json") return;
        // The relative path has forward slashes on every platform, so these prefixes match
        // everywhere, but only for folders directly under the root.
        if (relative.starts_with("ProjectSettings/") || relative.starts_with("Localization/")) return;
        paths.push_back(std::filesystem::path(relative).replace_extension().generic_string());
    });
    // Dropping the extension can change the order: a-b.json sorts before a.json, yet a sorts
    // before a-b.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Adds to files without resetting it, so the caller provides the starting count.
std::size_t BytesUnder(const std::filesystem::path& root, std::size_t& files) {
    std::size_t bytes = 0;
    std::vector<engine::DataError> reported;  // the walk for the assets reported them
    WalkFiles(root, reported, [&](const std::filesystem::path& file, const std::string& relative) {
        // README.md is left out at any depth. The localization table and files that are not JSON
        // do count here, unlike in JsonAssetPaths.
        if (relative.starts_with("ProjectSettings/") || file.filename() == "README.md") return;
        std::error_code ec;
        bytes += static_cast<std::size_t>(std::filesystem::file_size(file, ec));
        ++files;
    });
    return bytes;
}

// Stops at the first cell that is not None; a grid with no cells at all gives false.
bool HoldsACell(const RoomGrid<VoxelSetting::VoxelType>& grid) {
    for (int32_t z = 0; z < grid.layers(); ++z)
        for (int32_t y = 0; y < grid.height(); ++y)
            for (int32_t x = 0; x < grid.width(); ++x)
                if (grid.at(x, y, z) != VoxelSetting::VoxelType::None) return true;
    return false;
}

// Every room layout read as a run reads it: the stream, then the text on a
// grid of the settings' room size. An empty layout would build an empty room.
void CheckLayouts(const std::vector<std::shared_ptr<engine::Asset>>& checked, const GameSetting* setting,
                  std::vector<engine::DataError>& problems) {
    // Within the bound even when the settings broke it (that was reported).
    const auto cells = [&](int32_t size) {
        // Without a setting the largest allowed size is used. With one, a size of 0 or -3 becomes
        // 1 and a size above the bound becomes the bound, so the grid's dimensions stay in range.
        const auto most = static_cast<int32_t>(SettingBounds::kRoomCells.most);
        return setting ? std::clamp(size, 1, most) : most;
    };
    const int32_t width = cells(setting ? setting->roomWidth : 0);
    const int32_t height = cells(setting ? setting->roomHeight : 0);
    for (const auto& asset : checked) {
        const auto* room = dynamic_cast<const RoomSetting*>(asset.get());
        // A room that names no layout is passed over without a problem.
        if (!room || !room->bin) continue;
        const std::string file = room->resourcePath() + ".json";
        // The result holds either the text or an error, and the error becomes the reason reported
        // below.
        const RoomLayoutStream::Result read = RoomLayoutStream::Read(room->bin->text());
        std::string why;
        if (!read.text) {
            why = read.error;
        } else {
            // A layout that cannot be parsed throws; catching it here turns it into one problem
            // for this room and lets the next rooms be checked.
            try {
                if (!HoldsACell(RoomGenerator::ReadLayout(*read.text, width, height))) why = "the layout holds no cell";
            } catch (const std::exception& e) {
                why = e.what();
            }
        }
        // An empty reason means the layout was read and holds at least one cell.
        if (!why.empty())
            AddUnique(problems, {engine::DataError(file, "bin", "layout " + room->bin.path() + ": " + why)});
    }
}

// What a species' record says of its sleep.
struct SleepRecord {
    MonsterTypes::StartTypes::Rarity rarity = MonsterTypes::StartTypes::Rarity::White;
    // With the default of 0 a species counts as one that does not sleep, and the check skips it.
    int32_t sleepRecoverTime = 0;

    template <class V>
    void Fields(V& v) {
        v("rarity", rarity);
        v("sleepRecoverTime", sleepRecoverTime);
    }
};

// A species that sleeps recovers up to its rarity's heartMaxTimes: without
// that entry the bed would recover nothing (or the rarity above's limit).
void CheckSleepSettings(const GameSetting& setting, std::vector<engine::DataError>& problems) {
    // Species are numbered from 1 while the map is indexed from 0, so entry 0 is asked for, and
    // reported, as species 1.
    for (std::size_t i = 0; i < setting.monsterMap.size(); ++i) {
        const auto species = setting.GetMonsterTemplate(static_cast<int>(i) + 1);
        SleepRecord record;
        if (!species || !ReadSpeciesStart(*species, record) || record.sleepRecoverTime <= 0) continue;
        // A negative rarity is raised to 0 first; cast directly to an unsigned type it would
        // become a huge index.
        const auto rarity = static_cast<std::size_t>(std::max(static_cast<int32_t>(record.rarity), 0));
        // With 4 entries, rarities 0 to 3 are covered and a sleeping species of rarity 4 is
        // reported.
        if (rarity < setting.monQuaSetting.size()) continue;
        AddUnique(problems, {engine::DataError("Settings/GameSetting.json", "monQuaSetting",
                                               "species " + std::to_string(i + 1) + " (" +
                                                   setting.monsterMap[i].path() + ") sleeps but rarity " +
                                                   std::to_string(rarity) + " has no entry")});
    }
}

// A new run draws ten riddles from the ciphertexts, each pairing types, and
// stacks the run factors it is asked for: settings that would make the start
// of every run fail are reported here (settings without ciphertexts are
// test fixtures; a start from them is refused when the run is built).
void CheckNewRunSettings(const GameSetting& setting, std::vector<engine::DataError>& problems) {
    const std::string file = "Settings/GameSetting.json";
    using Type = GameSetting::CiphertextSetting::Ciphertext::Type;
    const auto& texts = setting.ciphertextSetting.ciphertexts;
    // Nine ciphertexts are reported and ten pass. Null entries count towards this size, but not
    // towards the types below.
    if (!texts.empty() && texts.size() < 10)
        problems.emplace_back(file, "ciphertextSetting.ciphertexts",
                              std::to_string(texts.size()) + " ciphertexts: a new run draws ten riddles");
    // Each type needs at least one ciphertext; a type without any gives its own problem.
    for (const Type type : {Type::Negative, Type::Balanced, Type::Positive})
        if (!texts.empty() && std::none_of(texts.begin(), texts.end(), [type](const auto& c) { return c && c->type == type; }))
            problems.emplace_back(file, "ciphertextSetting.ciphertexts",
                                  "no ciphertext of type " + std::string(EnumTraits<Type>::Name(type)));
    // Without battle settings there are no factors, so any index excluded further down is out of
    // range and reported.
    const auto factorCount = setting.simulateBattleSetting ? setting.simulateBattleSetting->factors.size() : 0;
    for (std::size_t i = 0; i < factorCount; ++i) {
        const auto& factor = setting.simulateBattleSetting->factors[i];
        const std::string where = "simulateBattleSetting.factors[" + std::to_string(i) + "]";
        if (!factor) {
            problems.emplace_back(file, where, "an empty run factor");
            // The checks below read through the factor, so an empty one ends its turn here.
            continue;
        }
        if (factor->stack < 1) problems.emplace_back(file, where + ".stack", "a run factor stacks at least once");
        for (std::size_t k = 0; k < factor->ability.size(); ++k)
            if (!factor->ability[k]) problems.emplace_back(file, where + ".ability[" + std::to_string(k) + "]", "no ability");
    }
    for (std::size_t a = 0; a < setting.abilityMap.size(); ++a) {
        const auto& ability = setting.abilityMap[a];
        if (!ability) continue;
        // A null effect or config yields an empty list, so its loop does nothing. With 3 factors,
        // indexes 0 to 2 are valid and 3 is reported; negative ones are caught before the cast to
        // an unsigned type.
        for (const auto& effect : ability->effects)
            for (const auto& config : effect ? effect->runConfig : decltype(effect->runConfig){})
                for (const int32_t idx : config ? config->excludeRunFactors : std::vector<int32_t>{})
                    if (idx < 0 || static_cast<std::size_t>(idx) >= factorCount)
                        problems.emplace_back(file, "abilityMap[" + std::to_string(a) + "]",
                                              "excludes run factor " + std::to_string(idx) + " of " +
                                                  std::to_string(factorCount));
    }
}

} // namespace

// One line per problem, then the summary line, which is written even when there are no problems.
std::string AssetCheckReport::Text() const {
    std::string text;
    for (const auto& problem : problems) text += std::string(problem.what()) + "\n";
    text +=
        fmt::format("{} problem(s); {} species, {} abilities, {} skills, {} lotteries, {} levels, {} floors, {} rooms, "
                    "{} localization entries; {} files, {} bytes\n",
                    problems.size(), species, abilities, skills, lotteries, levels, floors, rooms, localizationEntries,
                    files, bytes);
    return text;
}

AssetCheckReport CheckAssets(const std::string& root) {
    AssetCheckReport report;
    // The resource root is shared by all loads, so the caller's value is kept here and restored
    // before returning.
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(root);
    // Templates name their layers: read the project's layer names first.
    const std::filesystem::path layers = std::filesystem::path(root) / "ProjectSettings" / "TagManager.json";
    // A missing layer file is passed over without a problem, unlike a missing localization table.
    if (std::filesystem::exists(layers)) engine::LayerMask::LoadFromFile(layers.string());

    std::vector<engine::DataError> problems;
    // The load may give null. The counts and checks that need the setting are then skipped, while
    // the other assets are still read and checked.
    const auto setting = engine::Resources::Load<GameSetting>(GameSetting::kResourcePath, problems);
    if (setting) {
        AssetCollector collector;
        setting->Fields(collector);
        // These three are the lengths of the maps, empty entries included, whereas the level count
        // is of distinct records reached by the collector.
        report.species = static_cast<int>(setting->monsterMap.size());
        report.abilities = static_cast<int>(setting->abilityMap.size());
        report.skills = static_cast<int>(setting->skillMap.size());
        report.levels = static_cast<int>(collector.levelRecords.size());
        for (const GameSettingLevelTypes::Level* level : collector.levels) AddUnique(problems, CheckRoomLayouts(*level));
    }
    AddUnique(report.problems, std::move(problems));

    // Every asset, so one that nothing references yet (a stair room's layout)
    // is checked and counted too; those already read come from the cache.
    std::vector<std::shared_ptr<engine::Asset>> checked;
    for (const std::string& path : JsonAssetPaths(root, report.problems)) {
        std::vector<engine::DataError> more;
        // Loaded through the base class because the path does not tell the type; the counts and
        // checks below find it by casting. A file that fails to load adds its problems but no
        // asset.
        if (auto asset = engine::Resources::Load<engine::Asset>(path, more)) checked.push_back(std::move(asset));
        AddUnique(report.problems, std::move(more));
    }
    // Five separate lottery types are summed into one figure.
    report.lotteries = CountOf<LotterySetting>(checked) + CountOf<AbilityLotterySetting>(checked) +
                       CountOf<SkillLotterySetting>(checked) + CountOf<MonsterLotterySetting>(checked) +
                       CountOf<RoomLotterySetting>(checked);
    report.floors = CountOf<FloorSetting>(checked);
    report.rooms = CountOf<RoomSetting>(checked);
    CheckLayouts(checked, setting.get(), report.problems);
    if (setting) CheckSleepSettings(*setting, report.problems);
    if (setting) CheckNewRunSettings(*setting, report.problems);
    CheckAccountRules(checked, setting.get(), report.problems);
    CheckDailySettings(checked, report.problems);

    const std::filesystem::path table = std::filesystem::path(root) / "Localization" / "Localization.json";
    if (std::filesystem::exists(table)) {
        engine::Localization localization;
        // An unreadable table becomes a problem and leaves the entry count as it was.
        try {
            localization.LoadFile(table.string());
            report.localizationEntries = localization.Count();
        } catch (const engine::DataError& e) {
            AddUnique(report.problems, {e});
        }
    } else {
        report.problems.emplace_back("Localization/Localization.json", "", "localization table not found");
    }

    // Also raises report.files, which is passed by reference.
    report.bytes = BytesUnder(root, report.files);
    engine::Resources::SetRoot(previousRoot);
    return report;
}

} // namespace game
