/*
 * Turns a behaviour tree's JSON into a checked asset. ParseInto reads the variables first and then
 * walks the nodes depth first from the root, trying each task node's fields on a throwaway task. A
 * node that references another tree brings that file in through the same parser and merges its
 * variables into this asset. One Loading is passed down the whole recursion to detect cycles and
 * to share files already read. Problems are thrown as BehaviorTreeError with the file and, where
 * there is one, the node; Load logs them and ReadFrom hands them to its reader.
 */
#include "engine/bt/BehaviorTreeAsset.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "engine/bt/GlobalVariables.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace engine::bt {

// State of one load, shared by reference through the recursion, so what is pushed for a nested
// tree must be popped before its siblings are read.
struct BehaviorTreeAsset::Loading {
    Source source;
    std::vector<std::string> chain;  // files being loaded, outermost first
    std::vector<const BehaviorTreeAsset*> enclosing;  // the trees that reference the one being read
    // External trees already read in this load: each file is parsed once and
    // shared by every reference to it (a chain of files referring twice to
    // the next would otherwise cost time exponential in its length).
    std::unordered_map<std::string, std::shared_ptr<const BehaviorTreeAsset>> parsed;
};

namespace {
// Keys that belong to the tree format rather than to a task's fields; CheckFields does not report
// them as unknown.
constexpr std::string_view kStructuralKeys[] = {"class", "name", "children", "abortType", "comment"};

// Load-time scope: bindings resolve against copies of the declared
// variables; an external tree may also bind to those of the trees using it.
class AssetScope final : public VariableScope {
public:
    AssetScope(const BehaviorTreeAsset& asset, const std::vector<const BehaviorTreeAsset*>& enclosing)
        : asset_(asset), enclosing_(enclosing) {}
    std::shared_ptr<SharedVariable> Find(std::string_view name, bool global) const override {
        std::shared_ptr<SharedVariable> var;
        if (global) {
            var = GlobalVariables::Instance().Find(name);
        } else {
            // The nearest declaration wins: the asset's own variables first, then the enclosing
            // trees from innermost to outermost, since ParseNode pushes the outermost first.
            const auto* v = asset_.FindVariable(name);
            for (auto it = enclosing_.rbegin(); !v && it != enclosing_.rend(); ++it) v = (*it)->FindVariable(name);
            // A clone lets the checked task bind to a mutable variable without touching the
            // asset's shared initial value; a global is handed out as it is.
            if (v) var = std::shared_ptr<SharedVariable>(v->initial->Clone());
        }
        if (var) given_.push_back(var);  // the checked task's slots hold only addresses
        return var;
    }

private:
    const BehaviorTreeAsset& asset_;
    const std::vector<const BehaviorTreeAsset*>& enclosing_;
    mutable std::vector<std::shared_ptr<SharedVariable>> given_;
};

// Accepts a name in exact case or a number from 0 to 3, which is cast directly. Another name or
// number raises FieldError, to which ParseNode adds the node's place.
AbortType ParseAbortType(const nlohmann::json& j) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "None") return AbortType::None;
        if (s == "Self") return AbortType::Self;
        if (s == "LowerPriority") return AbortType::LowerPriority;
        if (s == "Both") return AbortType::Both;
        throw FieldError("unknown abort type \"" + s + "\" (None, Self, LowerPriority or Both)");
    }
    const int v = ReadInt(j);
    if (v < 0 || v > 3) throw FieldError("abort type out of range: " + std::to_string(v));
    return static_cast<AbortType>(v);
}

// Spells out a cycle in loading order: a chain of a and b with a as the last shows a, b, a.
std::string Chain(const std::vector<std::string>& chain, const std::string& last) {
    std::string text;
    for (const auto& f : chain) text += "\"" + f + "\" -> ";
    return text + "\"" + last + "\"";
}
} // namespace

// The pointer leads into variables_, so it holds only until the next variable is appended.
const BehaviorTreeAsset::Variable* BehaviorTreeAsset::FindVariable(std::string_view name) const {
    for (const auto& v : variables_)
        if (v.name == name) return &v;
    return nullptr;
}

