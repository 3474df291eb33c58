/*
 * Turns bytes into Base64 and back, runs AES-256-ECB in either direction and takes MD5 digests.
 * The two AES calls share one routine that takes an OpenSSL context through set-up, update and
 * final. The Base64 pair works without OpenSSL, on groups of three bytes and four characters. No
 * cipher state outlasts a call, and failures are thrown as CipherError.
 */
#include "engine/io/Cipher.h"

#include <array>
#include <memory>

#include <openssl/evp.h>

namespace engine {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: the character's index there, or -1 for anything else. That includes "=",
// which the decoder handles before it calls this.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::string RunAes(std::string_view key, std::string_view in, bool encrypt) {
    // OpenSSL gets only a pointer to the key and reads as many bytes as the cipher needs, so the
    // length must be checked first.
    if (key.size() != 32) throw CipherError("cipher key must be 32 bytes, got " + std::to_string(key.size()));
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw CipherError("cipher context unavailable");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        throw CipherError("cipher set-up failed");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // Padding adds 1 to 16 bytes: 16 bytes in give 32 out, and an empty text gives 16. The two
    // spare blocks cover that, and the resize below cuts to what was written.
    std::string out(in.size() + 32, '\0');
    int len = 0;
    int total = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        throw CipherError(encrypt ? "encryption failed" : "decryption failed");
    total = len;
    // When deciphering, the update holds back the last block; only here is it known to be the
    // last, so its padding can be checked and removed.
    if (EVP_CipherFinal_ex(ctx.get(), o + total, &len) != 1)
        throw CipherError(encrypt ? "encryption failed" : "padding is invalid and cannot be removed");
    total += len;
    out.resize(static_cast<std::size_t>(total));
    return out;
}
} // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                           uint32_t(uint8_t(bytes[i + 2]));
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // One byte fills 8 of the 12 bits and the low four stay zero: "A" (0x41) gives indexes 16
        // and 16, so "QQ==".
        const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) throw CipherError("not Base64: length " + std::to_string(text.size()) + " is not a multiple of 4");
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        std::array<int, 4> s{};
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + static_cast<std::size_t>(j)];
            if (c == '=') {
                // Padding may stand only in the third or fourth place of the last group, so "Q==="
                // fails at offset 1.
                if (!last || j < 2) throw CipherError("not Base64: padding at offset " + std::to_string(i + j));
                ++pad;
                s[static_cast<std::size_t>(j)] = 0;
                continue;
            }
            if (pad > 0) throw CipherError("not Base64: data after padding at offset " + std::to_string(i + j));
            s[static_cast<std::size_t>(j)] = Sextet(c);
            if (s[static_cast<std::size_t>(j)] < 0)
                throw CipherError("not Base64: bad character at offset " + std::to_string(i + j));
        }
        const uint32_t n = (uint32_t(s[0]) << 18) | (uint32_t(s[1]) << 12) | (uint32_t(s[2]) << 6) | uint32_t(s[3]);
        // Leaves one accepted spelling for the same bytes: "QQ==" gives n = 0x410000 and passes,
        // while "QR==" gives 0x411000, whose low 16 bits are not zero.
        if ((pad == 1 && (n & 0xFF) != 0) || (pad == 2 && (n & 0xFFFF) != 0))
            throw CipherError("not Base64: unused bits set in the last group");
        out += char((n >> 16) & 0xFF);
        if (pad < 2) out += char((n >> 8) & 0xFF);
        if (pad < 1) out += char(n & 0xFF);
    }
    return out;
}

std::string AesEcbEncrypt(std::string_view key, std::string_view plain) { return RunAes(key, plain, true); }

std::string AesEcbDecrypt(std::string_view key, std::string_view cipher) {
    // Padding adds at least one byte, so even an empty plain text has a 16-byte ciphertext and an
    // empty input cannot be one.
    if (cipher.empty() || cipher.size() % 16 != 0)
        throw CipherError("ciphertext length " + std::to_string(cipher.size()) + " is not whole blocks");
    return RunAes(key, cipher, false);
}

std::string Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1)
        throw CipherError("digest failed");
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

} // namespace engine
