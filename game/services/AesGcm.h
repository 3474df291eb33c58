#pragma once
#include <string>

namespace game {

// The compliance services' ciphers. Keys are 32 lowercase hexadecimal
// characters (a 128-bit AES key); texts travel as Base64.
class AesGcm {
public:
    // Base64 of a fresh 12-byte nonce, the ciphertext and its 16-byte tag.
    static std::string Encrypt(const std::string& plainText, const std::string& secretKey);
    // Fails (engine::CipherError) on a wrong key or any change to the text.
    static std::string Decrypt(const std::string& cipherText, const std::string& secretKey);
    // Base64 of the RSA (PKCS #1 v1.5) encipherment of data under the PEM
    // public key; fails with "没有这个密钥" when the text holds no public key
    // and with "加密失败" when enciphering fails.
    static std::string RSAEncrypt(const std::string& data, const std::string& publicKey);
};

} // namespace game
