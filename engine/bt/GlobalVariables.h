#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bt/SharedVariable.h"

namespace engine::bt {

// Variables shared by every tree of the program; a task slot binds to one
// with {"variable": name, "global": true}. Declared before the trees that use
// them are loaded.
class GlobalVariables {
public:
    static GlobalVariables& Instance();

    template <class T>
    TypedVariable<T>& Declare(std::string name, T value = T{}) {
        auto var = std::make_shared<TypedVariable<T>>(std::move(value));
        auto& ref = *var;
        Add(std::move(name), std::move(var));
        return ref;
    }
    // By kind name ("SharedFloat"); false when the kind is unknown.
    bool Declare(std::string name, std::string_view kind);
    void Remove(std::string_view name);
    void Clear();

    std::shared_ptr<SharedVariable> Find(std::string_view name) const;
    SharedVariable* GetVariable(std::string_view name) const { return Find(name).get(); }
    bool SetVariableValue(std::string_view name, const BoxedValue& value);

private:
    void Add(std::string name, std::shared_ptr<SharedVariable> var);
    std::vector<std::shared_ptr<SharedVariable>> variables_;
};

} // namespace engine::bt
