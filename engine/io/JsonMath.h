#pragma once
#include "engine/core/LayerMask.h"
#include "engine/io/Fields.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

// Stored forms of the engine's value types: vectors and quaternions as
// {"x":..,"y":..}, colours as {"r":..,"g":..,"b":..,"a":..}, rectangles as
// {"x","y","width","height"}, bounds as {"center","extents"}, curves as
// {"keys":[{"time","value","inTangent","outTangent"}]}, a layer mask as its
// integer bits (or, when read, a list of layer names). Members left out keep
// their defaults.

namespace engine {

#define ENGINE_JSON_ADAPTER(Type)                                            \
    template <>                                                              \
    struct JsonAdapter<Type> {                                               \
        static void Read(JsonReader& reader, const JsonValue& json, Type& value); \
        static void Write(JsonWriter& writer, JsonValue& out, const Type& value); \
    };

ENGINE_JSON_ADAPTER(Vector2)
ENGINE_JSON_ADAPTER(Vector3)
ENGINE_JSON_ADAPTER(Vector4)
ENGINE_JSON_ADAPTER(Vector2Int)
ENGINE_JSON_ADAPTER(Vector3Int)
ENGINE_JSON_ADAPTER(Quaternion)
ENGINE_JSON_ADAPTER(Color)
ENGINE_JSON_ADAPTER(Color32)
ENGINE_JSON_ADAPTER(Rect)
ENGINE_JSON_ADAPTER(Bounds)
ENGINE_JSON_ADAPTER(Keyframe)
ENGINE_JSON_ADAPTER(AnimationCurve)
ENGINE_JSON_ADAPTER(LayerMask)

#undef ENGINE_JSON_ADAPTER

} // namespace engine
