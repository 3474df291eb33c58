#pragma once
#include <cstddef>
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

// Limits on every JSON file the game reads, so a hostile file ends in a clear
// error instead of exhausting memory or the stack.
inline constexpr std::size_t kMaxJsonBytes = 16u << 20;  // 16 MiB
inline constexpr int kMaxJsonDepth = 512;                 // nested arrays and objects

// Parses JSON text; malformed text throws DataError(file, "", "malformed JSON: ...").
// Also refused: text over kMaxJsonBytes, nesting over kMaxJsonDepth, a NUL byte,
// a number beyond double's range and a key given twice in one object.
JsonValue ParseJson(std::string_view text, std::string_view file = {});
// The same checks, for readers that keep nlohmann's unordered objects.
nlohmann::json ParseJsonUnordered(std::string_view text, std::string_view file = {});
// A whole file's bytes; fails (DataError naming `shown`) when it cannot be read
// or holds more than kMaxJsonBytes.
std::string ReadDataFile(const std::string& path, std::string_view shown = {});
// Compact text (indent < 0) or pretty text with the given indent.
std::string DumpJson(const JsonValue& value, int indent = -1);
// "null", "boolean", "number", "string", "array" or "object": the words the errors use.
const char* JsonTypeName(const JsonValue& value);

} // namespace engine
