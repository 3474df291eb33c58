/*
 * Makes new object trees, either from a loaded template or from a live object. Both ways build
 * under an inactive holder: first the objects and components exist, then their fields are filled,
 * and last the root moves to its real parent and the holder is destroyed. Templates go through
 * TemplateBuilder, which reads JSON, with a ReadContext turning stored references into objects of
 * the new tree. Live objects are copied field by field by CopyNode and CopyLive, or through a JSON
 * description in InstantiateThroughJson. References inside the copied tree lead to the copies, and
 * references leaving it keep their target.
 */
#include "engine/io/Instantiate.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/LayerMask.h"
#include "engine/core/LentList.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/FieldCopy.h"
#include "engine/io/Resources.h"
#include "engine/io/TemplateParts.h"

namespace engine {

// Builds an object tree from a description in two passes: first every object
// and component (under an inactive holder, so nothing wakes), then every
// field, so references can point anywhere in the new tree.
class TemplateBuilder {
public:
    explicit TemplateBuilder(std::string file) : file_(std::move(file)) {}

    // The second pass starts when nodes_ is complete, so the context can resolve a reference to an
    // object that comes later in the description. The description must outlive this call, because
    // pending_ keeps pointers into it.
    GameObject* Build(const JsonValue& root, std::string rootName, ReadContext& context) {
        holder_ = GameObject::Create("", nullptr);
        holder_->SetActive(false);
        JsonReader reader(file_, &context);
        // Problems are gathered by the reader and logged after the last field; the tree is
        // returned all the same.
        reader.SetCollecting(true);
        GameObject* made = BuildNode(reader, root, holder_->transform(), &rootName);
        for (const Pending& p : pending_)
            if (p.entry->readFields) p.entry->readFields(*p.component, reader, *p.json);
        for (const DataError& problem : reader.problems()) Log::Error(problem.what());
        return made;
    }

    // Moves the finished tree out of the holder, where it comes alive.
    void Place(GameObject* root, Transform* parent, bool worldPositionStays) {
        root->transform()->SetParent(parent, worldPositionStays);
        // The move comes first because the root is a child of the holder until then.
        DestroyImmediate(holder_);
        holder_ = nullptr;
    }

    const std::vector<GameObject*>& nodes() const { return nodes_; }

private:
    // One component waiting for its fields, with the JSON value they are read from.
    struct Pending {
        Component* component;
        const ComponentRegistry::Entry* entry;
        const JsonValue* json;
    };

    GameObject* BuildNode(JsonReader& reader, const JsonValue& node, Transform* parent, const std::string* nameOverride) {
        templates::NodeHeader header;
        templates::ReadHeader(reader, node, header);
        // Build overrides the name of the root alone; children pass nullptr and use their stored
        // name, or "GameObject" when they have none.
        std::string name = nameOverride ? *nameOverride : (header.hasName ? header.name : std::string("GameObject"));
        const ComponentRegistry::Entry* transformEntry =
            header.transformType.empty() ? nullptr : ComponentRegistry::Find(header.transformType);
        // A transform type whose entry has createObject decides how the whole object is made,
        // since the transform comes with it. Without such an entry the object gets a plain
        // GameObject.
        GameObject* go = transformEntry && transformEntry->createObject
                             ? transformEntry->createObject(std::move(name), parent)
                             : GameObject::Create(std::move(name), parent);
        // Recorded before its children, so nodes_ is in pre-order with the root at the front. Both
        // read contexts depend on this: one takes the front as the root, the other looks objects
        // up by their number.
        nodes_.push_back(go);
        go->tag = header.tag;
        go->layer = header.layer;
        go->SetActive(header.active);
        Transform* t = go->transform();
        t->SetLocalPosition(header.localPosition);
        t->SetLocalRotation(header.localRotation);
        t->SetLocalScale(header.localScale);
        // The common placement was set above; what remains are the extra fields of a special
        // transform type.
        if (transformEntry && transformEntry->createObject && transformEntry->readFields)
            pending_.push_back(Pending{t, transformEntry, header.transform});
        if (header.components) {
            for (const JsonValue& c : *header.components) {
                const JsonValue* type = JsonReader::FindMember(c, "$type");
                if (!type || !type->is_string()) continue;
                const ComponentRegistry::Entry* entry = ComponentRegistry::Find(type->get<std::string>());
                if (!entry || entry->createObject) continue;  // refused when the template loaded
                Component* component = go->AddComponent(entry->name);
                if (!component) continue;
                // When "$enabled" is absent or not a boolean, the component keeps the state
                // AddComponent gave it.
                if (const JsonValue* enabled = JsonReader::FindMember(c, "$enabled"); enabled && enabled->is_boolean())
                    component->SetEnabled(enabled->get<bool>());
                pending_.push_back(Pending{component, entry, &c});
            }
        }
        if (header.children)
            for (const JsonValue& child : *header.children) BuildNode(reader, child, t, nullptr);
        return go;
    }

