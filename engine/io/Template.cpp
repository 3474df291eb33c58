/*
 * Reads an object template from JSON: it copies the description, replaces included templates by
 * copies of their trees, then checks the expanded tree without building the objects it describes.
 * Expansion has to come first, because references are looked up by path in the finished tree. The
 * check fills throwaway components from their JSON fields, and a read context passed along with
 * the reader resolves the assets and object references those fields hold. Assets found in either
 * pass gather in one map that the template keeps. ReadHeader, ReadRefParts, TypeNameOf and
 * PickOnObject stand outside the unnamed namespaces, so code that works on built objects can share
 * them.
 */
#include "engine/io/Template.h"

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/io/TemplateParts.h"

namespace engine {
namespace templates {
namespace {

// A type of its own rather than a plain int, so that JsonAdapter can be specialised for layers and
// accept names as well as numbers.
struct LayerValue {
    int value = 0;
};
// Wraps a Quaternion for the same reason: the adapter below also takes Euler angles, which the
// plain Quaternion reading is not asked to do.
struct RotationValue {
    Quaternion value = Quaternion::identity;
};

} // namespace
} // namespace templates

// A specialisation has to stand in a namespace that encloses JsonAdapter, so templates is closed
// here and reopened below. Both adapters come before ReadHeader, whose reads instantiate them.
template <>
struct JsonAdapter<templates::LayerValue> {
    // A layer number 0..31 or a layer name.
    static void Read(JsonReader& reader, const JsonValue& json, templates::LayerValue& layer) {
        if (JsonReader::IsString(json)) {
            const std::string& name = reader.ReadString(json);
            for (int l = 0; l < LayerMask::kLayerCount; ++l) {
                // Layers without a name are compared too, so an empty string is kept from matching
                // the first of them.
                if (!name.empty() && LayerMask::LayerToName(l) == name) {
                    layer.value = l;
                    return;
                }
            }
            reader.Fail("unknown layer '" + name + "'");
        }
        // Read as a wide integer first and narrowed only after the range test: 31 passes, while 32
        // and -1 fail with the number in the message.
        const int64_t n = reader.ReadSigned(json, INT32_MIN, INT32_MAX, "int32");
        if (n < 0 || n >= LayerMask::kLayerCount) reader.Fail("layer " + std::to_string(n) + " out of range 0..31");
        layer.value = static_cast<int>(n);
    }
    // The number is written even when the layer was read by name.
    static void Write(JsonWriter&, JsonValue& out, const templates::LayerValue& layer) { out = layer.value; }
};

template <>
struct JsonAdapter<templates::RotationValue> {
    // Euler degrees {"x","y","z"}, or a quaternion when "w" is given.
    static void Read(JsonReader& reader, const JsonValue& json, templates::RotationValue& rotation) {
        // Only the presence of "w" decides. {"x":0,"y":90,"z":0} is taken as a turn of 90 degrees
        // about y, while the same object with a "w" is read as quaternion components. A value that
        // is not an object goes to the Vector3 reading.
        if (JsonReader::IsObject(json) && JsonReader::FindMember(json, "w")) {
            Quaternion q = Quaternion::identity;
            reader.ReadValue(json, q);
            rotation.value = q;
        } else {
            Vector3 euler;
            reader.ReadValue(json, euler);
            rotation.value = Quaternion::Euler(euler);
        }
    }
    static void Write(JsonWriter& writer, JsonValue& out, const templates::RotationValue& rotation) {
        // Written as a quaternion, also when the value was read from Euler degrees.
        writer.WriteValue(out, rotation.value);
    }
};

namespace templates {

// Reads the fields nodes have in common and leaves components and children as pointers into the
// JSON. The header therefore must not outlive node, nor be used after node is changed.
void ReadHeader(JsonReader& reader, const JsonValue& node, NodeHeader& header) {
    reader.ReadFieldsWith(node, [&](JsonReader& v) {
        // Kept apart from the name itself, so that a caller can tell a missing name from one that
        // equals the default.
        if (JsonReader::FindMember(node, "name")) header.hasName = true;
        v("name", header.name);
        v("tag", header.tag);
        LayerValue layer;
        v("layer", layer);
        // Assigned whether or not "layer" was given, so a node without it gets layer 0 from
        // LayerValue.
        header.layer = layer.value;
        v("active", header.active);
        if (const JsonValue* t = JsonReader::FindMember(node, "transform")) {
            // The pointer is kept along with the values read below, because fields belonging to a
            // particular transform class are read from the same JSON later, once that class has
            // been looked up.
            header.transform = t;
            Visit visit{[&](JsonReader& r, const JsonValue& json) {
                r.ReadFieldsWith(json, [&](JsonReader& tv) {
                    tv("$type", header.transformType);
                    tv("localPosition", header.localPosition);
                    RotationValue rotation;
                    tv("localRotation", rotation);
                    // As with the layer, a transform without "localRotation" sets the identity
                    // here.
                    header.localRotation = rotation.value;
                    tv("localScale", header.localScale);
                });
            }};
            v("transform", visit);
        }
        if (const JsonValue* c = JsonReader::FindMember(node, "components")) {
            // ArraySize is called for its check that the value is a list; the size is not used.
            Visit check{[](JsonReader& r, const JsonValue& json) { r.ArraySize(json); }};
            v("components", check);
            // Tested again because a reader that collects problems carries on after a failed
            // check. The pointer is then left unset, and callers skip the list.
            if (JsonReader::IsArray(*c)) header.components = c;
        }
        if (const JsonValue* c = JsonReader::FindMember(node, "children")) {
            Visit check{[](JsonReader& r, const JsonValue& json) { r.ArraySize(json); }};
            v("children", check);
            if (JsonReader::IsArray(*c)) header.children = c;
        }
    });
}

// Reads the parts of a reference that choose among the components of an object; the "$ref" path
// itself is left to the caller.
RefParts ReadRefParts(JsonReader& reader, const JsonValue& ref) {
    RefParts parts;
    reader.ReadFieldsWith(ref, [&](JsonReader& v) {
        parts.hasComponent = JsonReader::FindMember(ref, "component") != nullptr;
        v("component", parts.component);
        v("index", parts.index);
    });
    // The picking loops count up from 0 and compare with index, so a negative one would match
    // nothing and end in a misleading "no component" message.
    if (parts.index < 0) reader.Fail("index " + std::to_string(parts.index) + " below 0");
    return parts;
}

// Gives a name for error messages. The registry is asked first so that the text shows the name
// used in files; the last resort, type.name(), is implementation-defined and may be hard to read.
std::string TypeNameOf(const std::type_info& type) {
    if (const auto* entry = ComponentRegistry::Find(std::type_index(type))) return entry->name;
    if (type == typeid(GameObject)) return "GameObject";
    if (type == typeid(Transform)) return "Transform";
    return type.name();
}

// Picks the target of a reference on a built object. CheckPick does the matching work on the JSON
// while a template loads, so a change to the picking rules concerns both.
Object* PickOnObject(GameObject* object, const RefParts& parts, const ObjectQuery& query, JsonReader& reader,
                     const std::string& where) {
    Object* found = nullptr;
    if (!parts.hasComponent || parts.component.empty()) {
        if (query.wantsGameObject) return object;
        int count = 0;
        for (const auto& c : object->Components()) {
            if (!query.accepts(c.get())) continue;
            // The count moves only for components the query accepts. With index 1 and components
            // Transform, Monster, Monster, a query for Monster skips the first, counts the second
            // as 0 and returns the third.
            if (count++ == parts.index) return c.get();
        }
        reader.Fail("no " + TypeNameOf(*query.type) + " on '" + where + "'");
    }
    if (parts.component == "GameObject") {
        found = object;
    } else if (parts.component == "Transform") {
        found = object->transform();
    } else {
        int count = 0;
        for (const auto& c : object->Components()) {
            // typeid on a reference to a polymorphic object gives its actual class. The name must
            // be that of this exact class: naming a base class does not find a component of a
            // derived one.
            const Component& component = *c;
            const auto* entry = ComponentRegistry::Find(std::type_index(typeid(component)));
            if (!entry || entry->name != parts.component) continue;
            if (count++ == parts.index) {
                found = c.get();
                break;
            }
        }
        if (!found) reader.Fail("no component '" + parts.component + "' on '" + where + "'");
    }
    // A component found by name may still be of the wrong type for the field, which is why the
    // query is asked again here.
    if (!query.accepts(found)) reader.Fail("'" + parts.component + "' is not a " + TypeNameOf(*query.type));
    return found;
}

namespace {

const JsonValue* FindChildNode(const JsonValue& node, std::string_view name) {
    const JsonValue* children = JsonReader::FindMember(node, "children");
    if (!children || !children->is_array()) return nullptr;
    for (const JsonValue& child : *children) {
        const JsonValue* n = JsonReader::FindMember(child, "name");
        // A child without a usable name goes by "GameObject", and childPath in ExpandIncludes uses
        // the same default, so both agree on paths. Among children of equal name the first one is
        // found.
        const std::string childName = n && n->is_string() ? n->get<std::string>() : "GameObject";
        if (childName == name) return &child;
    }
    return nullptr;
}

// Checks references against the description while a template loads; the
// assets its components name are loaded with it and kept as its dependencies.
class CheckContext final : public ReadContext {
public:
    CheckContext(const JsonValue& root, Template& owner, std::unordered_map<std::string, std::shared_ptr<Asset>>& deps)
        : root_(root), deps_(deps) {
        (void)owner;
    }

