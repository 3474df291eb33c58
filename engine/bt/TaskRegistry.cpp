/*
 * Keeps the task classes in one registry built on first use, so static initialisers can register
 * classes in whatever order the source files initialise.
 */
#include "engine/bt/TaskRegistry.h"

#include "engine/core/NamedRegistry.h"

namespace engine::bt {

namespace {
NamedRegistry<TaskRegistry::Entry>& Get() {
    static NamedRegistry<TaskRegistry::Entry> registry;
    return registry;
}
} // namespace

void TaskRegistry::Add(Entry entry) { Get().Add(std::move(entry)); }
const TaskRegistry::Entry* TaskRegistry::Find(std::string_view name) { return Get().Find(name); }
std::vector<std::string> TaskRegistry::Names() { return Get().Names(); }

} // namespace engine::bt
