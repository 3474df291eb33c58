/*
 * Turns parsed JSON into checked C++ values and reports failures as DataError with the file and
 * the field path. The templates in the header push a segment onto path_ for a child value, call
 * the primitive reads defined here, and pop the segment when they leave. Fail throws from wherever
 * the mismatch is found; with collecting on, the nearest enclosing Guarded or Read catches the
 * error and records it. Member lookup works on current_ and cursor_, which ReadFieldsWith sets
 * before visiting the fields and restores afterwards, so nested records do not disturb the outer
 * one.
 */
#include "engine/io/JsonReader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/io/Asset.h"
#include "engine/io/Resources.h"

namespace engine {
namespace {
// Shortest text that reads back as the same double, for error messages. It needs at most 24
// characters, so the buffer cannot run out and result.ec is not checked.
std::string NumberText(double d) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}
} // namespace

// ReadValue has already turned null and "" into an empty reference, so a value that is not a
// string here is a type error.
std::shared_ptr<Asset> ReadContext::ResolveAsset(const JsonValue& value, JsonReader& reader) {
    if (!value.is_string()) reader.Fail(std::string("expected an asset path, got ") + JsonTypeName(value));
    return Resources::LoadReference(value.get_ref<const std::string&>(), reader);
}

Object* ReadContext::ResolveObject(const JsonValue&, const ObjectQuery&, JsonReader& reader) {
    // Fail is [[noreturn]], which is why no return statement follows.
    reader.Fail("object reference outside a template");
}

ReadContext& ReadContext::Default() {
    // Built on first use and shared by the readers constructed without a context. ReadContext has
    // no data members, so sharing it carries no state between readers.
    static ReadContext context;
    return context;
}

// A given context is kept as a plain pointer and not owned: it must outlive the reader.
JsonReader::JsonReader(std::string file, ReadContext* context)
    : file_(std::move(file)), context_(context ? context : &ReadContext::Default()) {}

void JsonReader::Fail(const std::string& message) const { throw ErrorHere(message); }

void JsonReader::Report(const std::string& message) {
    // Fail throws, so the recording below is reached in collecting mode only.
    if (!collecting_) Fail(message);
    Record(ErrorHere(message));
}

// The path is turned into text at this moment, before unwinding lets SegmentGuard pop the segments
// that describe the failing field.
DataError JsonReader::ErrorHere(const std::string& message) const { return DataError(file_, Path(), message); }

// Joins the segments from the outermost inwards. Name a, key k, index 0, name b give a["k"][0].b:
// a dot goes before a name unless it comes first, and brackets attach directly.
std::string JsonReader::Path() const {
    std::string path;
    for (const Segment& s : path_) {
        switch (s.kind) {
        case Segment::Kind::Name:
            if (!path.empty()) path += '.';
            path += s.name;
            break;
        case Segment::Kind::Index: path += '[' + std::to_string(s.index) + ']'; break;
        case Segment::Kind::Key: path += "[\"" + s.key + "\"]"; break;
        }
    }
    return path;
}

// Turns a foreign exception from a record's hook into a DataError at the current path, so the
// handlers that catch DataError can record it like a bad field.
void JsonReader::FailHook(const char*, const std::exception& e) const { Fail(e.what()); }

// Reached when the cast to the wanted type gave null, which also happens when the context returned
// no asset; hence the null checks.
void JsonReader::FailAssetType(const Asset* asset, const std::type_info& wanted) const {
    Fail("asset '" + (asset ? asset->resourcePath() : std::string()) + "' is a " +
         (asset ? asset->TypeName() : std::string("none")) + ", not a " + AssetRegistry::NameOf(wanted));
}

std::string JsonReader::AssetPathOf(const JsonValue& json, const Asset* asset) {
    // A string reference keeps the text as written in the JSON; another form of reference takes
    // the path from the resolved asset.
    if (json.is_string()) return json.get<std::string>();
    return asset ? asset->resourcePath() : std::string();
}