// Describes the node by what has been read so far, for example: behaviour tree "guard": node
// "Patrol" (Sequence) at root/1. The path must therefore be set before the first check that can
// fail.
std::string BehaviorTreeAsset::Where(const Node& node) const {
    std::string text = "behaviour tree \"" + file_ + "\": node ";
    if (!node.name.empty()) text += "\"" + node.name + "\" ";
    if (!node.className.empty()) text += "(" + node.className + ") ";
    return text + "at " + node.path;
}

std::optional<nlohmann::json> BehaviorTreeAsset::ReadFromAssets(const std::string& path) {
    std::string file = Resources::Root() + "/" + path;
    // The extension is optional: "ai/guard" and "ai/guard.json" open the same file.
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
    std::error_code ec;
    // A missing file gives nullopt, so the caller words that error; a DataError from reading or
    // parsing is thrown on as BehaviorTreeError.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    try {
        return ParseJsonUnordered(ReadDataFile(file, path), path);
    } catch (const DataError& e) {
        throw BehaviorTreeError("behaviour tree \"" + path + "\": " + e.message());
    }
}

std::shared_ptr<const BehaviorTreeAsset> BehaviorTreeAsset::FromJson(const nlohmann::json& json, std::string file,
                                                                     const Source& source) {
    // The chain starts with the file itself, so a tree that references itself is already a cycle.
    Loading loading{source ? source : Source(&ReadFromAssets), {file}, {}, {}};
    return Parse(json, file, loading);
}

