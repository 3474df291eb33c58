#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The answers of one questionnaire, the content of a feedback code.
struct FeedbackAnswer {
    struct Page {
        std::vector<int32_t> options;     // chosen option indexes, ascending
        std::optional<std::string> text;  // a free-text page's text; null when never written

        template <class V>
        void Fields(V& v) {
            v("options", options);
            v("text", text);
        }
    };
    struct Info {
        int32_t id = 0;                    // the questionnaire's id
        std::vector<std::string> redeems;  // the codes the player has used
        int64_t time = 0;                  // Unix seconds when the code was made

        template <class V>
        void Fields(V& v) {
            v("id", id);
            v("redeems", redeems);
            v("time", time);
        }
    };

    std::vector<Page> pages;  // entry n-1 for page n, pages reached only
    Info info;

    template <class V>
    void Fields(V& v) {
        v("pages", pages);
        v("info", info);
    }
};

// The feedback code: the answers' compact JSON (non-ASCII as escapes),
// AES-256-ECB enciphered and Base64-encoded under the feedback key of the
// settings. It has a key of its own so that a player cannot use the
// questionnaire to encipher text of their choosing under the save's key.
class FeedbackCode {
public:
    // Codes longer than this are refused before deciphering.
    static constexpr std::size_t kMaxCodeLength = 64u << 10;

    static std::string ToJson(const FeedbackAnswer& answer);
    // The settings' feedback key (32 raw bytes); throws engine::CipherError
    // when it is missing or not 64 hexadecimal digits.
    static std::string Key();
    static std::string Make(const FeedbackAnswer& answer, std::string_view key);
    // Throws with a plain message for a code that is too long, does not
    // decipher under the key, or is not an answer record.
    static FeedbackAnswer Read(std::string_view code, std::string_view key);
};

} // namespace game