    std::string file_;
    GameObject* holder_ = nullptr;
    std::vector<GameObject*> nodes_;
    std::vector<Pending> pending_;
};

namespace {

// References of a template's components: "$ref" paths into the new tree;
// asset paths from the template's dependencies.
class TemplateContext final : public ReadContext {
public:
    // The node list is held by reference and is still empty here; the builder fills it before the
    // first reference is resolved.
    TemplateContext(const Template& t, const std::vector<GameObject*>& nodes) : template_(t), nodes_(nodes) {}

    std::shared_ptr<Asset> ResolveAsset(const JsonValue& value, JsonReader& reader) override {
        if (value.is_string()) {
            // The template's own dependencies are asked first; a path not among them, or a value
            // that is no string, goes on to the base context.
            auto it = template_.dependencies().find(value.get<std::string>());
            if (it != template_.dependencies().end()) return it->second;
        }
        return ReadContext::ResolveAsset(value, reader);
    }

    Object* ResolveObject(const JsonValue& value, const ObjectQuery& query, JsonReader& reader) override {
        const JsonValue* ref = JsonReader::FindMember(value, "$ref");
        // The next line uses ref unchecked, so this relies on Fail not returning.
        if (!ref || !ref->is_string()) reader.Fail(std::string("expected {\"$ref\": path}, got ") + JsonTypeName(value));
        const std::string path = ref->get<std::string>();
        // An empty path or "." means the root itself. Other paths are looked up from the root's
        // transform, whichever object holds the reference.
        GameObject* target = nodes_.front();
        if (!path.empty() && path != ".") {
            Transform* t = nodes_.front()->transform()->Find(path);
            if (!t) reader.Fail("no object at '" + path + "' in the template");
            target = t->gameObject();
        }
        // The path only finds the object; the remaining parts of the reference and the query
        // decide whether it or one of its components is meant.
        return templates::PickOnObject(target, templates::ReadRefParts(reader, value), query, reader, path);
    }

private:
    const Template& template_;
    const std::vector<GameObject*>& nodes_;
};

// A live tree written for copying: references into the tree as node numbers
// (pre-order), anything else through side tables, so the copy keeps them.
class CopyWriteContext final : public FieldCopy::WriteSide {
public:
    // Pre-order number of each object in the copied tree. It must be complete before writing
    // starts, since a field may refer to an object written later.
    std::unordered_map<const GameObject*, int> nodeIndex;
    // Targets outside the tree, addressed by position. Each such reference adds an entry, even
    // when the same object was met before.
    std::vector<Ref<Object>> externals;

    // Null is written as JSON null. A reference to the third object of the tree becomes {"$node":
    // 2}, and one to the component at index 1 on it becomes {"$node": 2, "$slot": 1}. A target
    // outside the tree becomes {"$external": k}, with k its place in externals.
    void WriteObject(JsonValue& out, Object* object, JsonWriter&) override {
        if (!object) {
            out = nullptr;
            return;
        }
        const GameObject* owner = nullptr;
        const Component* component = dynamic_cast<const Component*>(object);
        if (component) owner = component->gameObject();
        else owner = dynamic_cast<const GameObject*>(object);
        // An object that is neither a component nor a game object has no owner and is therefore
        // kept as external.
        auto it = owner ? nodeIndex.find(owner) : nodeIndex.end();
        if (it == nodeIndex.end()) {
            out = JsonValue::object();
            out["$external"] = externals.size();
            externals.emplace_back(object);
            return;
        }
        out = JsonValue::object();
        out["$node"] = it->second;
        if (component) {
            // The component's place: its index among the object's components.
            const auto& list = owner->Components();
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].get() == component) out["$slot"] = i;
        }
    }
};

