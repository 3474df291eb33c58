#pragma once
// Field readers shared by the animation asset loaders (clips, controllers).
// A fault throws AnimJson::Error carrying the field path; the loader turns it
// into one logged line naming the file.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class AnimationClip;
class Asset;
}

namespace engine::AnimJson {

struct Error : std::runtime_error {
    Error(std::string path_, std::string message_)
        : std::runtime_error(path_ + ": " + message_), path(std::move(path_)), message(std::move(message_)) {}
    std::string path;
    std::string message;
};

template <class J>
const char* TypeName(const J& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "boolean";
    if (v.is_number()) return "number";
    if (v.is_string()) return "string";
    if (v.is_array()) return "array";
    return "object";
}

inline std::string Join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
inline std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The member, or none when it is missing or null.
template <class J>
const J* Find(const J& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

template <class J>
void ExpectObject(const J& v, const std::string& path) {
    if (!v.is_object()) throw Error(path.empty() ? "(root)" : path, std::string("expected an object, found ") + TypeName(v));
}

template <class J>
float Float(const J& obj, const char* key, float fallback, const std::string& path) {
    const J* v = Find(obj, key);
    if (!v) return fallback;
    if (!v->is_number()) throw Error(Join(path, key), std::string("expected a number, found ") + TypeName(*v));
    // 1e300 would play as an infinite speed or time.
    const double d = v->template get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw Error(Join(path, key), "number out of range for float");
    return static_cast<float>(d);
}

template <class J>
int Int(const J& obj, const char* key, int fallback, const std::string& path) {
    const J* v = Find(obj, key);
    if (!v) return fallback;
    if (!v->is_number_integer()) throw Error(Join(path, key), std::string("expected a whole number, found ") + TypeName(*v));
    if (v->is_number_unsigned() ? v->template get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                                : (v->template get<int64_t>() < std::numeric_limits<int>::min() ||
                                   v->template get<int64_t>() > std::numeric_limits<int>::max()))
        throw Error(Join(path, key), "number out of range for int32");
    return v->template get<int>();
}

template <class J>
bool Bool(const J& obj, const char* key, bool fallback, const std::string& path) {
    const J* v = Find(obj, key);
    if (!v) return fallback;
    if (!v->is_boolean()) throw Error(Join(path, key), std::string("expected true or false, found ") + TypeName(*v));
    return v->template get<bool>();
}

template <class J>
std::string String(const J& obj, const char* key, const std::string& fallback, const std::string& path) {
    const J* v = Find(obj, key);
    if (!v) return fallback;
    if (!v->is_string()) throw Error(Join(path, key), std::string("expected a string, found ") + TypeName(*v));
    return v->template get<std::string>();
}

// The array member, or none when it is missing.
template <class J>
const J* Array(const J& obj, const char* key, const std::string& path) {
    const J* v = Find(obj, key);
    if (v && !v->is_array()) throw Error(Join(path, key), std::string("expected an array, found ") + TypeName(*v));
    return v;
}

// Resolves a resource path written at a field (a clip, an event's object).
using ResolveAsset = std::function<std::shared_ptr<Asset>(const std::string& resourcePath, const std::string& field)>;

// A clip written as a JSON object (the clip asset's own form) into `clip`; throws Error.
template <class J>
void ReadClip(const J& j, const std::string& path, AnimationClip& clip, const ResolveAsset& resolve);

} // namespace engine::AnimJson
