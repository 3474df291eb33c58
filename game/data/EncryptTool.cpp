/*
 * Encrypts text with AES and wraps the result in Base64; Decipher undoes both in reverse order
 * with the same key.
 */
#include "game/data/EncryptTool.h"

#include "engine/io/Cipher.h"

namespace game {

std::string EncryptTool::Encrypt(std::string_view content, std::string_view withKey) {
    return engine::Base64Encode(engine::AesEcbEncrypt(withKey, content));
}

std::string EncryptTool::Decipher(std::string_view content, std::string_view withKey) {
    return engine::AesEcbDecrypt(withKey, engine::Base64Decode(content));
}

} // namespace game