class CopyReadContext final : public ReadContext {
public:
    // Both arguments are held by reference, so the write context and the slot map must outlive the
    // reading.
    CopyReadContext(const CopyWriteContext& written, const std::vector<std::vector<int>>& slotMap)
        : written_(written), slotMap_(slotMap) {}
    // Points at the builder's list and must be set before Build. The list fills during the first
    // pass and is read in the second.
    const std::vector<GameObject*>* nodes = nullptr;

    std::shared_ptr<Asset> ResolveAsset(const JsonValue& value, JsonReader& reader) override {
        return FieldCopy::ResolveAssetPlace(value, written_, reader);
    }

    Object* ResolveObject(const JsonValue& value, const ObjectQuery& query, JsonReader& reader) override {
        Object* found = nullptr;
        if (const JsonValue* ext = JsonReader::FindMember(value, "$external")) {
            // The original target itself is returned, so the copy shares it with the original.
            found = written_.externals.at(ext->get<std::size_t>()).get();
        } else if (const JsonValue* node = JsonReader::FindMember(value, "$node")) {
            const auto n = node->get<std::size_t>();
            GameObject* go = nodes->at(n);
            found = go;
            if (const JsonValue* slot = JsonReader::FindMember(value, "$slot")) {
                // "$slot" counts the original's components, and the copy may have fewer. If the
                // original's index 2 was not copied, its index 3 is found at 2 on the copy, and a
                // reference to index 2 itself gives -1 and so none.
                const int mapped = slotMap_.at(n).at(slot->get<std::size_t>());
                found = mapped < 0 ? nullptr : go->Components()[static_cast<std::size_t>(mapped)].get();
            }
        } else {
            reader.Fail("unexpected object reference");
        }
        // A referenced object freed since (or a component not copied) reads as none.
        if (found && !query.accepts(found)) return nullptr;
        return found;
    }

private:
    const CopyWriteContext& written_;
    const std::vector<std::vector<int>>& slotMap_;
};

// Lists the tree in pre-order, the order in which BuildNode records new objects. The two must
// agree, because a node number taken from this list is used as an index into the builder's.
void Collect(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (int i = 0; i < go->transform()->childCount(); ++i) Collect(go->transform()->GetChild(i)->gameObject(), out);
}

