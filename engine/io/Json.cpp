#include "engine/io/Json.h"

#include <filesystem>
#include <fstream>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

DataError::DataError(std::string file, std::string path, std::string message)
    : std::runtime_error(Compose(file, path, message)),
      file_(std::move(file)),
      path_(std::move(path)),
      message_(std::move(message)) {}

std::string DataError::Compose(const std::string& file, const std::string& path, const std::string& message) {
    std::string text;
    if (!file.empty()) text += file + ": ";
    if (!path.empty()) text += path + ": ";
    return text + message;
}

namespace {

[[noreturn]] void Refuse(std::string_view file, const std::string& message) {
    throw DataError(std::string(file), "", message);
}

// One pass before parsing: the parser would otherwise stop at a NUL as at the
// end, and values nested past the limit would overflow the stack of every
// recursive walk (copies, dumps) after it.
void CheckShape(std::string_view text, std::string_view file) {
    if (text.size() > kMaxJsonBytes)
        Refuse(file, "file of " + std::to_string(text.size()) + " bytes exceeds the limit of " +
                         std::to_string(kMaxJsonBytes) + " bytes");
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') Refuse(file, "malformed JSON: NUL byte at offset " + std::to_string(i));
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                Refuse(file, "malformed JSON: nesting deeper than " + std::to_string(kMaxJsonDepth) +
                                 " levels at offset " + std::to_string(i));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

// nlohmann's text starts with "[json.exception.parse_error.101] parse error at line 1, column 5: ...".
std::string Reason(const nlohmann::json::exception& e) {
    std::string what = e.what();
    const auto at = what.find("] ");
    if (what.rfind("[json.exception.", 0) == 0 && at != std::string::npos) what = what.substr(at + 2);
    return what;
}

template <class J>
J ParseChecked(std::string_view text, std::string_view file) {
    CheckShape(text, file);
    // Keys seen in each open object, to refuse one given twice (the parser keeps the last).
    std::vector<std::unordered_set<std::string>> keys;
    std::string duplicate;
    auto callback = [&](int, nlohmann::json::parse_event_t event, J& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start) {
            keys.emplace_back();
        } else if (event == E::object_end) {
            keys.pop_back();
        } else if (event == E::key && !keys.empty()) {
            const auto& key = parsed.template get_ref<const std::string&>();
            if (!keys.back().insert(key).second && duplicate.empty()) duplicate = key;
        }
        return true;
    };
    J value;
    try {
        value = J::parse(text.begin(), text.end(), callback);
    } catch (const nlohmann::json::exception& e) {
        // Parse errors and numbers out of double's range (1e999) alike.
        Refuse(file, "malformed JSON: " + Reason(e));
    }
    if (!duplicate.empty()) Refuse(file, "malformed JSON: key \"" + duplicate + "\" given twice in one object");
    return value;
}

} // namespace

JsonValue ParseJson(std::string_view text, std::string_view file) { return ParseChecked<JsonValue>(text, file); }

nlohmann::json ParseJsonUnordered(std::string_view text, std::string_view file) {
    return ParseChecked<nlohmann::json>(text, file);
}

std::string ReadDataFile(const std::string& path, std::string_view shown) {
    const std::string name = shown.empty() ? path : std::string(shown);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) Refuse(name, "cannot read the file");
    if (size > kMaxJsonBytes)
        Refuse(name, "file of " + std::to_string(size) + " bytes exceeds the limit of " + std::to_string(kMaxJsonBytes) +
                         " bytes");
    std::ifstream in(path, std::ios::binary);
    if (!in) Refuse(name, "cannot read the file");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::string DumpJson(const JsonValue& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* JsonTypeName(const JsonValue& value) {
    switch (value.type()) {
    case JsonValue::value_t::null: return "null";
    case JsonValue::value_t::boolean: return "boolean";
    case JsonValue::value_t::number_integer:
    case JsonValue::value_t::number_unsigned:
    case JsonValue::value_t::number_float: return "number";
    case JsonValue::value_t::string: return "string";
    case JsonValue::value_t::array: return "array";
    case JsonValue::value_t::object: return "object";
    default: return "binary";
    }
}

} // namespace engine
