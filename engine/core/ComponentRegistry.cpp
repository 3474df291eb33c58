/*
 * Looks up component types by class name or C++ type in one process-wide registry, and answers
 * whether a named class derives from a given base by building an instance and testing it.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/NamedRegistry.h"

namespace engine {
namespace {
// Built on first use, so registrations made by static initialisers work whatever order the source
// files initialise in.
NamedRegistry<ComponentRegistry::Entry>& Get() {
    static NamedRegistry<ComponentRegistry::Entry> registry;
    return registry;
}
} // namespace

void ComponentRegistry::Add(Entry entry) { Get().Add(std::move(entry)); }
const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) { return Get().Find(name); }
const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) { return Get().Find(type); }

bool ComponentRegistry::IsA(std::string_view name, const std::function<bool(const Component*)>& test) {
    const Entry* e = Find(name);
    if (!e) return false;
    // One probe instance per query; registrations are few and queries rare.
    auto probe = e->create();
    // The probe is never attached to an object; it is destroyed on return, so its constructor and
    // destructor both run.
    return test(probe.get());
}

void ComponentRegistry::ReportNotA(std::string_view name, const char* base) {
    if (!Find(name)) Log::Error("unknown component class: " + std::string(name));
    else Log::Error("component class " + std::string(name) + " is not a " + base);
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names = Get().Names();
    // Sorted, so the result doesn't depend on registration order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace engine