// Writes one live object's node; slots maps each original component index to
// its index on the copy (-1 when not copied).
JsonValue WriteNode(GameObject* go, JsonWriter& writer, std::vector<std::vector<int>>& slots,
                    const std::unordered_map<const GameObject*, int>& nodeIndex, bool isRoot) {
    // The node is handed straight to TemplateBuilder::Build, so its members must stay those the
    // template reader takes.
    JsonValue node = JsonValue::object();
    node["name"] = go->name;
    node["tag"] = go->tag;
    node["layer"] = go->layer;
    node["active"] = go->activeSelf();
    Transform* t = go->transform();
    JsonValue transform = JsonValue::object();
    const auto* transformEntry = ComponentRegistry::Find(std::type_index(typeid(*t)));
    // Only a class derived from Transform is named; a plain transform carries no "$type".
    if (transformEntry && typeid(*t) != typeid(Transform)) transform["$type"] = transformEntry->name;
    // The copy's root starts where the original stands in the world.
    writer.WriteValue(transform["localPosition"], isRoot ? t->position() : t->localPosition());
    writer.WriteValue(transform["localRotation"], isRoot ? t->rotation() : t->localRotation());
    writer.WriteValue(transform["localScale"], t->localScale());
    if (transformEntry && transformEntry->createObject && transformEntry->writeFields) {
        JsonValue body;
        transformEntry->writeFields(*t, writer, body);
        // Fields sit beside the header members in one object, as readFields gets that same object
        // later. A field with the name of a header member replaces its value.
        for (auto& [k, v] : body.items()) transform[k] = v;
    }
    node["transform"] = std::move(transform);

    // Starts with every component marked as not copied; registered ones get their new index below.
    std::vector<int> slot(go->Components().size(), -1);
    // Index 0 is the transform, which exists as soon as the object does. That is why the loop and
    // the count of copied components both start at 1.
    slot[0] = 0;
    JsonValue components = JsonValue::array();
    int copied = 1;
    for (std::size_t i = 1; i < go->Components().size(); ++i) {
        Component* c = go->Components()[i].get();
        const auto* entry = ComponentRegistry::Find(std::type_index(typeid(*c)));
        if (!entry) {
            Log::Warning(std::string("Instantiate: component class not registered, not copied: ") + typeid(*c).name());
            continue;
        }
        JsonValue comp = JsonValue::object();
        comp["$type"] = entry->name;
        comp["$enabled"] = c->enabled();
        if (entry->writeFields) {
            JsonValue body;
            entry->writeFields(*c, writer, body);
            for (auto& [k, v] : body.items()) comp[k] = v;
        }
        components.push_back(std::move(comp));
        // With components Transform, A, an unregistered one and B, slot ends as 0, 1, -1, 2. This
        // holds as long as the builder adds the components in the order written here.
        slot[i] = copied++;
    }
    // Stored by node number, so slots[n][i] answers for component i of object n.
    slots[static_cast<std::size_t>(nodeIndex.at(go))] = std::move(slot);
    node["components"] = std::move(components);

    JsonValue children = JsonValue::array();
    for (int i = 0; i < t->childCount(); ++i)
        children.push_back(WriteNode(t->GetChild(i)->gameObject(), writer, slots, nodeIndex, false));
    node["children"] = std::move(children);
    return node;
}

GameObject* Finish(TemplateBuilder& builder, GameObject* root, Transform* parent, bool worldPositionStays) {
    builder.Place(root, parent, worldPositionStays);
    return root;
}

// Builds the tree under the builder's holder and leaves it there, so a caller can still place the
// root before it comes alive. A root named "Door" becomes "Door(Clone)"; the other objects keep
// their names.
GameObject* BuildFromTemplate(const Template& original, TemplateBuilder& builder) {
    // Fields are read after every object is built, so the root is there for references.
    TemplateContext context(original, builder.nodes());
    return builder.Build(original.description(), original.rootName() + "(Clone)", context);
}

} // namespace

GameObject* Instantiate(const Template& original, Transform* parent, bool worldPositionStays) {
    TemplateBuilder builder(original.file());
    GameObject* root = BuildFromTemplate(original, builder);
    return Finish(builder, root, parent, worldPositionStays);
}

GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    TemplateBuilder builder(original.file());
    GameObject* root = BuildFromTemplate(original, builder);
    // Under the holder (at the origin) local placement is world placement.
    root->transform()->SetLocalPosition(position);
    root->transform()->SetLocalRotation(rotation);
    // Passing true keeps the world placement just set when the root moves. With position (5,0,0)
    // and an unrotated, unscaled parent at (2,0,0), the root ends at local (3,0,0).
    return Finish(builder, root, parent, true);
}

// An empty reference is logged and gives nullptr, so a caller that may hold one has to test the
// result.
GameObject* Instantiate(const AssetRef<Template>& original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the template is none");
        return nullptr;
    }
    return Instantiate(*original, parent, worldPositionStays);
}

GameObject* Instantiate(const AssetRef<Template>& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the template is none");
        return nullptr;
    }
    return Instantiate(*original, position, rotation, parent);
}

