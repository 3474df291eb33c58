/*
 * Wraps the engine's AES-GCM and RSA functions so that callers handle only text: hexadecimal keys
 * in, Base64 out. Encrypt puts the nonce in front of the sealed bytes, and Decrypt splits it off
 * again at the same length, so the two must agree on that layout.
 */
#include "game/services/AesGcm.h"

#include <stdexcept>

#include "engine/io/Cipher.h"
#include "engine/io/Crypto.h"

namespace game {
namespace {

std::string KeyOf(const std::string& secretKey) {
    const std::string key = engine::HexDecode(secretKey);
    if (key.size() != 16) throw engine::CipherError("secret key must be 32 hexadecimal characters");
    return key;
}

} // namespace

std::string AesGcm::Encrypt(const std::string& plainText, const std::string& secretKey) {
    const std::string key = KeyOf(secretKey);
    // Drawn anew for each message, because GCM loses its protection when a nonce repeats under one
    // key.
    const std::string nonce = engine::SecureRandomBytes(engine::kGcmNonceBytes);
    return engine::Base64Encode(nonce + engine::AesGcmEncrypt(key, nonce, plainText));
}

std::string AesGcm::Decrypt(const std::string& cipherText, const std::string& secretKey) {
    const std::string key = KeyOf(secretKey);
    const std::string bytes = engine::Base64Decode(cipherText);
    // The shortest valid input is 12 + 16 = 28 bytes, which is an empty plain text; the check also
    // keeps the substr calls below within range.
    if (bytes.size() < engine::kGcmNonceBytes + engine::kGcmTagBytes)
        throw engine::CipherError("AES-GCM text too short");
    return engine::AesGcmDecrypt(key, bytes.substr(0, engine::kGcmNonceBytes), bytes.substr(engine::kGcmNonceBytes));
}

std::string AesGcm::RSAEncrypt(const std::string& data, const std::string& publicKey) {
    std::string sealed;
    try {
        sealed = engine::RsaEncrypt(publicKey, data);
    } catch (const engine::KeyError&) {
        throw std::runtime_error("没有这个密钥");
    } catch (const engine::CipherError&) {
        throw std::runtime_error("加密失败");
    }
    return engine::Base64Encode(sealed);
}

} // namespace game