    // The base class does the lookup; this override only notes the result under the string that
    // named it. Holding the shared pointer keeps the asset alive as long as the template's map
    // does.
    std::shared_ptr<Asset> ResolveAsset(const JsonValue& value, JsonReader& reader) override {
        auto asset = ReadContext::ResolveAsset(value, reader);
        if (asset && value.is_string()) deps_[value.get<std::string>()] = asset;
        return asset;
    }

    Object* ResolveObject(const JsonValue& value, const ObjectQuery& query, JsonReader& reader) override {
        const JsonValue* ref = JsonReader::FindMember(value, "$ref");
        if (!ref || !ref->is_string()) reader.Fail(std::string("expected {\"$ref\": path}, got ") + JsonTypeName(value));
        const std::string path = ref->get<std::string>();
        const JsonValue* node = &root_;
        // "." (or nothing) is the root; otherwise names of children joined by
        // '/', none of them empty or "." (instantiation finds no such child).
        std::string_view rest = path == "." ? std::string_view() : std::string_view(path);
        // Takes one name per round. "Body/Sprite" gives "Body" with "Sprite" left over, then
        // "Sprite" with nothing left, which ends the loop at that node. The views point into path,
        // which lives until the end of the method.
        while (!rest.empty()) {
            const auto slash = rest.find('/');
            const std::string_view name = rest.substr(0, slash);
            // The test for a trailing slash is needed because "Body/" would otherwise leave an
            // empty rest and pass as "Body".
            if (name.empty() || name == "." || (slash != std::string_view::npos && slash + 1 == rest.size()))
                reader.Fail("malformed object path '" + path + "' in the template");
            node = FindChildNode(*node, name);
            if (!node) reader.Fail("no object at '" + path + "' in the template");
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
        const RefParts parts = ReadRefParts(reader, value);
        CheckPick(*node, parts, query, reader, path);
        return nullptr;  // nothing is built while checking
    }

private:
    // Makes a component only to ask about its type. An unknown class gives null, which callers
    // have to allow for.
    static std::unique_ptr<Component> Probe(const std::string& className) {
        const auto* entry = ComponentRegistry::Find(className);
        return entry ? entry->create() : nullptr;
    }

    void CheckPick(const JsonValue& node, const RefParts& parts, const ObjectQuery& query, JsonReader& reader,
                   const std::string& where) {
        // The node's components as probes, the transform first.
        std::vector<std::pair<std::string, std::unique_ptr<Component>>> probes;
        std::string transformType;
        if (const JsonValue* t = JsonReader::FindMember(node, "transform"))
            if (const JsonValue* type = JsonReader::FindMember(*t, "$type"); type && type->is_string())
                transformType = type->get<std::string>();
        // The transform takes slot 0 whatever its class, and the name comparison further down
        // relies on that.
        if (transformType.empty()) probes.emplace_back("Transform", std::make_unique<Transform>());
        else probes.emplace_back(transformType, Probe(transformType));
        // Classes that cannot be made are still listed, with a null probe, so that counting by
        // name stays right.
        if (const JsonValue* comps = JsonReader::FindMember(node, "components"); comps && comps->is_array())
            for (const JsonValue& c : *comps)
                if (const JsonValue* type = JsonReader::FindMember(c, "$type"); type && type->is_string())
                    probes.emplace_back(type->get<std::string>(), Probe(type->get<std::string>()));

        if (!parts.hasComponent || parts.component.empty()) {
            if (query.wantsGameObject) return;
            int count = 0;
            // The order of the conditions matters: count++ runs only for a probe that exists and
            // is accepted, so index counts fitting components and not list positions.
            for (const auto& [name, probe] : probes)
                if (probe && query.accepts(probe.get()) && count++ == parts.index) return;
            reader.Fail("no " + TypeNameOf(*query.type) + " on '" + where + "'");
        }
        if (parts.component == "GameObject") {
            // There is no GameObject here to hand to the query, so the wanted type is compared
            // directly; the common base Object is accepted too.
            if (!query.wantsGameObject && *query.type != typeid(Object))
                reader.Fail("'GameObject' is not a " + TypeNameOf(*query.type));
            return;
        }
        int count = 0;
        for (const auto& [name, probe] : probes) {
            // "Transform" also means the first probe when its class has another name, such as
            // RectTransform. Comparing addresses works because the binding refers to the vector's
            // own element and not to a copy.
            const bool matches = name == parts.component || (parts.component == "Transform" && &name == &probes[0].first);
            // Only matching names advance the count. For index 1 the first match compares 0 with 1
            // and goes on, and the second is the one tested.
            if (!matches || count++ != parts.index) continue;
            if (!probe || !query.accepts(probe.get()))
                reader.Fail("'" + parts.component + "' is not a " + TypeNameOf(*query.type));
            return;
        }
        reader.Fail("no component '" + parts.component + "' on '" + where + "'");
    }

    // Both members are references to data of the template being read, which must outlive this
    // context.
    const JsonValue& root_;
    std::unordered_map<std::string, std::shared_ptr<Asset>>& deps_;
};

void CheckComponent(JsonReader& reader, const JsonValue& json) {
    const JsonValue* type = JsonReader::FindMember(json, "$type");
    if (!JsonReader::IsObject(json)) reader.Fail(std::string("expected object, got ") + JsonTypeName(json));
    if (!type) reader.Fail("missing \"$type\"");
    // Stays null when the check below fails in a reader that collects problems; otherwise Fail
    // does not return, which the use of entry after it depends on.
    const ComponentRegistry::Entry* entry = nullptr;
    Visit typeCheck{[&](JsonReader& r, const JsonValue& t) {
        const std::string& name = r.ReadString(t);
        entry = ComponentRegistry::Find(name);
        if (!entry) r.Fail("unknown component class '" + name + "'");
        // An entry with createObject set is a transform class, which belongs to the node itself
        // and not in its list.
        if (entry->createObject) r.Fail("'" + name + "' is a transform class: it goes in \"transform\"");
    }};
    reader.ReadMember("$type", *type, typeCheck);
    if (!entry) return;  // recorded while collecting
    if (const JsonValue* enabled = JsonReader::FindMember(json, "$enabled")) {
        // The flag is read only to check its type, then dropped.
        bool flag = true;
        reader.ReadMember("$enabled", *enabled, flag);
    }
    if (entry->readFields) {
        // Reading the fields into a throwaway component is the check itself: it tests the values
        // and, through the reader's context, resolves the assets and object references among them.
        auto probe = entry->create();
        entry->readFields(*probe, reader, json);
    }
}

// Object references inside a value ({"$ref": path} anywhere in it), made
// to start from prefix: an included tree's references named paths from its
// own root, which is now the node at prefix.
void RebaseReferences(JsonValue& value, const std::string& prefix) {
    if (value.is_array()) {
        for (JsonValue& item : value) RebaseReferences(item, prefix);
        return;
    }
    if (!value.is_object()) return;
    if (const auto ref = value.find("$ref"); ref != value.end()) {
        // With prefix "Menu/Result", "Body/Sprite" becomes "Menu/Result/Body/Sprite", and "" or
        // "." becomes "Menu/Result". Members beside "$ref", such as "component" and "index", stay
        // as they are.
        if (ref->is_string()) {
            const std::string path = ref->get<std::string>();
            *ref = path.empty() || path == "." ? prefix : prefix + "/" + path;
        }
        return;
    }
    for (auto& [key, member] : value.items())
        if (key != "children") RebaseReferences(member, prefix);
    // Children get the same prefix and not a longer one, since a reference starts at the root of
    // its tree however deep it stands.
    if (const auto children = value.find("children"); children != value.end() && children->is_array())
        for (JsonValue& child : *children) RebaseReferences(child, prefix);
}

// Replaces each child node that names "$template" by that template's tree
// (already expanded when it loaded); the node's own "name", "active" and
// "transform" fields win over the included root's, the transform's field by
// field. References of the including template reach into the copy by path,
// and the copy's own references keep pointing into it. path: the node's own
// path from the root ("" for the root).
void ExpandIncludes(JsonReader& reader, JsonValue& node,
                    std::unordered_map<std::string, std::shared_ptr<Asset>>& deps, const std::string& path = "") {
    // In nlohmann's library, find on a value that is not an object gives end(), so such a node
    // passes through unchanged.
    const auto children = node.find("children");
    if (children == node.end() || !children->is_array()) return;  // the check reports a bad list
    for (std::size_t i = 0; i < children->size(); ++i) {
        JsonValue& child = (*children)[i];
        if (!child.is_object()) continue;
        const auto include = child.find("$template");
        const auto childPath = [&](const JsonValue& named) {
            const auto n = named.find("name");
            const std::string name = n != named.end() && n->is_string() ? n->get<std::string>() : "GameObject";
            return path.empty() ? name : path + "/" + name;
        };
        if (include == child.end()) {
            // An ordinary child is searched for includes further down, with its own path as the
            // new base.
            ExpandIncludes(reader, child, deps, childPath(child));
            continue;
        }
        // Starts as null and becomes an object only when the load below succeeds.
        JsonValue grafted;
        Visit load{[&](JsonReader& pathReader, const JsonValue& path) {
            const std::string& name = pathReader.ReadString(path);
            auto asset = Resources::LoadReference(name, pathReader);
            const auto* included = dynamic_cast<const Template*>(asset.get());
            if (!included) pathReader.Fail("'" + name + "' is not a template");
            // Included templates count as dependencies as well, under the name they were asked
            // for.
            deps[name] = asset;
            // This is a deep copy, so the changes made below do not reach the loaded asset, which
            // other templates may include too.
            grafted = included->description();
        }};
        // Nothing runs until ReadMember is called on "children" below. The visits are nested as
        // list, element and "$template" so that each step is read through the reader for its own
        // place.
        Visit includingNode{[&](JsonReader& nodeReader, const JsonValue&) {
            for (const auto& [key, value] : child.items())
                if (key != "$template" && key != "name" && key != "active" && key != "transform")
                    nodeReader.Fail("a node that includes a template takes only \"name\", \"active\" and "
                                    "\"transform\", not \"" + key + "\"");
            nodeReader.ReadMember("$template", *include, load);
        }};
        Visit list{[&](JsonReader& listReader, const JsonValue&) { listReader.ReadElement(i, child, includingNode); }};
        reader.ReadMember("children", *children, list);
        if (!grafted.is_object()) continue;  // collecting: the fault is recorded
        // Marks the root of a template file; in its new place the tree is a plain child node.
        grafted.erase("$type");
        for (const char* key : {"name", "active"})
            if (const auto own = child.find(key); own != child.end()) grafted[key] = *own;
        if (const auto own = child.find("transform"); own != child.end()) {
            // update replaces whole members and does not merge inside them: an own "localPosition"
            // of {"x":5} takes the place of the included one entirely, while an included
            // "localScale" stays.
            if (own->is_object() && grafted.contains("transform") && grafted["transform"].is_object())
                grafted["transform"].update(*own);
            else
                grafted["transform"] = *own;
        }
        // Has to follow the overrides, because the node's final name is part of the prefix. A tree
        // named "GameResult" included as "Result" below "Menu" gets "Menu/Result".
        RebaseReferences(grafted, childPath(grafted));
        // Done last: child and include are used up to this point, and the assignment destroys the
        // old node they refer to.
        child = std::move(grafted);
    }
}

// Checks one node and then its children by recursion, so the call depth follows the depth of the
// tree.
void CheckNode(JsonReader& reader, const JsonValue& node) {
    NodeHeader header;
    ReadHeader(reader, node, header);
    // Only a transform that names a class needs this step; for the others ReadHeader has read the
    // common fields already.
    if (header.transform && !header.transformType.empty()) {
        Visit check{[&](JsonReader& r, const JsonValue& json) {
            const ComponentRegistry::Entry* entry = ComponentRegistry::Find(header.transformType);
            Visit typeCheck{[&](JsonReader& tr, const JsonValue&) {
                if (!entry) tr.Fail("unknown transform class '" + header.transformType + "'");
                if (!entry->createObject) tr.Fail("'" + header.transformType + "' is not a transform class");
            }};
            // The type is visited through "$type" itself, so that a wrong class is reported there.
            // The member is known to exist, since transformType was read from it.
            r.ReadMember("$type", *JsonReader::FindMember(json, "$type"), typeCheck);
            // The conditions are tested again because a collecting reader records the failure
            // above and goes on.
            if (entry && entry->createObject && entry->readFields) {
                auto probe = entry->create();
                entry->readFields(*probe, r, json);
            }
        }};
        reader.ReadMember("transform", *header.transform, check);
    }
    if (header.components) {
        Visit each{[](JsonReader& r, const JsonValue& list) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                Visit component{[](JsonReader& cr, const JsonValue& json) { CheckComponent(cr, json); }};
                r.ReadElement(i, JsonReader::ArrayAt(list, i), component);
            }
        }};
        reader.ReadMember("components", *header.components, each);
    }
    if (header.children) {
        Visit each{[](JsonReader& r, const JsonValue& list) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                Visit child{[](JsonReader& cr, const JsonValue& json) { CheckNode(cr, json); }};
                r.ReadElement(i, JsonReader::ArrayAt(list, i), child);
            }
        }};
        reader.ReadMember("children", *header.children, each);
    }
}

} // namespace
} // namespace templates

