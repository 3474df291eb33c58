/*
 * Keeps one list of named variables for the whole program and searches it linearly by exact name.
 * New variables go through Add, which marks them global and keeps names unique, so declaring a
 * name again replaces the earlier variable in its place. Find hands out shared ownership, so a
 * variable removed or replaced here lives on for whoever still holds it.
 */
#include "engine/bt/GlobalVariables.h"

#include <algorithm>

namespace engine::bt {

GlobalVariables& GlobalVariables::Instance() {
    static GlobalVariables instance;
    return instance;
}

void GlobalVariables::Add(std::string name, std::shared_ptr<SharedVariable> var) {
    var->Declare(name, true);
    for (auto& v : variables_)
        if (v->name() == name) {
            v = std::move(var);  // trees built before keep the old one
            return;
        }
    variables_.push_back(std::move(var));
}

bool GlobalVariables::Declare(std::string name, std::string_view kind) {
    const auto* k = SharedVariableRegistry::Find(kind);
    if (!k) return false;
    Add(std::move(name), std::shared_ptr<SharedVariable>(k->create()));
    return true;
}

void GlobalVariables::Remove(std::string_view name) {
    std::erase_if(variables_, [&](const auto& v) { return v->name() == name; });
}

void GlobalVariables::Clear() { variables_.clear(); }

std::shared_ptr<SharedVariable> GlobalVariables::Find(std::string_view name) const {
    for (const auto& v : variables_)
        if (v->name() == name) return v;
    return nullptr;
}

bool GlobalVariables::SetVariableValue(std::string_view name, const BoxedValue& value) {
    const auto var = Find(name);
    // An unknown name and a value that does not fit both give false.
    return var && var->SetBoxedValue(value);
}

} // namespace engine::bt
