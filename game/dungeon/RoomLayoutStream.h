#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The room layout asset's bytes: a binary object serialization stream
// (header record, string object records, message end) whose root object is
// the level editor's map text. Only what the editor writes is understood; a
// stream whose root is another record reads as "no layout text".
struct RoomLayoutStream {
    struct Result {
        std::optional<std::string> text;  // the root string, none otherwise
        std::string error;                // why there is no text; empty when read
    };

    // Never throws; every length is checked against the stream.
    static Result Read(std::string_view bytes);
    // The stream the editor writes for one string (root object id 1).
    static std::string Write(std::string_view text);
};

} // namespace game
