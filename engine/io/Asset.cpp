#include "engine/io/Asset.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {
struct Registry {
    std::vector<std::unique_ptr<AssetRegistry::Entry>> entries;
    std::unordered_map<std::string, AssetRegistry::Entry*> byName;
    std::unordered_map<std::type_index, AssetRegistry::Entry*> byType;
};
Registry& Get() {
    static Registry r;
    return r;
}
} // namespace

Asset::~Asset() = default;

std::string Asset::TypeName() const { return AssetRegistry::NameOf(typeid(*this)); }

void AssetRegistry::Add(Entry entry) {
    auto& r = Get();
    auto it = r.byName.find(entry.name);
    if (it != r.byName.end()) {
        *it->second = std::move(entry);  // a re-registration replaces the maker
        r.byType[it->second->type] = it->second;
        return;
    }
    r.entries.push_back(std::make_unique<Entry>(std::move(entry)));
    Entry* e = r.entries.back().get();
    r.byName.emplace(e->name, e);
    r.byType.emplace(e->type, e);
}

const AssetRegistry::Entry* AssetRegistry::Find(std::string_view name) {
    auto& r = Get();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const AssetRegistry::Entry* AssetRegistry::Find(std::type_index type) {
    auto& r = Get();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::string AssetRegistry::NameOf(const std::type_info& type) {
    if (const Entry* e = Find(std::type_index(type))) return e->name;
    if (type == typeid(Asset)) return "Asset";
    return type.name();
}

std::string AssetRegistry::ShortName(std::string_view qualified) {
    const auto at = qualified.rfind("::");
    return std::string(at == std::string_view::npos ? qualified : qualified.substr(at + 2));
}

std::vector<std::string> AssetRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& e : Get().entries) names.push_back(e->name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace engine

ENGINE_REGISTER_ASSET_AS(engine::TextAsset, "TextAsset")
