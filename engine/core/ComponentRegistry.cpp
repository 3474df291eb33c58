#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Registry {
    std::vector<std::unique_ptr<ComponentRegistry::Entry>> entries;
    std::unordered_map<std::string, ComponentRegistry::Entry*> byName;
    std::unordered_map<std::type_index, ComponentRegistry::Entry*> byType;
};
Registry& Get() {
    static Registry r;
    return r;
}
} // namespace

void ComponentRegistry::Add(Entry entry) {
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

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    auto& r = Get();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) {
    auto& r = Get();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

bool ComponentRegistry::IsA(std::string_view name, const std::function<bool(const Component*)>& test) {
    const Entry* e = Find(name);
    if (!e) return false;
    // One probe instance per query; registrations are few and queries rare.
    auto probe = e->create();
    return test(probe.get());
}

void ComponentRegistry::ReportNotA(std::string_view name, const char* base) {
    if (!Find(name)) Log::Error("unknown component class: " + std::string(name));
    else Log::Error("component class " + std::string(name) + " is not a " + base);
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& e : Get().entries) names.push_back(e->name);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace engine
