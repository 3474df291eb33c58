/*
 * Holds the ordered list of sorting layers and translates between a layer's name, its id and its
 * place in the list. SetLayers swaps in a whole new list, and the lookups scan it from the front,
 * so the first match wins. Id 0 is in the initial list and in whatever SetLayers builds, which the
 * fallbacks rely on.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace engine {

namespace {
// The project's sorting layers: one list for the program, as the project settings are.
std::vector<SortingLayer::Layer>& List() {
    static std::vector<SortingLayer::Layer> layers{{0, "Default"}};
    return layers;
}
} // namespace

void SortingLayer::SetLayers(const std::vector<std::string>& names) {
    std::vector<Layer> next;
    // Other layers count up from 1 in list order: Back, Default, Front get ids 1, 0, 2 and draw
    // values 0, 1, 2.
    int nextId = 1;
    const bool hasDefault = std::find(names.begin(), names.end(), "Default") != names.end();
    if (!hasDefault) next.push_back({0, "Default"});
    for (const std::string& n : names) {
        if (n == "Default") next.push_back({0, n});
        else next.push_back({nextId++, n});
    }
    List() = std::move(next);
}

const std::vector<SortingLayer::Layer>& SortingLayer::layers() { return List(); }

int SortingLayer::NameToID(std::string_view name) {
    for (const Layer& l : List())
        if (l.name == name) return l.id;
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    for (const Layer& l : List())
        if (l.id == id) return l.name;
    return {};
}

bool SortingLayer::IsValid(int id) {
    return std::any_of(List().begin(), List().end(), [id](const Layer& l) { return l.id == id; });
}

int SortingLayer::GetLayerValueFromID(int id) {
    const auto& l = List();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].id == id) return static_cast<int>(i);
    // Ends after one more call, since id 0 is in the list.
    return GetLayerValueFromID(0);
}

} // namespace engine
