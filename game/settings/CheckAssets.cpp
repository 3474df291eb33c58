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
#include "game/settings/GameSetting.h"
#include "game/settings/RoomLayoutCheck.h"

namespace game {

namespace {

// Visits a settings graph through the field declarations and collects every
// asset it reaches, once each.
class AssetCollector {
public:
    std::unordered_set<const engine::Asset*> seen;
    std::unordered_set<const void*> levelRecords;
    std::vector<const GameSettingLevelTypes::Level*> levels;  // in the order reached

    template <class T>
    void Visit(T& value) {
        using namespace engine::fields;
        if constexpr (IsVector<T>::value) {
            if constexpr (!std::is_same_v<T, std::vector<bool>>)
                for (auto& item : value) Visit(item);
        } else if constexpr (IsSharedPtr<T>::value) {
            if (value) Visit(*value);
        } else if constexpr (IsAssetRef<T>::value) {
            auto* asset = value.get();
            if (!asset || !seen.insert(asset).second) return;
            using A = std::remove_cvref_t<decltype(*value)>;
            if constexpr (DeclaresFields<A, AssetCollector>) asset->Fields(*this);
        } else if constexpr (DeclaresFields<T, AssetCollector>) {
            if constexpr (std::is_same_v<T, GameSettingLevelTypes::Level>)
                if (levelRecords.insert(&value).second) levels.push_back(&value);
            value.Fields(*this);
        }
    }

    template <class T>
    void operator()(std::string_view, T& field) {
        Visit(field);
    }

};

template <class T>
int CountOf(const std::vector<std::shared_ptr<engine::Asset>>& assets) {
    return static_cast<int>(std::count_if(assets.begin(), assets.end(), [](const std::shared_ptr<engine::Asset>& a) {
        return dynamic_cast<const T*>(a.get()) != nullptr;
    }));
}

void AddUnique(std::vector<engine::DataError>& into, std::vector<engine::DataError> from) {
    for (auto& problem : from) {
        const bool known = std::any_of(into.begin(), into.end(), [&](const engine::DataError& e) {
            return std::string_view(e.what()) == problem.what();
        });
        if (!known) into.push_back(std::move(problem));
    }
}

// Resource paths of the JSON assets under root, in path order. The project
// settings and the localization table are no resources.
std::vector<std::string> JsonAssetPaths(const std::filesystem::path& root) {
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        const std::string relative = std::filesystem::relative(it->path(), root).replace_extension().generic_string();
        if (relative.starts_with("ProjectSettings/") || relative.starts_with("Localization/")) continue;
        paths.push_back(relative);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::size_t BytesUnder(const std::filesystem::path& root, std::size_t& files) {
    std::size_t bytes = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string relative = std::filesystem::relative(it->path(), root).generic_string();
        if (relative.starts_with("ProjectSettings/") || it->path().filename() == "README.md") continue;
        bytes += static_cast<std::size_t>(it->file_size(ec));
        ++files;
    }
    return bytes;
}

} // namespace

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
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(root);
    // Templates name their layers: read the project's layer names first.
    const std::filesystem::path layers = std::filesystem::path(root) / "ProjectSettings" / "TagManager.json";
    if (std::filesystem::exists(layers)) engine::LayerMask::LoadFromFile(layers.string());

    std::vector<engine::DataError> problems;
    if (const auto setting = engine::Resources::Load<GameSetting>(GameSetting::kResourcePath, problems)) {
        AssetCollector collector;
        setting->Fields(collector);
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
    for (const std::string& path : JsonAssetPaths(root)) {
        std::vector<engine::DataError> more;
        if (auto asset = engine::Resources::Load<engine::Asset>(path, more)) checked.push_back(std::move(asset));
        AddUnique(report.problems, std::move(more));
    }
    report.lotteries = CountOf<LotterySetting>(checked) + CountOf<AbilityLotterySetting>(checked) +
                       CountOf<SkillLotterySetting>(checked) + CountOf<MonsterLotterySetting>(checked) +
                       CountOf<RoomLotterySetting>(checked);
    report.floors = CountOf<FloorSetting>(checked);
    report.rooms = CountOf<RoomSetting>(checked);

    const std::filesystem::path table = std::filesystem::path(root) / "Localization" / "Localization.json";
    if (std::filesystem::exists(table)) {
        engine::Localization localization;
        try {
            localization.LoadFile(table.string());
            report.localizationEntries = localization.Count();
        } catch (const engine::DataError& e) {
            AddUnique(report.problems, {e});
        }
    } else {
        report.problems.emplace_back("Localization/Localization.json", "", "localization table not found");
    }

    report.bytes = BytesUnder(root, report.files);
    engine::Resources::SetRoot(previousRoot);
    return report;
}

} // namespace game
