#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bt/SharedVariable.h"
#include "engine/bt/TaskRegistry.h"
#include "engine/io/Asset.h"

namespace engine::bt {

// A tree asset that cannot be loaded or built; the message names the file,
// the node and the field.
class BehaviorTreeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A behaviour tree as authored: declared variables (name, kind, initial
// value) and a root node. Each node names its task class and carries its
// fields; children follow in order. A "BehaviorReference" node stands for
// another tree asset (by resource path, "tree") whose root is built in its
// place and whose variables join the tree's (it may bind to the variables of
// the trees that reference it). Loading checks everything a
// build needs, so a loaded asset always builds:
//   {"variables": [{"name": "Target", "type": "SharedGameObject"},
//                  {"name": "Speed", "type": "SharedFloat", "value": 2}],
//    "root": {"class": "Sequence", "abortType": "LowerPriority", "children": [
//        {"class": "Wait", "name": "pause", "waitTime": {"variable": "Speed"}}]}}
// As an asset file ("$type": "BehaviorTreeAsset") it loads through Resources.
class BehaviorTreeAsset : public Asset {
public:
    // Reads the JSON of another tree by resource path; nullopt when there is none.
    using Source = std::function<std::optional<nlohmann::json>(const std::string& path)>;

    struct Variable {
        std::string name;
        std::shared_ptr<const SharedVariable> initial;
    };
    struct Node {
        const TaskRegistry::Entry* entry = nullptr;  // null for a reference
        std::string className;
        std::string name;
        std::string path;  // "root/0/2", for messages
        nlohmann::json json;
        AbortType abortType = AbortType::None;
        std::vector<Node> children;
        std::shared_ptr<const BehaviorTreeAsset> reference;
    };

    static constexpr std::string_view kReferenceClass = "BehaviorReference";

    // Throws BehaviorTreeError. External trees are read through source (the
    // assets folder when none is given); a cycle of references is an error.
    static std::shared_ptr<const BehaviorTreeAsset> FromJson(const nlohmann::json& json, std::string file,
                                                             const Source& source = {});
    // Loads "Behaviors/Name" from the assets folder; logs the error and gives none when it fails.
    static std::shared_ptr<const BehaviorTreeAsset> Load(const std::string& path, const Source& source = {});
    // Reads <assets root>/<path>.json.
    static std::optional<nlohmann::json> ReadFromAssets(const std::string& path);

    // Its stored form, for Resources (errors become the reader's DataError).
    void ReadFrom(JsonReader& reader, const JsonValue& json);
    void WriteTo(JsonWriter& writer, JsonValue& out) const;

    const std::string& file() const { return file_; }
    const std::vector<Variable>& variables() const { return variables_; }
    const Variable* FindVariable(std::string_view name) const;
    const Node& root() const { return root_; }

private:
    struct Loading;
    static std::shared_ptr<const BehaviorTreeAsset> Parse(const nlohmann::json& json, const std::string& file,
                                                          Loading& loading);
    void ParseInto(const nlohmann::json& json, const std::string& file, Loading& loading);
    void ParseVariables(const nlohmann::json& json);
    void ParseNode(const nlohmann::json& json, Node& node, const std::string& path, Loading& loading);
    void CheckFields(const Node& node, const Loading& loading) const;
    void MergeReferenced(const BehaviorTreeAsset& other, const Node& at);
    std::string Where(const Node& node) const;

    std::string file_;
    nlohmann::json stored_;
    std::vector<Variable> variables_;
    Node root_;
};

} // namespace engine::bt
