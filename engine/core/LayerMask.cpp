/*
 * Keeps one table of 32 layer names and a list of tags for the whole program, and turns names into
 * layer numbers and bit masks. Both mask builders go through the same name lookup. Loading a
 * settings file parses and checks it into locals first, so the table changes only after the last
 * step that can reject the file.
 */
#include "engine/core/LayerMask.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Json.h"

namespace engine {
namespace {
struct LayerTable {
    // Entries past the six given here start as empty strings, which leaves layers 6 to 31 unnamed.
    std::array<std::string, LayerMask::kLayerCount> names{"Default", "TransparentFX", "Ignore Raycast", "",
                                                          "Water", "UI"};
    std::vector<std::string> tags{"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player",
                                  "GameController"};
};
LayerTable& Table() {
    static LayerTable table;
    return table;
}
} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    const auto& names = Table().names;
    // Empty entries are skipped so that an empty name can't match an unnamed layer. If two layers
    // share a name, the lower number is returned.
    for (int i = 0; i < kLayerCount; ++i)
        if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == name) return i;
    Log::Error("unknown layer name: \"" + std::string(name) + "\"");
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Table().names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        const int layer = NameToLayer(n);
        // The shift is unsigned because layer 31 sets the top bit. With the starting names,
        // "Water" (4) and "UI" (5) give 16 | 32 = 48.
        if (layer >= 0) mask |= static_cast<int>(1u << layer);
    }
    return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const auto& n : names) {
        const int layer = NameToLayer(n);
        if (layer >= 0) mask |= static_cast<int>(1u << layer);
    }
    return mask;
}

void LayerMask::SetLayerNames(const std::vector<std::string>& names) {
    auto& table = Table().names;
    // Replaces the whole table: names past the 32nd are ignored, and a short list clears the old
    // names after its end.
    for (size_t i = 0; i < table.size(); ++i) table[i] = i < names.size() ? names[i] : std::string();
}

// This is the live list, so references to its elements don't outlast a successful load.
const std::vector<std::string>& LayerMask::Tags() { return Table().tags; }

bool LayerMask::LoadFromFile(const std::string& path) {
    // Only whether it is there: opening it to find out could block on a FIFO.
    if (std::error_code missing; !std::filesystem::exists(path, missing)) {
        Log::Error("project settings not found: " + path);
        return false;
    }
    try {
        const auto doc = ParseJsonUnordered(ReadDataFile(path));
        const auto& layers = doc.at("layers");
        if (!layers.is_array() || layers.size() > kLayerCount)
            throw std::runtime_error("layers: expected an array of at most 32 names");
        std::vector<std::string> names;
        for (size_t i = 0; i < layers.size(); ++i) {
            if (!layers[i].is_string())
                throw std::runtime_error("layers[" + std::to_string(i) + "]: expected a string");
            names.push_back(layers[i].get<std::string>());
        }
        // Starts from the current tags, so a file without "tags" leaves them as they are.
        std::vector<std::string> tags = Table().tags;
        if (doc.contains("tags")) tags = doc.at("tags").get<std::vector<std::string>>();
        SetLayerNames(names);
        Table().tags = std::move(tags);
        return true;
    } catch (const std::exception& e) {
        Log::Error(path + ": " + e.what());
        return false;
    }
}

} // namespace engine
