/*
 * Converts the engine's math and layer types to and from JSON through paired Read and Write
 * functions. The plain records get both from one macro, so a single field list names the members
 * and fixes their order in both directions. Curves go through a temporary vector of keys, and
 * layer masks have handwritten code because they are read in two forms but written in one.
 */
#include "engine/io/JsonMath.h"

#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"

namespace engine {

// A field list contains commas, so it arrives as variadic arguments and is pasted whole into each
// lambda. Write copies its const argument into a mutable local called value, which lets the same
// expressions compile in both functions.
#define ENGINE_JSON_FIELDS(Type, ...)                                                     \
    void JsonAdapter<Type>::Read(JsonReader& reader, const JsonValue& json, Type& value) { \
        reader.ReadFieldsWith(json, [&](JsonReader& v) { __VA_ARGS__; });                  \
    }                                                                                      \
    void JsonAdapter<Type>::Write(JsonWriter& writer, JsonValue& out, const Type& cvalue) { \
        Type value = cvalue;                                                               \
        writer.WriteFieldsWith(out, [&](JsonWriter& v) { __VA_ARGS__; });                  \
    }

ENGINE_JSON_FIELDS(Vector2, v("x", value.x); v("y", value.y))
ENGINE_JSON_FIELDS(Vector3, v("x", value.x); v("y", value.y); v("z", value.z))
ENGINE_JSON_FIELDS(Vector4, v("x", value.x); v("y", value.y); v("z", value.z); v("w", value.w))
ENGINE_JSON_FIELDS(Vector2Int, v("x", value.x); v("y", value.y))
ENGINE_JSON_FIELDS(Vector3Int, v("x", value.x); v("y", value.y); v("z", value.z))
ENGINE_JSON_FIELDS(Quaternion, v("x", value.x); v("y", value.y); v("z", value.z); v("w", value.w))
ENGINE_JSON_FIELDS(Color, v("r", value.r); v("g", value.g); v("b", value.b); v("a", value.a))
ENGINE_JSON_FIELDS(Color32, v("r", value.r); v("g", value.g); v("b", value.b); v("a", value.a))
ENGINE_JSON_FIELDS(Rect, v("x", value.x); v("y", value.y); v("width", value.width); v("height", value.height))
ENGINE_JSON_FIELDS(Bounds, v("center", value.center); v("extents", value.extents))
ENGINE_JSON_FIELDS(Keyframe, v("time", value.time); v("value", value.value); v("inTangent", value.inTangent);
                   v("outTangent", value.outTangent))

#undef ENGINE_JSON_FIELDS

void JsonAdapter<AnimationCurve>::Read(JsonReader& reader, const JsonValue& json, AnimationCurve& value) {
    std::vector<Keyframe> keys;
    // Starting from the curve's current keys means that JSON without "keys" leaves them in place
    // when SetKeys runs below.
    for (int i = 0; i < value.length(); ++i) keys.push_back(value[i]);
    reader.ReadFieldsWith(json, [&](JsonReader& v) { v("keys", keys); });
    value.SetKeys(std::move(keys));
}

void JsonAdapter<AnimationCurve>::Write(JsonWriter& writer, JsonValue& out, const AnimationCurve& value) {
    std::vector<Keyframe> keys;
    for (int i = 0; i < value.length(); ++i) keys.push_back(value[i]);
    writer.WriteFieldsWith(out, [&](JsonWriter& v) { v("keys", keys); });
}

void JsonAdapter<LayerMask>::Read(JsonReader& reader, const JsonValue& json, LayerMask& value) {
    if (!JsonReader::IsArray(json)) {
        int bits = 0;
        reader.ReadValue(json, bits);
        value = LayerMask(bits);
        return;
    }
    // A list of layer names.
    int bits = 0;
    const std::size_t n = reader.ArraySize(json);
    for (std::size_t i = 0; i < n; ++i) {
        std::string name;
        reader.ReadElement(i, JsonReader::ArrayAt(json, i), name);
        int layer = -1;
        // Empty names are never matched, so they cannot select an unnamed layer. If two layers
        // share a name, the higher index wins.
        for (int l = 0; l < LayerMask::kLayerCount; ++l)
            if (!name.empty() && LayerMask::LayerToName(l) == name) layer = l;
        if (layer < 0) {
            reader.Report("unknown layer '" + name + "'");
            // Skipping here keeps -1 out of the shift below.
            continue;
        }
        // Names on layers 0 and 3 give 1 | 8 = 9; repeating a name changes nothing, and an empty
        // list gives 0.
        bits |= 1 << layer;
    }
    value = LayerMask(bits);
}

void JsonAdapter<LayerMask>::Write(JsonWriter&, JsonValue& out, const LayerMask& value) {
    // A mask read from names is written back as its number.
    JsonWriter::SetSigned(out, value.value);
}

} // namespace engine