std::shared_ptr<const BehaviorTreeAsset> BehaviorTreeAsset::Load(const std::string& path, const Source& source) {
    // Tree errors end here in the log and a null result, whereas FromJson lets them through.
    try {
        const Source read = source ? source : Source(&ReadFromAssets);
        const auto json = read(path);
        if (!json) throw BehaviorTreeError("behaviour tree \"" + path + "\": not found");
        return FromJson(*json, path, read);
    } catch (const BehaviorTreeError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

std::shared_ptr<const BehaviorTreeAsset> BehaviorTreeAsset::Parse(const nlohmann::json& json, const std::string& file,
                                                                  Loading& loading) {
    auto asset = std::make_shared<BehaviorTreeAsset>();
    asset->name = file;
    asset->ParseInto(json, file, loading);
    return asset;
}

void BehaviorTreeAsset::ParseInto(const nlohmann::json& json, const std::string& file, Loading& loading) {
    file_ = file;
    if (!json.is_object()) throw BehaviorTreeError("behaviour tree \"" + file + "\": expected a JSON object");
    // Variables come before nodes, because checking a node's fields resolves its bindings against
    // them.
    if (const auto it = json.find("variables"); it != json.end()) ParseVariables(*it);
    const auto root = json.find("root");
    if (root == json.end()) throw BehaviorTreeError("behaviour tree \"" + file + "\": no \"root\" node");
    ParseNode(*root, root_, "root", loading);
    // Kept for WriteTo, which returns this document rather than rebuilding one from the nodes.
    stored_ = json;
    stored_.erase("$type");
}

void BehaviorTreeAsset::ReadFrom(JsonReader& reader, const JsonValue& json) {
    // This name goes into messages and begins the chain, so an asset without a resource path uses
    // the reader's file.
    std::string file = resourcePath().empty() ? reader.file() : resourcePath();
    Loading loading{Source(&ReadFromAssets), {file}, {}, {}};
    try {
        ParseInto(nlohmann::json(json), file, loading);
    } catch (const BehaviorTreeError& e) {
        reader.Fail(e.what());
    }
}

void BehaviorTreeAsset::WriteTo(JsonWriter& /*writer*/, JsonValue& out) const { out = JsonValue(stored_); }

void BehaviorTreeAsset::ParseVariables(const nlohmann::json& json) {
    const std::string where = "behaviour tree \"" + file_ + "\": ";
    if (!json.is_array()) throw BehaviorTreeError(where + "\"variables\" must be an array");
    for (size_t i = 0; i < json.size(); ++i) {
        const auto& v = json[i];
        const auto nameIt = v.is_object() ? v.find("name") : v.end();
        if (!v.is_object() || nameIt == v.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
            throw BehaviorTreeError(where + "variable " + std::to_string(i) + " needs a \"name\"");
        const std::string name = nameIt->get<std::string>();
        const std::string at = where + "variable \"" + name + "\": ";
        if (FindVariable(name)) throw BehaviorTreeError(at + "declared twice");
        const auto typeIt = v.find("type");
        if (typeIt == v.end() || !typeIt->is_string()) throw BehaviorTreeError(at + "needs a \"type\"");
        const auto* kind = SharedVariableRegistry::Find(typeIt->get<std::string>());
        if (!kind) throw BehaviorTreeError(at + "unknown variable kind \"" + typeIt->get<std::string>() + "\"");
        auto var = kind->create();
        var->Declare(name, false);
        // Without a "value" the variable keeps the one its kind was created with.
        if (const auto valueIt = v.find("value"); valueIt != v.end()) {
            try {
                var->ReadValue(*valueIt);
            } catch (const FieldError& e) {
                throw BehaviorTreeError(at + e.what());
            }
        }
        // From here on the variable is const and shared: merging copies the pointer, and
        // AssetScope clones the variable before a task binds to it.
        variables_.push_back(Variable{name, std::shared_ptr<const SharedVariable>(std::move(var))});
    }
}

// Fills node from json, then recurses into its children with their index added to the path: the
// first child of the root's third child is "root/2/0". A reference node returns early, with its
// subtree in node.reference instead of node.children.
void BehaviorTreeAsset::ParseNode(const nlohmann::json& json, Node& node, const std::string& path,
                                  Loading& loading) {
    node.path = path;
    if (!json.is_object()) throw BehaviorTreeError(Where(node) + ": a node must be a JSON object");
    if (const auto it = json.find("name"); it != json.end() && it->is_string()) node.name = it->get<std::string>();
    const auto classIt = json.find("class");
    if (classIt == json.end() || !classIt->is_string())
        throw BehaviorTreeError(Where(node) + ": needs a \"class\"");
    node.className = classIt->get<std::string>();
    const auto childrenIt = json.find("children");
    if (childrenIt != json.end() && !childrenIt->is_array())
        throw BehaviorTreeError(Where(node) + ": \"children\" must be an array");
    const size_t childCount = childrenIt == json.end() ? 0 : childrenIt->size();

    if (node.className == kReferenceClass) {
        if (childCount) throw BehaviorTreeError(Where(node) + ": a tree reference has no children");
        const auto treeIt = json.find("tree");
        if (treeIt == json.end() || !treeIt->is_string() || treeIt->get<std::string>().empty())
            throw BehaviorTreeError(Where(node) + ": needs the \"tree\" it references");
        const std::string target = treeIt->get<std::string>();
        // The chain holds only trees still being read. If a references b and b references a, the
        // chain is a, b when a comes up again, and the load stops here instead of recursing
        // without end.
        if (std::find(loading.chain.begin(), loading.chain.end(), target) != loading.chain.end())
            throw BehaviorTreeError(Where(node) + ": cycle of external trees " + Chain(loading.chain, target));
        // Only finished trees are in parsed; those in progress are caught by the cycle test above.
        // A repeated reference shares the asset, but its variables are still merged, since a
        // different tree may be asking this time.
        if (const auto known = loading.parsed.find(target); known != loading.parsed.end()) {
            node.reference = known->second;
            MergeReferenced(*node.reference, node);
            return;
        }
        std::optional<nlohmann::json> external;
        try {
            external = loading.source(target);
        } catch (const BehaviorTreeError& e) {
            throw BehaviorTreeError(Where(node) + ": " + e.what());
        }
        if (!external) throw BehaviorTreeError(Where(node) + ": external tree \"" + target + "\" not found");
        loading.chain.push_back(target);
        // While the external tree is read, its bindings may fall back to this asset's variables,
        // including those merged so far.
        loading.enclosing.push_back(this);
        try {
            node.reference = Parse(*external, target, loading);
        } catch (const BehaviorTreeError& e) {
            loading.chain.pop_back();
            loading.enclosing.pop_back();
            // A cycle is already reported from the node that closes it.
            throw BehaviorTreeError(Where(node) + ": in external tree: " + e.what());
        }
        loading.chain.pop_back();
        loading.enclosing.pop_back();
        loading.parsed.emplace(target, node.reference);
        MergeReferenced(*node.reference, node);
        return;
    }

    node.entry = TaskRegistry::Find(node.className);
    if (!node.entry) throw BehaviorTreeError(Where(node) + ": unknown task class \"" + node.className + "\"");
    // Children live in the node list: copy the other members only, so no node
    // holds a copy of its subtree (which made reading quadratic in its size).
    node.json = nlohmann::json::object();
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "children") node.json[it.key()] = it.value();

    // A throwaway task answers what kind the class is and how many children it takes.
    const auto probe = node.entry->create();
    const auto* parent = dynamic_cast<const ParentTask*>(probe.get());
    if (!parent && childCount) throw BehaviorTreeError(Where(node) + ": a " + (probe->kind() == TaskKind::Action ? "action" : "conditional") + " has no children");
    if (parent) {
        if (static_cast<long long>(childCount) > parent->MaxChildren())
            throw BehaviorTreeError(Where(node) + ": takes at most " + std::to_string(parent->MaxChildren()) +
                                    " child, has " + std::to_string(childCount));
        // Only decorators must have a child; a composite with none passes.
        if (probe->kind() == TaskKind::Decorator && childCount == 0)
            throw BehaviorTreeError(Where(node) + ": a decorator needs its child");
    }
    if (const auto it = json.find("abortType"); it != json.end()) {
        if (probe->kind() != TaskKind::Composite)
            throw BehaviorTreeError(Where(node) + ": only a composite has an \"abortType\"");
        try {
            node.abortType = ParseAbortType(*it);
        } catch (const FieldError& e) {
            throw BehaviorTreeError(Where(node) + ": field \"abortType\": " + e.what());
        }
    }
    CheckFields(node, loading);

    // Sized once up front: the recursion holds references to the elements, which growing the
    // vector would invalidate.
    node.children.resize(childCount);
    for (size_t i = 0; i < childCount; ++i)
        ParseNode((*childrenIt)[i], node.children[i], path + "/" + std::to_string(i), loading);
}

// Reads the fields into a task that is then discarded, so what readFields rejects is reported at
// load with the node's place. A key that was neither read nor structural is also an error, and the
// first such key is named.
void BehaviorTreeAsset::CheckFields(const Node& node, const Loading& loading) const {
    const AssetScope scope(*this, loading.enclosing);  // outlives the task, whose slots it binds
    const auto task = node.entry->create();
    FieldReader reader(node.json, scope);
    try {
        node.entry->readFields(*task, reader);
    } catch (const FieldError& e) {
        throw BehaviorTreeError(Where(node) + ": " + e.what());
    }
    const auto unused = reader.UnusedKeys({std::begin(kStructuralKeys), std::end(kStructuralKeys)});
    if (!unused.empty()) throw BehaviorTreeError(Where(node) + ": unknown field \"" + unused.front() + "\"");
}

// Takes in the other tree's variables, which already include those merged from its own references.
// A name new to this asset shares the other's variable. For a name both have, the value types must
// agree and this asset's initial value stands: with speed 3 here and speed 5 there, 3 is kept.
void BehaviorTreeAsset::MergeReferenced(const BehaviorTreeAsset& other, const Node& at) {
    for (const auto& v : other.variables_) {
        const auto* mine = FindVariable(v.name);
        if (!mine) {
            variables_.push_back(v);
            continue;
        }
        if (mine->initial->valueType() != v.initial->valueType())
            throw BehaviorTreeError(Where(at) + ": variable \"" + v.name + "\" is a " + mine->initial->kindName() +
                                    " here but a " + v.initial->kindName() + " in \"" + other.file_ + "\"");
    }
}

ENGINE_REGISTER_ASSET(BehaviorTreeAsset)

} // namespace engine::bt
