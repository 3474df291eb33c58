#pragma once
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bt/FieldValue.h"
#include "engine/bt/SharedVariable.h"

namespace engine::bt {

// Where a task's slot bindings resolve: the tree's declared variables and
// the globals. A variable it gives lives at least as long as the scope (a
// slot holds only its address).
class VariableScope {
public:
    virtual ~VariableScope() = default;
    virtual std::shared_ptr<SharedVariable> Find(std::string_view name, bool global) const = 0;
};

// Applies one node's authored values to its task, visiting the fields the
// task class declares. A shared slot is authored as a literal (bare or as
// {"value": v}), bound ({"variable": "Name"}, with "global": true for a
// global), or marked none (null or {"none": true}); a slot of any type is
// bound, none, or a typed literal ({"type": "SharedFloat", "value": 3}).
// Throws FieldError naming the field.
class FieldReader {
public:
    FieldReader(const nlohmann::json& node, const VariableScope& scope) : node_(node), scope_(scope) {}

    template <class T>
    void operator()(std::string_view name, T& field) {
        const auto it = node_.find(name);
        used_.emplace_back(name);
        if (it == node_.end()) return;
        try {
            Read(*it, field);
        } catch (const FieldError& e) {
            throw FieldError("field \"" + std::string(name) + "\": " + e.what());
        }
    }

    // The node's keys that no declared field took (structural keys aside).
    std::vector<std::string> UnusedKeys(const std::vector<std::string_view>& structural) const;

private:
    template <class T>
    void Read(const nlohmann::json& j, T& field) {
        if constexpr (IsShared<T>::value) ReadShared(j, field);
        else if constexpr (std::is_same_v<T, SharedAny>) ReadAny(j, field);
        else ReadFieldValue(j, field);
    }

    template <class U>
    void ReadShared(const nlohmann::json& j, Shared<U>& slot) {
        if (IsNone(j)) {
            slot.MarkNone();
            return;
        }
        if (const auto* binding = BindingName(j)) {
            auto var = Resolve(j, *binding, std::type_index(typeid(U)), KindName<U>());
            slot.Bind(static_cast<TypedVariable<U>&>(*var));
            return;
        }
        const nlohmann::json& literal = j.is_object() && j.contains("value") ? j["value"] : j;
        if constexpr (HasLiteralForm<U>()) {
            U value{};
            ReadFieldValue(literal, value);
            slot.SetLiteral(std::move(value));
        } else {
            throw FieldError(KindName<U>() + " has no literal form; bind it to a variable or mark it none");
        }
    }
    void ReadAny(const nlohmann::json& j, SharedAny& slot);

    template <class U>
    static std::string KindName() {
        if (const auto* kind = SharedVariableRegistry::Find(std::type_index(typeid(U)))) return kind->name;
        return typeid(U).name();
    }
    static bool IsNone(const nlohmann::json& j);
    static const std::string* BindingName(const nlohmann::json& j);
    // The declared variable, checked against the slot's value type (none: any).
    std::shared_ptr<SharedVariable> Resolve(const nlohmann::json& j, const std::string& name,
                                            const std::type_index* type, const std::string& kind) const;
    std::shared_ptr<SharedVariable> Resolve(const nlohmann::json& j, const std::string& name, std::type_index type,
                                            const std::string& kind) const {
        return Resolve(j, name, &type, kind);
    }

    const nlohmann::json& node_;
    const VariableScope& scope_;
    std::vector<std::string> used_;
};

} // namespace engine::bt