int64_t JsonReader::KeyInteger(const std::string& key, bool& ok) {
    int64_t n = 0;
    const char* end = key.data() + key.size();
    const auto result = std::from_chars(key.data(), end, n);
    // The whole key must be consumed: "12" passes, while "12x", "+5", " 5" and "" do not, nor does
    // a number beyond int64. The result is 0 for some failures and for a valid "0", so callers
    // must test ok first.
    ok = !key.empty() && result.ec == std::errc() && result.ptr == end;
    return n;
}

void JsonReader::ReadParsed(std::string_view text, const std::function<void(const JsonValue&)>& read) {
    JsonValue json;
    try {
        json = ParseJson(text, file_);
    } catch (const DataError& e) {
        // Malformed text leaves nothing to read, so read is skipped and the target keeps its
        // value. The read call stays outside the try, so its own errors are not caught here.
        if (!collecting_) throw;
        Record(e);
        return;
    }
    // json is a local: references taken into it while reading end with this call.
    read(json);
}

const JsonValue* JsonReader::FindCurrentMember(std::string_view name) {
    if (!current_) return nullptr;
    // Files are usually in declaration order: try the member after the last one found first.
    const auto& members = current_->get_ref<const JsonValue::object_t&>();
    const std::size_t n = members.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Wraps past the end to cover the members before the cursor. With three members and
        // cursor_ 2 the order is 2, 0, 1. An empty object skips the loop, so there is no modulo by
        // zero; a miss leaves cursor_ alone.
        const std::size_t i = (cursor_ + k) % n;
        const auto& member = *(members.begin() + static_cast<std::ptrdiff_t>(i));
        if (member.first == name) {
            cursor_ = i + 1;
            return &member.second;
        }
    }
    return nullptr;
}

// Searches from the first member and does not touch cursor_, so adapters can call it in the middle
// of a field visit.
const JsonValue* JsonReader::FindMember(const JsonValue& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    const auto& members = object.get_ref<const JsonValue::object_t&>();
    for (const auto& member : members)
        if (member.first == name) return &member.second;
    return nullptr;
}

bool JsonReader::IsNull(const JsonValue& json) { return json.is_null(); }
bool JsonReader::IsString(const JsonValue& json) { return json.is_string(); }
bool JsonReader::IsObject(const JsonValue& json) { return json.is_object(); }
bool JsonReader::IsArray(const JsonValue& json) { return json.is_array(); }

void JsonReader::ExpectObject(const JsonValue& json) const {
    if (!json.is_object()) Fail(std::string("expected object, got ") + JsonTypeName(json));
}

bool JsonReader::ReadBool(const JsonValue& json) const {
    if (!json.is_boolean()) Fail(std::string("expected boolean, got ") + JsonTypeName(json));
    return json.get<bool>();
}

// The limits are those of the target type, so the caller can narrow the result without wrapping:
// 300 for an int8 is refused here.
int64_t JsonReader::ReadSigned(const JsonValue& json, int64_t min, int64_t max, const char* typeName) const {
    // Must come before the signed branch: is_number_integer is also true for unsigned values, and
    // one above the int64 maximum would turn negative there.
    if (json.is_number_unsigned()) {
        const uint64_t u = json.get<uint64_t>();
        if (u > static_cast<uint64_t>(max))
            Fail("value " + std::to_string(u) + " out of range for " + typeName);
        return static_cast<int64_t>(u);
    }
    if (json.is_number_integer()) {
        const int64_t v = json.get<int64_t>();
        if (v < min || v > max) Fail("value " + std::to_string(v) + " out of range for " + typeName);
        return v;
    }
    if (json.is_number_float()) {
        // A whole number written with a fraction part (3.0) is accepted; 1.5 is not.
        const double d = json.get<double>();
        // The finite test is needed as well, since trunc(infinity) equals infinity.
        if (!std::isfinite(d) || std::trunc(d) != d) Fail("expected integer, got " + NumberText(d));
        if (d < static_cast<double>(min) || d > static_cast<double>(max))
            Fail("value " + NumberText(d) + " out of range for " + typeName);
        return static_cast<int64_t>(d);
    }
    Fail(std::string("expected integer, got ") + JsonTypeName(json));
}

