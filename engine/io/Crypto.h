#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/io/Cipher.h"

namespace engine {

// A key text that holds no key of the kind asked for.
class KeyError : public CipherError {
public:
    using CipherError::CipherError;
};

// Digests, authenticated ciphers and signatures for the services' wire
// formats, on OpenSSL. Bytes travel in std::string; every failure is a
// CipherError saying what went wrong, never a partial result.

// SHA-256 of the bytes: 32 raw bytes, or 64 lowercase hexadecimal digits.
std::string Sha256(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);
// HMAC-SHA-256 of the bytes under the key: 32 raw bytes.
std::string HmacSha256(std::string_view key, std::string_view bytes);

// Lowercase hexadecimal; decoding takes either case and refuses an odd
// length or a character that is no digit.
std::string HexEncode(std::string_view bytes);
std::string HexDecode(std::string_view text);

// Bytes from the operating system's secure source (never the game's seeded
// generators: nonces and keys must not be reproducible).
std::string SecureRandomBytes(std::size_t count);

// Equal contents in a time that does not depend on where they differ.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

// AES in GCM mode with a 12-byte nonce and a 16-byte tag; the key is 16 or
// 32 bytes (AES-128 or AES-256). Encrypt returns the ciphertext followed by
// the tag; Decrypt takes that and fails on any change to it, the nonce or
// the key ("authentication failed").
inline constexpr std::size_t kGcmNonceBytes = 12;
inline constexpr std::size_t kGcmTagBytes = 16;
std::string AesGcmEncrypt(std::string_view key, std::string_view nonce, std::string_view plain);
std::string AesGcmDecrypt(std::string_view key, std::string_view nonce, std::string_view cipherAndTag);

// RSA with PKCS #1 v1.5 padding, keys as PEM text ("-----BEGIN PUBLIC KEY-----"
// or "-----BEGIN RSA PUBLIC KEY-----"; private keys PKCS #8 or PKCS #1).
// Encryption takes at most the key's size less 11 bytes; a text without a
// usable key fails with KeyError.
std::string RsaEncrypt(std::string_view publicKeyPem, std::string_view plain);
std::string RsaDecrypt(std::string_view privateKeyPem, std::string_view cipher);
// Signatures over the SHA-256 of the bytes; Verify answers false for a
// signature that does not match (and fails only on an unreadable key).
std::string RsaSignSha256(std::string_view privateKeyPem, std::string_view bytes);
bool RsaVerifySha256(std::string_view publicKeyPem, std::string_view bytes, std::string_view signature);

// A fresh key pair for the stand-in servers and tests.
struct RsaKeyPair {
    std::string privateKeyPem;
    std::string publicKeyPem;
};
RsaKeyPair RsaGenerateKeyPair(int bits = 2048);

} // namespace engine