// Starts with an empty object, so description() has something to return before ReadFrom has run.
Template::Template() : root_(std::make_unique<JsonValue>(JsonValue::object())) {}
// Defined here, where the full JSON header is included, because unique_ptr needs the complete type
// to delete what it owns.
Template::~Template() = default;

void Template::ReadFrom(JsonReader& reader, const JsonValue& json) {
    *root_ = json;
    file_ = reader.file();
    // Cleared before both passes, which add to the map; a second read would otherwise keep assets
    // of the first.
    dependencies_.clear();
    {
        JsonReader expander(reader.file());
        // Both helper readers take over the collecting mode, so that they stop at the first
        // problem or gather them just as the caller's reader does.
        expander.SetCollecting(reader.collecting());
        templates::ExpandIncludes(expander, *root_, dependencies_);
        // The expander keeps its own list of problems, which is passed on here before the check
        // adds its own.
        for (auto& problem : expander.TakeProblems()) reader.AddProblem(std::move(problem));
    }
    // The context refers to the expanded root, so paths that lead into included trees can be
    // followed.
    templates::CheckContext context(*root_, *this, dependencies_);
    JsonReader checker(reader.file(), &context);
    checker.SetCollecting(reader.collecting());
    templates::CheckNode(checker, *root_);
    for (auto& problem : checker.TakeProblems()) reader.AddProblem(std::move(problem));
}

void Template::WriteTo(JsonWriter&, JsonValue& out) {
    out = JsonValue::object();
    // What is written is the expanded tree: included templates appear as full copies, not as
    // "$template" entries.
    for (auto& [key, value] : root_->items())
        if (key != "$type") out[key] = value;
}

std::shared_ptr<Template> Template::FromJson(const JsonValue& description, std::string file) {
    auto made = std::make_shared<Template>();
    // Copied before file is moved into the reader below. This name is also what rootName falls
    // back on.
    made->name = file;
    JsonReader reader(std::move(file));
    made->ReadFrom(reader, description);
    return made;
}

std::shared_ptr<Template> Template::FromText(std::string_view text, std::string file) {
    return FromJson(ParseJson(text, file), std::move(file));
}

std::string Template::rootName() const {
    // A "name" that is not a string counts as missing. Unlike a child node, an unnamed root goes
    // by the asset's name and not by "GameObject".
    if (const JsonValue* n = JsonReader::FindMember(*root_, "name"); n && n->is_string()) return n->get<std::string>();
    return name;
}

} // namespace engine

// Ties the class to "Template", the "$type" that template files carry. It stands outside the
// namespace, hence the qualified class name.
ENGINE_REGISTER_ASSET_AS(engine::Template, "Template")