uint64_t JsonReader::ReadUnsigned(const JsonValue& json, uint64_t max, const char* typeName) const {
    if (json.is_number_unsigned()) {
        const uint64_t u = json.get<uint64_t>();
        if (u > max) Fail("value " + std::to_string(u) + " out of range for " + typeName);
        return u;
    }
    if (json.is_number_integer()) {
        const int64_t v = json.get<int64_t>();
        // The sign is tested before the cast, because -1 cast to uint64_t would become the largest
        // value and pass when max is that value.
        if (v < 0 || static_cast<uint64_t>(v) > max) Fail("value " + std::to_string(v) + " out of range for " + typeName);
        return static_cast<uint64_t>(v);
    }
    if (json.is_number_float()) {
        const double d = json.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) Fail("expected integer, got " + NumberText(d));
        if (d < 0 || d > static_cast<double>(max)) Fail("value " + NumberText(d) + " out of range for " + typeName);
        return static_cast<uint64_t>(d);
    }
    Fail(std::string("expected integer, got ") + JsonTypeName(json));
}

double JsonReader::ReadDouble(const JsonValue& json) const {
    // The save form stores NaN and infinities as null.
    if (json.is_null() && nullAsNaN_) return std::numeric_limits<double>::quiet_NaN();
    if (!json.is_number()) Fail(std::string("expected number, got ") + JsonTypeName(json));
    // Integers are accepted too; beyond 2^53 they may round to the nearest double.
    return json.get<double>();
}

float JsonReader::ReadFloat(const JsonValue& json) const {
    const double d = ReadDouble(json);
    // Lets the NaN that ReadDouble makes from null pass, before the range tests.
    if (!std::isfinite(d)) return static_cast<float>(d);
    // The shortest text of the largest float ("3.4028235e+38") reads back a
    // little above it: anything that rounds to a finite float is that float.
    constexpr double largest = std::numeric_limits<float>::max();
    const double roundsToLargest = largest + std::ldexp(1.0, 103);  // half an ulp above
    // Uses >= because a value exactly halfway would round to infinity. 3.5e38 is refused, while
    // 3.4028235e38 lies below the limit and goes on.
    if (std::fabs(d) >= roundsToLargest) Fail("value " + NumberText(d) + " out of range for float");
    // Picked by hand because C++ leaves the conversion of a double beyond the largest float
    // undefined.
    if (std::fabs(d) > largest) return d > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

const std::string& JsonReader::ReadString(const JsonValue& json) const {
    // Static, because the function returns a reference. For a real string the reference points
    // into json and is valid only while json is unchanged.
    static const std::string empty;
    if (json.is_null()) return empty;
    if (!json.is_string()) Fail(std::string("expected string, got ") + JsonTypeName(json));
    return json.get_ref<const std::string&>();
}

std::size_t JsonReader::ArraySize(const JsonValue& json) const {
    if (!json.is_array()) Fail(std::string("expected array, got ") + JsonTypeName(json));
    return json.size();
}

// The index is not checked: callers get the bound from ArraySize first, which also proves that
// json is an array.
const JsonValue& JsonReader::ArrayAt(const JsonValue& json, std::size_t index) { return json[index]; }

std::size_t JsonReader::ObjectSize(const JsonValue& json) const {
    ExpectObject(json);
    return json.size();
}

// Shares its index with ObjectValueAt, so the same index gives a key and its value. It must be
// below ObjectSize; nothing checks it here.
const std::string& JsonReader::ObjectKeyAt(const JsonValue& json, std::size_t index) {
    const auto& members = json.get_ref<const JsonValue::object_t&>();
    return (members.begin() + static_cast<std::ptrdiff_t>(index))->first;
}

const JsonValue& JsonReader::ObjectValueAt(const JsonValue& json, std::size_t index) {
    const auto& members = json.get_ref<const JsonValue::object_t&>();
    return (members.begin() + static_cast<std::ptrdiff_t>(index))->second;
}

} // namespace engine
