#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "game/data/UserData.h"

namespace game {

// The save file's content: the user data as compact JSON in declaration
// order (enumerations by name), enciphered with EncryptTool, one line of
// Base64. Reading is the entry point for random and damaged files: it never
// throws, it answers the data or a clear error.
class SaveText {
public:
    // Larger files are refused before deciphering.
    static constexpr std::size_t kMaxFileSize = 16u << 20;
    // JSON nested deeper than this is refused before it is parsed.
    static constexpr int kMaxReadDepth = 64;

    struct ReadResult {
        std::shared_ptr<UserData> data;  // none on failure
        std::string error;               // empty on success
        bool deciphered = false;         // the failure came after deciphering
        std::string plain;               // the deciphered JSON, kept for the failure dump
        explicit operator bool() const { return data != nullptr; }
    };

    static std::string ToJson(const UserData& data);
    // Throws engine::DataError naming the field for text that is not the user data.
    static std::shared_ptr<UserData> FromJson(std::string_view json);

    static std::string Encode(const UserData& data, std::string_view key);
    static ReadResult Read(std::string_view fileText, std::string_view key);
};

} // namespace game
