#pragma once
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The 32 named layers of the project settings ("ProjectSettings/TagManager"),
// and masks made of them.
class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    // The layer of a name, or -1 (with an error logged) for an unknown name.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // A mask of the named layers; unknown names are logged and left out.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);

    // Reads the layer names and tags from a project-settings file; false (and
    // the current names kept) when the file is missing or malformed.
    static bool LoadFromFile(const std::string& path);
    // Names for tests and tools; missing entries are unnamed.
    static void SetLayerNames(const std::vector<std::string>& names);
    static const std::vector<std::string>& Tags();

    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1; }
};

} // namespace engine
