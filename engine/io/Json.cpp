#include "engine/io/Json.h"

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

JsonValue ParseJson(std::string_view text, std::string_view file) {
    try {
        return JsonValue::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // nlohmann's text starts with "[json.exception.parse_error.101] parse error at line 1, column 5: ..."
        std::string what = e.what();
        const auto at = what.find("parse error");
        if (at != std::string::npos) what = what.substr(at);
        throw DataError(std::string(file), "", "malformed JSON: " + what);
    }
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
