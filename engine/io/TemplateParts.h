#pragma once
#include <functional>
#include <string>

#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

// Pieces of the template format shared by loading (checks) and building.
namespace templates {

// A value read by a function, so a part of a description is visited under
// its own path segment (and, when collecting, its own error catch).
struct Visit {
    std::function<void(JsonReader&, const JsonValue&)> fn;
};

// What a node says about its object (children and components are visited separately).
struct NodeHeader {
    std::string name;
    bool hasName = false;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    std::string transformType;
    Vector3 localPosition;
    Quaternion localRotation = Quaternion::identity;
    Vector3 localScale = Vector3::one;
    const JsonValue* transform = nullptr;
    const JsonValue* components = nullptr;
    const JsonValue* children = nullptr;
};

void ReadHeader(JsonReader& reader, const JsonValue& node, NodeHeader& header);

// The parts of an object reference {"$ref": path, "component": class, "index": n}.
struct RefParts {
    std::string component;
    bool hasComponent = false;
    int index = 0;
};
RefParts ReadRefParts(JsonReader& reader, const JsonValue& ref);

// The component on an object that a reference picks, checked against the query.
Object* PickOnObject(GameObject* object, const RefParts& parts, const ObjectQuery& query, JsonReader& reader,
                     const std::string& where);

std::string TypeNameOf(const std::type_info& type);

} // namespace templates

template <>
struct JsonAdapter<templates::Visit> {
    static void Read(JsonReader& reader, const JsonValue& json, templates::Visit& visit) { visit.fn(reader, json); }
    static void Write(JsonWriter&, JsonValue&, const templates::Visit&) {}
};

} // namespace engine