namespace {
// The live copy through the template writer and reader.
GameObject* CopyLiveThroughJson(GameObject* original, TemplateBuilder& builder) {
    std::vector<GameObject*> originals;
    Collect(original, originals);
    CopyWriteContext written;
    // All objects are numbered before the first is written, so that a reference to a later one is
    // not mistaken for an external.
    for (std::size_t i = 0; i < originals.size(); ++i) written.nodeIndex[originals[i]] = static_cast<int>(i);
    JsonWriter writer(&written);
    std::vector<std::vector<int>> slots(originals.size());
    // Kept in a local until Build returns, since the builder points into it between its two
    // passes.
    const JsonValue description = WriteNode(original, writer, slots, written.nodeIndex, true);
    CopyReadContext context(written, slots);
    context.nodes = &builder.nodes();
    return builder.Build(description, original->name + "(Clone)", context);
}

// The objects of the original tree (game objects, transforms, components)
// beside their copies, sorted by the original; a component that was not
// copied has none.
using CopyPairs = std::vector<std::pair<Object*, Object*>>;

// Tells the field copy where a reference should lead. The pairs are held by reference and must be
// sorted by original before Map is first called.
class CopyTargets final : public FieldCopy::Targets {
public:
    explicit CopyTargets(const CopyPairs& pairs) : pairs_(pairs) {}
    Object* Map(Object* original) override {
        const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original,
                                         [](const auto& pair, const Object* o) { return pair.first < o; });
        // A copied object gives its copy, and a component that was not copied gives nullptr.
        // Anything absent from the pairs, null included, comes back unchanged, which is how
        // references out of the tree survive.
        return it != pairs_.end() && it->first == original ? it->second : original;
    }

private:
    const CopyPairs& pairs_;
};

// A component made by CopyNode whose fields are still to be copied. The target comes first, as in
// the call to copyFields.
struct PendingCopy {
    Component* to;
    Component* from;
    const ComponentRegistry::Entry* entry;
};

// The lists a live copy works in, kept between copies.
CopyPairs keptPairs;
std::vector<PendingCopy> keptPending;

// Builds the copy of one object as the reader builds it from the written
// node (header values through the same checks), then its children.
GameObject* CopyNode(GameObject* go, Transform* parent, std::string name, bool isRoot, FieldCopy& copy,
                     CopyPairs& pairs, std::vector<PendingCopy>& pending) {
    Transform* t = go->transform();
    const Transform& kind = *t;
    const auto* transformEntry = ComponentRegistry::Find(std::type_index(typeid(kind)));
    // True when the transform has a class of its own that must create the object; otherwise the
    // copy is made as a plain GameObject.
    const bool typed = transformEntry && typeid(kind) != typeid(Transform) && transformEntry->createObject;
    Vector3 localPosition;
    Quaternion localRotation = Quaternion::identity;
    Vector3 localScale = Vector3::one;
    // The copy's root starts where the original stands in the world.
    copy.CopyValue(localPosition, isRoot ? t->position() : t->localPosition());
    copy.CopyValue(localRotation, isRoot ? t->rotation() : t->localRotation());
    copy.CopyValue(localScale, t->localScale());
    int layer = 0;
    // A layer outside the range is reported and the copy falls back to layer 0, so an object on
    // layer 40 is copied to layer 0 rather than refused.
    if (go->layer >= 0 && go->layer < LayerMask::kLayerCount) layer = go->layer;
    else copy.reader().Report("layer " + std::to_string(go->layer) + " out of range 0..31");

    GameObject* made = typed ? transformEntry->createObject(std::move(name), parent)
                             : GameObject::Create(std::move(name), parent);
    made->tag = go->tag;
    made->layer = layer;
    made->SetActive(go->activeSelf());
    Transform* madeTransform = made->transform();
    madeTransform->SetLocalPosition(localPosition);
    madeTransform->SetLocalRotation(localRotation);
    madeTransform->SetLocalScale(localScale);
    // The object and its transform are entered separately, since a field may refer to either.
    pairs.emplace_back(go, made);
    pairs.emplace_back(t, madeTransform);
    // Fields wait until the whole tree exists; copied now, a reference to a later sibling would
    // find no pair and keep pointing at the original.
    if (typed && transformEntry->copyFields) pending.push_back(PendingCopy{madeTransform, t, transformEntry});

    const auto& components = go->Components();
    for (std::size_t i = 1; i < components.size(); ++i) {
        Component* c = components[i].get();
        const Component& ckind = *c;
        const auto* entry = ComponentRegistry::Find(std::type_index(typeid(ckind)));
        // A class that creates its own object cannot be added to an existing one, so it is passed
        // over without a message, while an unregistered class is logged.
        if (!entry || entry->createObject) {
            if (!entry)
                Log::Warning(std::string("Instantiate: component class not registered, not copied: ") +
                             typeid(ckind).name());
            // The pair with no copy matters: without it Map would return the original's component,
            // and the copy would refer into the original tree.
            pairs.emplace_back(c, nullptr);
            continue;
        }
        Component* component = made->AddComponent(entry->name);
        // Entered before the null test, so a component that AddComponent did not make also reads
        // as none.
        pairs.emplace_back(c, component);
        if (!component) continue;
        component->SetEnabled(c->enabled());
        if (entry->copyFields) pending.push_back(PendingCopy{component, c, entry});
    }
    // The copies hang under the holder while this runs, so the child lists being walked do not
    // grow, even when the copy is later placed under the original itself.
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        CopyNode(child, madeTransform, child->name, false, copy, pairs, pending);
    }
    return made;
}

