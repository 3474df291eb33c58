#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/io/Asset.h"

namespace engine {

// An object template (what the engine called a prefab): an object tree with
// its components and their fields. Its file is the root object's description
// plus "$type": "Template":
//
//   {
//     "$type": "Template",
//     "name": "Slime",                       the root's name (default: the file's name)
//     "tag": "Enemy",                        default "Untagged"
//     "layer": "Harm",                       a layer name or number 0..31; default 0
//     "active": true,                        default true
//     "transform": {                         all optional
//       "$type": "RectTransform",            a registered transform class (default Transform)
//       "localPosition": {"x": 0, "y": 1, "z": 0},
//       "localRotation": {"x": 0, "y": 90, "z": 0},       Euler degrees, or with "w": a quaternion
//       "localScale": {"x": 1, "y": 1, "z": 1},
//       ...                                  fields of the transform class
//     },
//     "components": [
//       {"$type": "Monster", "$enabled": true, "speed": 3,
//        "body": {"$ref": "Body"},
//        "sprite": {"$ref": "Body/Sprite", "component": "SpriteRenderer"}}
//     ],
//     "children": [ { "name": "Body", ... }, ... ]
//   }
//
// A child node may instead include another template's tree:
//   {"name": "Result", "$template": "Templates/UI/GameResult", "transform": {...}}
// (only "name", "active" and "transform" beside it; they win over the
// included root's, the transform field by field). References reach into the
// included tree by path like into any other child, and the included tree's
// own references keep pointing into its copy.
//
// Components are made through the ComponentRegistry and filled through their
// Fields. A Ref<T> field refers into the same tree: "$ref" is the path of
// child names from the root ("" is the root); "component" names the class
// (a registered class name, "Transform" or "GameObject"), "index" picks the
// n-th component of that class (default 0). Without "component", a
// Ref<GameObject> takes the object and any other Ref<T> the first component
// that is a T. AssetRef fields hold resource paths as everywhere.
//
// Loading checks the whole description: unknown component classes and layer
// names, field errors, references that lead nowhere, dangling asset
// references; a faulty template does not load.
class Template : public Asset {
public:
    Template();
    ~Template() override;

    // A template from a description (tools, tests), checked as a loaded one;
    // file names the errors (DataError).
    static std::shared_ptr<Template> FromJson(const JsonValue& description, std::string file = "Template");
    static std::shared_ptr<Template> FromText(std::string_view text, std::string file = "Template");

    // The root object's description.
    const JsonValue& description() const { return *root_; }
    // The root's name: its "name", else the asset's name.
    std::string rootName() const;
    // The file named in errors ("Prefabs/Slime.json").
    const std::string& file() const { return file_; }
    // Assets referenced by the template's components, loaded with it.
    const std::unordered_map<std::string, std::shared_ptr<Asset>>& dependencies() const { return dependencies_; }

    // Stored form (used by Resources).
    void ReadFrom(JsonReader& reader, const JsonValue& json);
    void WriteTo(JsonWriter& writer, JsonValue& out);

private:
    friend class TemplateBuilder;
    std::unique_ptr<JsonValue> root_;
    std::string file_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> dependencies_;
};

} // namespace engine
