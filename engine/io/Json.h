#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Every asset, template and save file is JSON; objects keep their members in
// the order they were written, so a record writes its fields in declaration order.
using JsonValue = nlohmann::ordered_json;

// A fault in stored data: the file, the field path inside it ("monsterMap[2].rank")
// and what is wrong. what() reads "file: path: message" (parts left out when empty).
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string path, std::string message);

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    const std::string& message() const { return message_; }

private:
    static std::string Compose(const std::string& file, const std::string& path, const std::string& message);
    std::string file_;
    std::string path_;
    std::string message_;
};

// Parses JSON text; malformed text throws DataError(file, "", "malformed JSON: ...").
JsonValue ParseJson(std::string_view text, std::string_view file = {});
// Compact text (indent < 0) or pretty text with the given indent.
std::string DumpJson(const JsonValue& value, int indent = -1);
// "null", "boolean", "number", "string", "array" or "object": the words the errors use.
const char* JsonTypeName(const JsonValue& value);

} // namespace engine
