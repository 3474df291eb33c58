/*
 * Handles the values a live copy cannot take directly, by writing them to JSON and reading that
 * back with the same reader and writer. WriteSide puts each asset or object in a side table and
 * leaves its index in the JSON; ReadSide looks the index up in that same table, sharing the asset
 * as it is and sending the object through Targets. The direct copies of Bounds and AnimationCurve
 * avoid this detour when every number is finite.
 */
#include "engine/io/FieldCopy.h"

#include <nlohmann/json.hpp>

#include "engine/io/Asset.h"

namespace engine {

void FieldCopy::WriteSide::WriteAsset(JsonValue& out, const std::shared_ptr<Asset>& asset, const std::string&,
                                      JsonWriter&) {
    if (!asset) {
        out = nullptr;
        return;
    }
    out = JsonValue::object();
    // The size before the push is the new entry's index: the first asset gets 0, the second 1.
    out["$asset"] = assets.size();
    assets.push_back(asset);
}

void FieldCopy::WriteSide::WriteObject(JsonValue& out, Object* object, JsonWriter&) {
    if (!object) {
        out = nullptr;
        return;
    }
    out = JsonValue::object();
    out["$object"] = objects.size();
    objects.push_back(object);
}

std::shared_ptr<Asset> FieldCopy::ResolveAssetPlace(const JsonValue& value, const WriteSide& written,
                                                    JsonReader& reader) {
    const JsonValue* index = JsonReader::FindMember(value, "$asset");
    if (!index) return ReadContext::Default().ResolveAsset(value, reader);
    return written.assets.at(index->get<std::size_t>());
}

std::shared_ptr<Asset> FieldCopy::ReadSide::ResolveAsset(const JsonValue& value, JsonReader& reader) {
    return ResolveAssetPlace(value, written_, reader);
}

Object* FieldCopy::ReadSide::ResolveObject(const JsonValue& value, const ObjectQuery& query, JsonReader& reader) {
    const JsonValue* index = JsonReader::FindMember(value, "$object");
    if (!index) reader.Fail("unexpected object reference");
    Object* found = targets_.Map(written_.objects.at(index->get<std::size_t>()));
    // A mapped object the query does not accept reads back as none.
    return found && query.accepts(found) ? found : nullptr;
}

FieldCopy::FieldCopy(Targets& targets, std::string file)
    : targets_(targets), readSide_(writeSide_, targets), writer_(&writeSide_), reader_(std::move(file), &readSide_) {
    reader_.SetCollecting(true);
}

FieldCopy::~FieldCopy() = default;

void FieldCopy::RoundTrip(void* to, void* from, void (*write)(JsonWriter&, JsonValue&, void*),
                          void (*read)(JsonReader&, const JsonValue&, void*)) {
    // Writing must come first, since it fills the tables that the indices in this JSON point into.
    JsonValue json;
    write(writer_, json, from);
    read(reader_, json, to);
}

std::shared_ptr<Asset> FieldCopy::SharedAsset(std::shared_ptr<Asset> asset, std::string& path) {
    // The asset must not be null; CopyValue resets an empty reference before it gets here.
    path = asset->resourcePath();
    return asset;
}

bool DirectCopy<Bounds>::Copy(const Bounds& from, Bounds& to) {
    // Works on a copy, so a finite center followed by a NaN in extents leaves `to` untouched.
    Bounds made = to;
    if (!DirectCopy<Vector3>::Copy(from.center, made.center) || !DirectCopy<Vector3>::Copy(from.extents, made.extents))
        return false;
    to = made;
    return true;
}

bool DirectCopy<AnimationCurve>::Copy(const AnimationCurve& from, AnimationCurve& to) {
    // All keys are checked before any is set, so a refusal leaves `to` as it was.
    for (const Keyframe& k : from.keys())
        if (!fields::StoredExactly(k.time) || !fields::StoredExactly(k.value) || !fields::StoredExactly(k.inTangent) ||
            !fields::StoredExactly(k.outTangent))
            return false;
    // The reader sets the keys it read, which sorts them.
    to.SetKeys(from.keys());
    return true;
}

} // namespace engine
