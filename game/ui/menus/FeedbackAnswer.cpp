/*
 * Turns questionnaire answers into an enciphered code and back. Make writes the answers as JSON
 * and enciphers them; Read deciphers with the same key, checks the shape of the JSON and fills a
 * new record. Both take the key as a parameter, and Key supplies the one from the settings.
 */
#include "game/ui/menus/FeedbackAnswer.h"

#include <memory>

#include "engine/io/Cipher.h"
#include "engine/io/Crypto.h"
#include "engine/io/Json.h"
#include "engine/io/JsonNullScrub.h"
#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"
#include "game/data/EncryptTool.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {
constexpr const char* kCodeName = "feedback code";
} // namespace

std::string FeedbackCode::ToJson(const FeedbackAnswer& answer) {
    engine::JsonWriter writer(nullptr, engine::JsonWriter::Options{});
    engine::JsonValue out;
    writer.Write(out, answer);
    // Compact, non-ASCII characters as \u escapes.
    return out.dump(-1, ' ', true);
}

// Missing settings count as an empty key and are refused by the length check. 64 digits decode to
// 32 bytes, the key size of AES-256.
std::string FeedbackCode::Key() {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    const std::string hex = setting ? setting->feedback.codeKey : std::string();
    if (hex.size() != 64) throw engine::CipherError("the feedback key is not 64 hexadecimal digits");
    std::string key;
    try {
        key = engine::HexDecode(hex);
    } catch (const std::exception&) {
        // The decoder's own exception is replaced, so a wrong length and a wrong digit reach the
        // caller as the same error type.
        throw engine::CipherError("the feedback key is not 64 hexadecimal digits");
    }
    // The comparison uses the decoded bytes, so upper or lower case in the setting makes no
    // difference.
    if (key == EncryptTool::key) throw engine::CipherError("the feedback key must not be the save's key");
    return key;
}

std::string FeedbackCode::Make(const FeedbackAnswer& answer, std::string_view key) {
    return EncryptTool::Encrypt(ToJson(answer), key);
}

FeedbackAnswer FeedbackCode::Read(std::string_view code, std::string_view key) {
    if (code.size() > kMaxCodeLength)
        throw engine::CipherError("the code is too long (" + std::to_string(code.size()) + " characters)");
    const std::string json = EncryptTool::Decipher(code, key);
    engine::JsonValue value = engine::ParseJson(json, kCodeName);
    // Both members must be present, otherwise unrelated JSON would be read as an empty answer.
    if (!value.is_object() || !value.contains("pages") || !value.contains("info"))
        throw engine::CipherError("the code holds no answers");
    // Nulls are scrubbed before the reader fills the typed fields, so this must stay ahead of
    // Read.
    engine::JsonNullScrub::Scrub<FeedbackAnswer>(value);
    FeedbackAnswer answer;
    engine::JsonReader reader(kCodeName);
    reader.Read(value, answer);
    return answer;
}

} // namespace game
