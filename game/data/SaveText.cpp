/*
 * Turns user data into the text of the save file and back. Encode writes JSON and encrypts it;
 * Read deciphers, then FromJson checks the nesting, parses, scrubs nulls and fills a new UserData.
 * FromJson reports failure by throwing, while Read catches standard exceptions and returns their
 * message in the result.
 */
#include "game/data/SaveText.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/io/Cipher.h"
#include "engine/io/JsonNullScrub.h"
#include "engine/io/JsonReader.h"
#include "engine/io/JsonStoredText.h"
#include "engine/io/JsonWriter.h"
#include "game/data/EncryptTool.h"

namespace game {
namespace {
// Names the source in error messages; no file is opened here.
constexpr const char* kFileName = "data.txt";

// The deepest nesting of arrays and objects, counted outside strings; stops
// counting past the limit.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // With a limit of 3, four opening brackets return 4 at once, which is enough for the
            // caller to refuse the text.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
} // namespace

std::string SaveText::ToJson(const UserData& data) {
    engine::JsonWriter::Options options;
    // Stored as names, enum values keep their meaning when an enumerator is inserted before them.
    options.enumsAsNames = true;
    engine::JsonWriter writer(nullptr, options);
    engine::JsonValue out;
    writer.Write(out, data);
    return engine::StoredJsonText(out, 25);
}

std::shared_ptr<UserData> SaveText::FromJson(std::string_view json) {
    // Done on the raw text, so deep nesting is refused before a value tree is built.
    if (NestingDepth(json, kMaxReadDepth) > kMaxReadDepth)
        throw engine::DataError(kFileName, "", "nested deeper than " + std::to_string(kMaxReadDepth) + " levels");
    engine::JsonValue value;
    try {
        value = engine::ParseJson(json, kFileName);
    } catch (const engine::DataError& e) {
        // The parser quotes the text it last read; the save's text stays out of errors and logs.
        std::string message = e.message();
        const auto quote = message.find("; last read");
        if (quote != std::string::npos) message.erase(quote);
        throw engine::DataError(kFileName, "", message);
    }
    engine::JsonNullScrub::Scrub<UserData>(value);
    auto data = std::make_shared<UserData>();
    engine::JsonReader reader(kFileName);
    reader.Read(value, *data);
    return data;
}

std::string SaveText::Encode(const UserData& data, std::string_view key) {
    return EncryptTool::Encrypt(ToJson(data), key);
}

// A file that is too large or does not decipher leaves deciphered false. One that deciphers but
// does not parse has deciphered true, keeps its plain text and carries an error with null data.
SaveText::ReadResult SaveText::Read(std::string_view fileText, std::string_view key) {
    ReadResult result;
    if (fileText.size() > kMaxFileSize) {
        result.error = "save file too large: " + std::to_string(fileText.size()) + " bytes";
        return result;
    }
    try {
        result.plain = EncryptTool::Decipher(fileText, key);
    } catch (const std::exception& e) {
        result.error = std::string("save file does not decipher: ") + e.what();
        return result;
    }
    result.deciphered = true;
    try {
        result.data = FromJson(result.plain);
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

} // namespace game
