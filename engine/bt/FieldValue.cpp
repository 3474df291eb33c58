/*
 * Converts JSON values to the plain types of task fields, throwing FieldError with the kind found
 * when a value does not fit. The scalar readers do the strict checking, and the vector and curve
 * readers are built on them, so a bad component or key fails with the scalar's message. Members
 * left out of an object fall back to a default instead of failing.
 */
#include "engine/bt/FieldValue.h"

#include <cmath>
#include <limits>

namespace engine::bt {

std::string JsonKindName(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unsupported value";
    }
}

float ReadFloat(const nlohmann::json& j) {
    if (!j.is_number()) throw FieldError("expected a number, got " + JsonKindName(j));
    return static_cast<float>(j.get<double>());
}

int ReadInt(const nlohmann::json& j) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        const auto v = j.get<long long>();
        // Compared as unsigned because the conversion to long long wraps above its range:
        // 18446744073709551615 becomes -1 in v and would pass the signed check below.
        if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
            throw FieldError("integer out of range");
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw FieldError("integer out of range");
        return static_cast<int>(v);
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Whole floats count as integers: 3.0 gives 3, while 2.5 is refused. NaN fails the first
        // comparison and infinity the bounds, which must hold before the cast, since casting an
        // out-of-range double to int is undefined.
        if (std::trunc(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
        throw FieldError("expected an integer, got " + j.dump());
    }
    throw FieldError("expected an integer, got " + JsonKindName(j));
}

bool ReadBool(const nlohmann::json& j) {
    if (!j.is_boolean()) throw FieldError("expected a boolean, got " + JsonKindName(j));
    return j.get<bool>();
}

std::string ReadString(const nlohmann::json& j) {
    // Null reads as an empty string, where the number and boolean readers throw.
    if (j.is_null()) return std::string();
    if (!j.is_string()) throw FieldError("expected a string, got " + JsonKindName(j));
    return j.get<std::string>();
}

namespace {
// Expects CheckVector to have run first, so an array has the right length and anything else is an
// object. A missing axis is zero: {"y": 2} read as a Vector3 gives (0, 2, 0).
float Axis(const nlohmann::json& j, const char* key, size_t index) {
    if (j.is_array()) return ReadFloat(j.at(index));
    const auto it = j.find(key);
    return it == j.end() ? 0.0f : ReadFloat(*it);
}
void CheckVector(const nlohmann::json& j, size_t n) {
    if (j.is_array() && j.size() == n) return;
    if (j.is_object()) return;
    throw FieldError("expected a vector of " + std::to_string(n) + " components, got " + JsonKindName(j));
}
} // namespace

Vector2 ReadVector2(const nlohmann::json& j) {
    CheckVector(j, 2);
    return Vector2(Axis(j, "x", 0), Axis(j, "y", 1));
}

Vector3 ReadVector3(const nlohmann::json& j) {
    CheckVector(j, 3);
    return Vector3(Axis(j, "x", 0), Axis(j, "y", 1), Axis(j, "z", 2));
}

// Reads the components itself because Axis returns float, which cannot hold every int exactly
// (16777217 would become 16777216) and would let 1.5 through.
Vector2Int ReadVector2Int(const nlohmann::json& j) {
    CheckVector(j, 2);
    if (j.is_array()) return Vector2Int(ReadInt(j[0]), ReadInt(j[1]));
    const int x = j.contains("x") ? ReadInt(j["x"]) : 0;
    const int y = j.contains("y") ? ReadInt(j["y"]) : 0;
    return Vector2Int(x, y);
}

AnimationCurve ReadCurve(const nlohmann::json& j) {
    const nlohmann::json* keys = &j;
    if (j.is_object()) {
        const auto it = j.find("keys");
        if (it == j.end()) throw FieldError("a curve needs \"keys\"");
        keys = &*it;
    }
    if (!keys->is_array()) throw FieldError("expected curve keys, got " + JsonKindName(*keys));
    std::vector<Keyframe> frames;
    for (const auto& k : *keys) {
        if (!k.is_object()) throw FieldError("a curve key must be an object, got " + JsonKindName(k));
        Keyframe f;
        // A member left out keeps the value Keyframe starts with. Keys are passed on in authored
        // order, with no sorting here, and an empty array passes on no keys.
        if (k.contains("time")) f.time = ReadFloat(k["time"]);
        if (k.contains("value")) f.value = ReadFloat(k["value"]);
        if (k.contains("inTangent")) f.inTangent = ReadFloat(k["inTangent"]);
        if (k.contains("outTangent")) f.outTangent = ReadFloat(k["outTangent"]);
        frames.push_back(f);
    }
    return AnimationCurve(std::move(frames));
}

} // namespace engine::bt
