/*
 * Flattens an object tree into a list, then writes each object and its components to JSON through
 * a JsonWriter, with Places as its context for assets and references. The list has to be complete
 * before the first field is written, because a reference may point to an object that comes later
 * in the tree. Assets are written by address, so two descriptions can be compared only within one
 * process.
 */
#include "tests/support/CopyDescription.h"

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Json.h"
#include "engine/io/JsonWriter.h"

namespace copy_description {
namespace {

using engine::JsonValue;

// A node's number is its index in nodes, so two trees of the same shape give the same numbers
// although their pointers differ.
class Places final : public engine::WriteContext {
public:
    std::vector<engine::GameObject*> nodes;

    // The address tells apart two assets that share a path. A null asset still keeps its path in
    // the text.
    void WriteAsset(JsonValue& out, const std::shared_ptr<engine::Asset>& asset, const std::string& path,
                    engine::JsonWriter&) override {
        out = "asset " + std::to_string(reinterpret_cast<std::uintptr_t>(asset.get())) + " '" + path + "'";
    }

    // Finds the target by pointer, first as an object and then among that object's components: the
    // root's second component gives "node 0 slot 1".
    void WriteObject(JsonValue& out, engine::Object* object, engine::JsonWriter&) override {
        if (!object) {
            out = nullptr;
            return;
        }
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            if (nodes[n] == object) {
                out = "node " + std::to_string(n);
                return;
            }
            const auto& list = nodes[n]->Components();
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].get() == object) {
                    out = "node " + std::to_string(n) + " slot " + std::to_string(i);
                    return;
                }
        }
        // This id is not made relative to the root, so two copies match here only if they refer to
        // the same outside object.
        out = "outside " + std::to_string(object->GetInstanceID());
    }
};

// Adds the parent before its children, in child order, which makes the root node 0.
void Collect(engine::GameObject* go, std::vector<engine::GameObject*>& out) {
    out.push_back(go);
    for (int i = 0; i < go->transform()->childCount(); ++i)
        Collect(go->transform()->GetChild(i)->gameObject(), out);
}

} // namespace

std::string Describe(engine::GameObject* root) {
    Places places;
    Collect(root, places.nodes);
    engine::JsonWriter writer(&places);
    JsonValue out = JsonValue::array();
    // Ids 100 and 103 under root 100 become 0 and 3, as do 250 and 253 under root 250.
    const int base = root->GetInstanceID();
    for (engine::GameObject* go : places.nodes) {
        JsonValue node = JsonValue::object();
        node["name"] = go->name;
        node["tag"] = go->tag;
        node["layer"] = go->layer;
        node["active"] = go->activeSelf();
        node["id"] = go->GetInstanceID() - base;
        engine::Transform* t = go->transform();
        writer.WriteValue(node["localPosition"], t->localPosition());
        writer.WriteValue(node["localRotation"], t->localRotation());
        writer.WriteValue(node["localScale"], t->localScale());
        JsonValue components = JsonValue::array();
        for (const auto& c : go->Components()) {
            // Through this reference typeid gives the component's run-time class, not Component.
            const engine::Component& kind = *c;
            JsonValue comp = JsonValue::object();
            comp["class"] = typeid(kind).name();
            comp["enabled"] = c->enabled();
            comp["id"] = c->GetInstanceID() - base;
            const auto* entry = engine::ComponentRegistry::Find(std::type_index(typeid(kind)));
            // A class with no registered writer is still listed, but without a "fields" key.
            if (entry && entry->writeFields) entry->writeFields(*c, writer, comp["fields"]);
            components.push_back(std::move(comp));
        }
        node["components"] = std::move(components);
        out.push_back(std::move(node));
    }
    return engine::DumpJson(out, 1);
}

} // namespace copy_description
