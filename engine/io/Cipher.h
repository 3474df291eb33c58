#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A text that is not Base64, a key of the wrong length or a ciphertext that
// does not decipher (bad length or bad padding). what() says which.
class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Standard Base64 with "=" padding and no line breaks.
std::string Base64Encode(std::string_view bytes);
// Strict: only the standard alphabet, length a multiple of 4, padding only at
// the end, unused bits zero. Anything else is a CipherError.
std::string Base64Decode(std::string_view text);

// AES-256 in ECB mode with PKCS#7 padding; the key is exactly 32 bytes.
std::string AesEcbEncrypt(std::string_view key, std::string_view plain);
// Fails with CipherError on a length that is not whole blocks or on bad padding.
std::string AesEcbDecrypt(std::string_view key, std::string_view cipher);

// MD5 of the bytes as 32 lowercase hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

} // namespace engine
