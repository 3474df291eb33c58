/*
 * Sorts each authored value into none, a variable binding or a literal, testing in that order, and
 * throws FieldError when it fits none of them. Bindings go through the scope. Names noted while
 * fields are visited later reveal the keys no field asked for.
 */
#include "engine/bt/FieldReader.h"

#include <algorithm>

namespace engine::bt {

// An object is none just when its "none" is the boolean true; {"none": false} and {"none": 1} fall
// through to the binding and literal checks.
bool FieldReader::IsNone(const nlohmann::json& j) {
    if (j.is_null()) return true;
    if (!j.is_object()) return false;
    const auto it = j.find("none");
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

const std::string* FieldReader::BindingName(const nlohmann::json& j) {
    if (!j.is_object()) return nullptr;
    const auto it = j.find("variable");
    if (it == j.end()) return nullptr;
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
        throw FieldError("\"variable\" must be a variable name");
    return &it->get_ref<const std::string&>();
}

std::shared_ptr<SharedVariable> FieldReader::Resolve(const nlohmann::json& j, const std::string& name,
                                                     const std::type_index* type, const std::string& kind) const {
    bool global = false;
    if (const auto it = j.find("global"); it != j.end()) global = ReadBool(*it);
    auto var = scope_.Find(name, global);
    if (!var)
        throw FieldError(std::string("binds to undeclared ") + (global ? "global " : "") + "variable \"" + name +
                         "\"");
    // ReadShared downcasts the result to TypedVariable<U> with no check of its own, so a wrong
    // kind has to stop here. ReadAny passes a null type and takes a variable of any kind.
    if (type && var->valueType() != *type)
        throw FieldError("is a " + kind + " but variable \"" + name + "\" is a " + var->kindName());
    return var;
}

void FieldReader::ReadAny(const nlohmann::json& j, SharedAny& slot) {
    if (IsNone(j)) {
        slot.Clear();
        return;
    }
    if (const auto* binding = BindingName(j)) {
        slot.Bind(Resolve(j, *binding, nullptr, std::string()));
        return;
    }
    if (!j.is_object() || !j.contains("type"))
        throw FieldError("a value of any kind is bound ({\"variable\": name}) or typed ({\"type\": kind, \"value\": v})");
    const std::string kindName = ReadString(j["type"]);
    const auto* kind = SharedVariableRegistry::Find(kindName);
    if (!kind) throw FieldError("unknown variable kind \"" + kindName + "\"");
    auto var = kind->create();
    // Without "value" the new variable keeps the state create() gave it.
    if (const auto it = j.find("value"); it != j.end()) var->ReadValue(*it);
    slot.Bind(std::shared_ptr<SharedVariable>(std::move(var)));
}

// Meaningful once the fields have been visited, since operator() fills used_. A node that is not
// an object gives an empty list.
std::vector<std::string> FieldReader::UnusedKeys(const std::vector<std::string_view>& structural) const {
    std::vector<std::string> unused;
    if (!node_.is_object()) return unused;
    for (const auto& [key, value] : node_.items()) {
        if (std::find(structural.begin(), structural.end(), key) != structural.end()) continue;
        if (std::find(used_.begin(), used_.end(), key) != used_.end()) continue;
        unused.push_back(key);
    }
    return unused;
}

} // namespace engine::bt
