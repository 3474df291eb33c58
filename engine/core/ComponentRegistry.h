#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class GameObject;
class Transform;
class JsonReader;
class JsonWriter;
class FieldCopy;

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
        // Extra per-type services hang here.
        std::vector<std::shared_ptr<void>> extensions;
        // Field access when the class declares Fields: templates and copies of
        // live objects fill components through them (see engine/io/JsonReader.h).
        void (*readFields)(Component& component, JsonReader& reader, const nlohmann::ordered_json& json) = nullptr;
        void (*writeFields)(Component& component, JsonWriter& writer, nlohmann::ordered_json& out) = nullptr;
        // A live copy's fields straight from the original (same class), as
        // writing and reading them would give.
        void (*copyFields)(Component& to, Component& from, FieldCopy& copy) = nullptr;
        // A transform class: makes a game object whose transform is of this class.
        GameObject* (*createObject)(std::string name, Transform* parent) = nullptr;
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
#include "engine/io/FieldCopy.h"
#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"

namespace engine {

template <class T>
void ComponentRegistry::Register(std::string name) {
    Entry entry{std::move(name), std::type_index(typeid(T)), [] { return std::make_unique<T>(); },
                ComponentCallbacks::MaskOf<T>(), {}};
    if constexpr (fields::DeclaresFields<T, JsonReader>) {
        entry.readFields = [](Component& c, JsonReader& reader, const JsonValue& json) {
            reader.ReadRecord(json, static_cast<T&>(c));
        };
        entry.writeFields = [](Component& c, JsonWriter& writer, JsonValue& out) {
            writer.WriteRecord(out, static_cast<T&>(c));
        };
        entry.copyFields = [](Component& to, Component& from, FieldCopy& copy) {
            try {
                copy.CopyRecord(static_cast<T&>(to), static_cast<T&>(from));
            } catch (const FieldCopy::NotAMember&) {
                copy.CopyRecordThroughJson(static_cast<T&>(to), static_cast<T&>(from));
            }
        };
    }
    if constexpr (std::is_base_of_v<Transform, T>) {
        entry.createObject = [](std::string objectName, Transform* parent) {
            return GameObject::CreateWith<T>(std::move(objectName), parent);
        };
    }
    Add(std::move(entry));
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
