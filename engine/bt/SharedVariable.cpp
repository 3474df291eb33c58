/*
 * Holds the table that ties each variable kind's name to its value type and factory. The
 * registrations at the end fill it during static initialisation, and Find then looks a kind up by
 * name or by type. kindName uses the type lookup to turn a variable back into its registered name.
 */
#include "engine/bt/SharedVariable.h"

#include <algorithm>

namespace engine::bt {

namespace {
// Built on first use, so a registration from a static initialiser in another source file finds the
// vector ready, whatever order the files initialise in.
std::vector<SharedVariableRegistry::Kind>& Kinds() {
    static std::vector<SharedVariableRegistry::Kind> kinds;
    return kinds;
}
} // namespace

const std::string& EmptyVariableName() {
    static const std::string empty;
    return empty;
}

std::string SharedVariable::kindName() const {
    if (const auto* kind = SharedVariableRegistry::Find(valueType())) return kind->name;
    return valueType().name();
}

const std::string& SharedAny::name() const { return var_ ? var_->name() : EmptyVariableName(); }

void SharedVariableRegistry::Add(Kind kind) {
    auto& kinds = Kinds();
    for (auto& k : kinds)
        if (k.name == kind.name) {
            k = std::move(kind);  // a re-registration replaces
            return;
        }
    kinds.push_back(std::move(kind));
}

// The pointer goes into the vector and holds only until a later Add grows it, so use it at once,
// as kindName does.
const SharedVariableRegistry::Kind* SharedVariableRegistry::Find(std::string_view name) {
    for (const auto& k : Kinds())
        if (k.name == name) return &k;
    return nullptr;
}

const SharedVariableRegistry::Kind* SharedVariableRegistry::Find(std::type_index valueType) {
    for (const auto& k : Kinds())
        if (k.valueType == valueType) return &k;
    return nullptr;
}

std::vector<std::string> SharedVariableRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& k : Kinds()) names.push_back(k.name);
    return names;
}

} // namespace engine::bt

using namespace engine::bt;
ENGINE_REGISTER_SHARED_VARIABLE(SharedFloat)
ENGINE_REGISTER_SHARED_VARIABLE(SharedInt)
ENGINE_REGISTER_SHARED_VARIABLE(SharedBool)
ENGINE_REGISTER_SHARED_VARIABLE(SharedString)
ENGINE_REGISTER_SHARED_VARIABLE(SharedVector2)
ENGINE_REGISTER_SHARED_VARIABLE(SharedVector3)
ENGINE_REGISTER_SHARED_VARIABLE(SharedGameObject)
ENGINE_REGISTER_SHARED_VARIABLE(SharedTransform)
ENGINE_REGISTER_SHARED_VARIABLE(SharedObject)
ENGINE_REGISTER_SHARED_VARIABLE(SharedObjectList)
ENGINE_REGISTER_SHARED_VARIABLE(SharedGameObjectList)
ENGINE_REGISTER_SHARED_VARIABLE(SharedCurve)