// The live copy field by field, as the writer and reader would make it:
// the same objects in the same order, then every field.
GameObject* CopyLive(GameObject* original, GameObject*& holder) {
    LentList<CopyPairs> pairs(keptPairs);
    LentList<std::vector<PendingCopy>> pending(keptPending);
    // Takes the list while it is still empty; it is filled by CopyNode and sorted before the first
    // copyFields.
    CopyTargets targets(pairs.list());
    FieldCopy copy(targets, original->name);
    // Handed back through the parameter, because the caller may set the root's position before
    // PlaceCopy destroys the holder.
    holder = GameObject::Create("", nullptr);
    holder->SetActive(false);
    GameObject* root =
        CopyNode(original, holder->transform(), original->name + "(Clone)", true, copy, pairs.list(), pending.list());
    // Map searches by halves and needs this order. The pending entries hold object pointers rather
    // than places in this list, so sorting does not disturb them.
    std::sort(pairs.list().begin(), pairs.list().end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // Runs in the order the components were made, parents before their children.
    for (const PendingCopy& p : pending.list()) p.entry->copyFields(*p.to, *p.from, copy);
    for (const DataError& problem : copy.reader().problems()) Log::Error(problem.what());
    return root;
}

// The last step for a live copy, as TemplateBuilder::Place is for a built one: after it the root
// belongs to parent and the holder is gone.
GameObject* PlaceCopy(GameObject* root, GameObject* holder, Transform* parent, bool worldPositionStays) {
    root->transform()->SetParent(parent, worldPositionStays);
    DestroyImmediate(holder);
    return root;
}
} // namespace

// The copied root carries the original's world placement as its local one until it is moved, and
// worldPositionStays decides how SetParent treats it.
GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is none");
        return nullptr;
    }
    GameObject* holder = nullptr;
    GameObject* root = CopyLive(original, holder);
    return PlaceCopy(root, holder, parent, worldPositionStays);
}

GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is none");
        return nullptr;
    }
    GameObject* holder = nullptr;
    GameObject* root = CopyLive(original, holder);
    // Under the holder (at the origin) local placement is world placement.
    root->transform()->SetLocalPosition(position);
    root->transform()->SetLocalRotation(rotation);
    // True for the same reason as with a template: the given position and rotation are meant in
    // the world, not relative to parent.
    return PlaceCopy(root, holder, parent, true);
}

// Copies the same kind of tree by writing it as a description and building from that, instead of
// field by field. The original's name takes the place of the file name given to the reader.
GameObject* InstantiateThroughJson(GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is none");
        return nullptr;
    }
    TemplateBuilder builder(original->name);
    GameObject* root = CopyLiveThroughJson(original, builder);
    return Finish(builder, root, parent, worldPositionStays);
}

} // namespace engine
