#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

// Component types by class name: the game adds abilities, skill effects and
// controllers by the class name its settings store, and templates name the
// components they build.
class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type;
        std::function<std::unique_ptr<Component>()> create;
        uint8_t callbackMask;
        // Extra per-type services (field readers and writers) hang here.
        std::vector<std::shared_ptr<void>> extensions;
    };

    template <class T>
    static void Register(std::string name);

    static const Entry* Find(std::string_view name);
    static const Entry* Find(std::type_index type);
    template <class Base>
    static bool IsA(std::string_view name);
    static void ReportNotA(std::string_view name, const char* base);
    static std::vector<std::string> Names();

private:
    static void Add(Entry entry);
    static bool IsA(std::string_view name, const std::function<bool(const Component*)>& test);
};

} // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <class T>
void ComponentRegistry::Register(std::string name) {
    Add(Entry{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
              ComponentCallbacks::MaskOf<T>(), {}});
}

template <class Base>
bool ComponentRegistry::IsA(std::string_view name) {
    return IsA(name, [](const Component* c) { return dynamic_cast<const Base*>(c) != nullptr; });
}

} // namespace engine

// In a source file: registers Class under its own name at start-up.
#define ENGINE_REGISTER_COMPONENT(Class)                                               \
    namespace {                                                                        \
    const bool registered_##Class = (::engine::ComponentRegistry::Register<Class>(#Class), true); \
    }
