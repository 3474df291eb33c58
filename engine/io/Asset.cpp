/*
 * Keeps one process-wide table of asset types behind AssetRegistry's static calls. The
 * registration macros fill it during static initialisation, and lookups go by type name or by C++
 * type.
 */
#include "engine/io/Asset.h"

#include <algorithm>

#include "engine/core/NamedRegistry.h"

namespace engine {
namespace {
NamedRegistry<AssetRegistry::Entry>& Get() {
    // Built on the first call, so a registration from another source file works whatever order the
    // start-up initialisers run in.
    static NamedRegistry<AssetRegistry::Entry> registry;
    return registry;
}
} // namespace

Asset::~Asset() = default;

std::string Asset::TypeName() const { return AssetRegistry::NameOf(typeid(*this)); }

void AssetRegistry::Add(Entry entry) { Get().Add(std::move(entry)); }
const AssetRegistry::Entry* AssetRegistry::Find(std::string_view name) { return Get().Find(name); }
const AssetRegistry::Entry* AssetRegistry::Find(std::type_index type) { return Get().Find(type); }

std::string AssetRegistry::NameOf(const std::type_info& type) {
    if (const Entry* e = Find(std::type_index(type))) return e->name;
    if (type == typeid(Asset)) return "Asset";
    return type.name();
}

std::string AssetRegistry::ShortName(std::string_view qualified) {
    // "game::GameSetting" finds 4 and keeps the text from 6; a name without "::" comes back whole.
    const auto at = qualified.rfind("::");
    return std::string(at == std::string_view::npos ? qualified : qualified.substr(at + 2));
}

std::vector<std::string> AssetRegistry::Names() {
    std::vector<std::string> names = Get().Names();
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace engine

ENGINE_REGISTER_ASSET_AS(engine::TextAsset, "TextAsset")
