#include "engine/bt/TaskRegistry.h"

namespace engine::bt {

namespace {
std::vector<TaskRegistry::Entry>& Entries() {
    static std::vector<TaskRegistry::Entry> entries;
    return entries;
}
} // namespace

void TaskRegistry::Add(Entry entry) {
    for (auto& e : Entries())
        if (e.name == entry.name) {
            e = std::move(entry);
            return;
        }
    Entries().push_back(std::move(entry));
}

const TaskRegistry::Entry* TaskRegistry::Find(std::string_view name) {
    for (const auto& e : Entries())
        if (e.name == name) return &e;
    return nullptr;
}

std::vector<std::string> TaskRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& e : Entries()) names.push_back(e.name);
    return names;
}

} // namespace engine::bt
