/*
 * Fills JSON nodes for the JsonWriter templates: each setter replaces the node it is given, while
 * PushBack and AddMember return a reference to a child node for the caller to fill. References to
 * assets and objects are left to the WriteContext, so another context can store them differently
 * without a change to the writer.
 */
#include "engine/io/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/io/Asset.h"

namespace engine {

void WriteContext::WriteAsset(JsonValue& out, const std::shared_ptr<Asset>& asset, const std::string& path,
                              JsonWriter&) {
    // An explicit path wins over the asset's own, so a reference whose asset is not loaded still
    // keeps its path.
    if (!path.empty()) out = path;
    else if (asset && !asset->resourcePath().empty()) out = asset->resourcePath();
    else out = nullptr;
}

void WriteContext::WriteObject(JsonValue& out, Object*, JsonWriter&) { out = nullptr; }

// One instance serves every writer built without a context; it holds no data, so sharing it mixes
// nothing.
WriteContext& WriteContext::Default() {
    static WriteContext context;
    return context;
}

JsonWriter::JsonWriter(WriteContext* context, Options options)
    : context_(context ? context : &WriteContext::Default()), options_(options) {}

void JsonWriter::SetNull(JsonValue& out) { out = nullptr; }
void JsonWriter::SetBool(JsonValue& out, bool value) { out = value; }
void JsonWriter::SetSigned(JsonValue& out, int64_t value) { out = value; }
void JsonWriter::SetUnsigned(JsonValue& out, uint64_t value) { out = value; }

void JsonWriter::SetFloat(JsonValue& out, float value) {
    if (!std::isfinite(value)) {
        out = nullptr;
        return;
    }
    // The double nearest the float's shortest text, so 0.1f is stored as 0.1.
    char buffer[32];
    // Given no format or precision, to_chars picks the fewest digits that read back to the same
    // float. One byte is held back for the terminator strtod needs. Widened directly, 0.1f would
    // become 0.10000000149011612.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    const double shortest = std::strtod(buffer, nullptr);
    // Read back as a float that double can round twice (one pair of floats
    // does): such a float is stored as it is, so every float comes back.
    out = static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

void JsonWriter::SetDouble(JsonValue& out, double value) {
    if (!std::isfinite(value)) out = nullptr;
    else out = value;
}

void JsonWriter::SetString(JsonValue& out, std::string_view value) { out = std::string(value); }
void JsonWriter::MakeArray(JsonValue& out) { out = JsonValue::array(); }

JsonValue& JsonWriter::PushBack(JsonValue& array) {
    array.push_back(nullptr);
    return array.back();
}

void JsonWriter::MakeObject(JsonValue& out) { out = JsonValue::object(); }

// A name already present yields the existing member, so writing it twice keeps only the later
// value.
JsonValue& JsonWriter::AddMember(JsonValue& object, std::string_view name) { return object[std::string(name)]; }

std::string JsonWriter::TextOf(const std::function<void(JsonValue&)>& write, int indent) {
    JsonValue out;
    write(out);
    return DumpJson(out, indent);
}

} // namespace engine
