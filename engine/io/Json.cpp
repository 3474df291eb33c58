#include "engine/io/Json.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/FileRead.h"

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
        Refuse(file, SizeRefusal(text.size(), kMaxJsonBytes));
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

// Builds the value as nlohmann's own DOM parser does, and notes a key given
// twice in one object: the object's size does not grow when the key is
// inserted. The library's callback parser would do the same check, but it
// rescans the enclosing array after every object, quadratic in long arrays.
template <class J>
class CheckedBuilder {
public:
    explicit CheckedBuilder(J& root) : root_(root) {}

    const std::string& duplicate() const { return duplicate_; }

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(typename J::number_integer_t value) { return Put(value); }
    bool number_unsigned(typename J::number_unsigned_t value) { return Put(value); }
    bool number_float(typename J::number_float_t value, const typename J::string_t&) { return Put(value); }
    bool string(typename J::string_t& value) { return Put(std::move(value)); }
    bool binary(typename J::binary_t& value) { return Put(std::move(value)); }

    bool start_object(std::size_t) {
        open_.push_back(Place(J::value_t::object));
        return true;
    }
    bool key(typename J::string_t& key) {
        auto& members = open_.back()->template get_ref<typename J::object_t&>();
        const std::size_t before = members.size();
        element_ = &members[key];
        if (members.size() == before && duplicate_.empty()) duplicate_ = key;
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open_.push_back(Place(J::value_t::array));
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

private:
    template <class V>
    bool Put(V&& value) {
        Place(std::forward<V>(value));
        return true;
    }
    // Only the innermost open value grows, so the pointers to its ancestors stay valid.
    template <class V>
    J* Place(V&& value) {
        if (open_.empty()) {
            root_ = J(std::forward<V>(value));
            return &root_;
        }
        J& parent = *open_.back();
        if (parent.is_array()) {
            auto& items = parent.template get_ref<typename J::array_t&>();
            items.emplace_back(std::forward<V>(value));
            return &items.back();
        }
        *element_ = J(std::forward<V>(value));
        return element_;
    }

    J& root_;
    std::vector<J*> open_;
    J* element_ = nullptr;
    std::string duplicate_;
};

template <class J>
J ParseChecked(std::string_view text, std::string_view file) {
    CheckShape(text, file);
    J value;
    CheckedBuilder<J> builder(value);
    try {
        J::sax_parse(text.begin(), text.end(), &builder);
    } catch (const nlohmann::json::exception& e) {
        // Parse errors and numbers out of double's range (1e999) alike.
        Refuse(file, "malformed JSON: " + Reason(e));
    }
    if (!builder.duplicate().empty())
        Refuse(file, "malformed JSON: key \"" + builder.duplicate() + "\" given twice in one object");
    return value;
}

} // namespace

JsonValue ParseJson(std::string_view text, std::string_view file) { return ParseChecked<JsonValue>(text, file); }

nlohmann::json ParseJsonUnordered(std::string_view text, std::string_view file) {
    return ParseChecked<nlohmann::json>(text, file);
}

std::string ReadDataFile(const std::string& path, std::string_view shown) {
    const std::string name = shown.empty() ? path : std::string(shown);
    FileRead read = ReadRegularFile(path, kMaxJsonBytes);
    if (read.status == FileRead::Status::Missing) Refuse(name, "cannot read the file");
    if (!read) Refuse(name, read.why);
    return std::move(read.bytes);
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
