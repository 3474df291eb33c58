#pragma once
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/bt/BoxedValue.h"
#include "engine/io/JsonReader.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace engine::bt {

// A value in a tree asset that does not fit its field; the loader adds the
// node and the file to the message.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Extension point for field types the platform does not know (the game's
// own records): specialise with `static void Read(const nlohmann::json&, T&)`,
// throwing FieldError on a bad value.
template <class T>
struct TaskFieldReader;

template <class T>
concept HasCustomFieldReader = requires(const nlohmann::json& j, T& t) { TaskFieldReader<T>::Read(j, t); };

std::string JsonKindName(const nlohmann::json& j);

// Types the engine's JSON reader knows and this one does not: asset
// references (resolved through Resources), records declaring Fields, types
// with a JsonAdapter, enumerations with named entries.
template <class T>
constexpr bool ReadByEngineJson() {
    if constexpr (fields::IsAssetRef<T>::value || fields::HasAdapter<T> || fields::DeclaresFields<T, JsonReader>)
        return true;
    else if constexpr (std::is_enum_v<T>) return fields::EnumHasNames<T>;
    else return false;
}

// Reads through the engine's JSON reader; its errors become FieldErrors.
template <class T>
void ReadWithEngineJson(const nlohmann::json& j, T& out) {
    const JsonValue value = j;
    JsonReader reader;
    try {
        reader.Read(value, out);
    } catch (const DataError& e) {
        throw FieldError(e.message());
    }
}

template <class T>
struct IsVector : std::false_type {};
template <class U>
struct IsVector<std::vector<U>> : std::true_type {
    using Element = U;
};

template <class T>
constexpr bool HasLiteralForm() {
    if constexpr (HasCustomFieldReader<T> || ReadByEngineJson<T>()) return true;
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) return true;
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                       std::is_same_v<T, Vector2Int> || std::is_same_v<T, AnimationCurve>) return true;
    else if constexpr (IsRef<T>::value) return true;  // only as null
    else if constexpr (IsVector<T>::value) return HasLiteralForm<typename IsVector<T>::Element>();
    else return false;
}

float ReadFloat(const nlohmann::json& j);
int ReadInt(const nlohmann::json& j);
bool ReadBool(const nlohmann::json& j);
std::string ReadString(const nlohmann::json& j);
Vector2 ReadVector2(const nlohmann::json& j);
Vector3 ReadVector3(const nlohmann::json& j);
Vector2Int ReadVector2Int(const nlohmann::json& j);
// Keys as [{"time", "value", "inTangent", "outTangent"}...], bare or under "keys".
AnimationCurve ReadCurve(const nlohmann::json& j);

// Reads one authored value into out. Object handles have no literal form in
// an asset beyond null (objects reach a tree at run time).
template <class T>
void ReadFieldValue(const nlohmann::json& j, T& out) {
    if constexpr (HasCustomFieldReader<T>) {
        TaskFieldReader<T>::Read(j, out);
    } else if constexpr (ReadByEngineJson<T>()) {
        ReadWithEngineJson(j, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        out = ReadBool(j);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(ReadFloat(j));
    } else if constexpr (std::is_integral_v<T>) {
        out = static_cast<T>(ReadInt(j));
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(ReadInt(j));
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = ReadString(j);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        out = ReadVector2(j);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        out = ReadVector3(j);
    } else if constexpr (std::is_same_v<T, Vector2Int>) {
        out = ReadVector2Int(j);
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        out = ReadCurve(j);
    } else if constexpr (IsRef<T>::value) {
        if (!j.is_null()) throw FieldError("an object reference can only be null in a tree asset, got " + JsonKindName(j));
        out = T();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) throw FieldError("expected an array, got " + JsonKindName(j));
        T values;
        values.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename IsVector<T>::Element e{};
            try {
                ReadFieldValue(j[i], e);
            } catch (const FieldError& err) {
                throw FieldError("element " + std::to_string(i) + ": " + err.what());
            }
            values.push_back(std::move(e));
        }
        out = std::move(values);
    } else {
        static_assert(HasLiteralForm<T>(), "no reader for this task field type: specialise TaskFieldReader");
    }
}

} // namespace engine::bt
