#pragma once
#include <string>
#include <string_view>

namespace game {

// The text cipher of the save file and the feedback code: AES-256-ECB with
// PKCS#7 over the UTF-8 bytes, as standard Base64. The key comes from the
// settings (GameSetting.saveCipherKey); DataManager sets it before any read
// or write.
class EncryptTool {
public:
    static inline std::string key;

    static std::string Encrypt(std::string_view content) { return Encrypt(content, key); }
    static std::string Encrypt(std::string_view content, std::string_view withKey);
    // Not Base64, a key of the wrong length or a bad padding throws engine::CipherError.
    static std::string Decipher(std::string_view content) { return Decipher(content, key); }
    static std::string Decipher(std::string_view content, std::string_view withKey);
};

} // namespace game
