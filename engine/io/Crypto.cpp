/*
 * Wraps OpenSSL for hashing, random bytes, AES-GCM and RSA, passing keys, texts and results as
 * byte strings. Each call builds its own OpenSSL objects and frees them before it returns or
 * throws, so calls share only OpenSSL's own state, such as its error queue. The RSA calls parse
 * their PEM key anew each time, then encrypt, decrypt, sign or verify with it. Failures go through
 * one helper that empties the error queue and throws CipherError; a text that holds no usable key
 * is a KeyError instead.
 */
#include "engine/io/Crypto.h"

#include <memory>

#include <openssl/crypto.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace engine {
namespace {

// One deleter for the OpenSSL types used here; the overload is picked by pointer type, so a new
// type needs its own free function added before Owned can hold it.
struct Free {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(BIO* b) const { BIO_free(b); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// OpenSSL keeps its errors in a per-thread queue; a failure here must not
// leave them to confuse a later, unrelated call.
[[noreturn]] void Fail(const std::string& what) {
    ERR_clear_error();
    throw CipherError(what);
}

// A PEM key of either form (SubjectPublicKeyInfo or PKCS #1 for public keys,
// PKCS #8 or PKCS #1 for private ones).
Owned<EVP_PKEY> ReadKey(std::string_view pem, bool wantPrivate) {
    // The limit is 1048576 bytes, checked before any parsing.
    if (pem.size() > (1u << 20)) Fail("key text too long");
    EVP_PKEY* key = nullptr;
    // The null after "PEM" leaves the key's structure open, which is what lets both forms through.
    // The decoder stores its result through the address of key, so key must stay in place until
    // the decoding below is done.
    OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(
        &key, "PEM", nullptr, "RSA", wantPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, nullptr, nullptr);
    if (!decoder) Fail("key reader unavailable");
    const auto* data = Bytes(pem);
    std::size_t left = pem.size();
    const bool read = OSSL_DECODER_from_data(decoder, &data, &left) == 1;
    OSSL_DECODER_CTX_free(decoder);
    if (!read || !key) {
        // The decoder may have set a key and still reported failure. Freeing null does nothing, so
        // one call covers both cases.
        EVP_PKEY_free(key);
        ERR_clear_error();
        throw KeyError(wantPrivate ? "no RSA private key in the text" : "no RSA public key in the text");
    }
    // Trying several formats can leave errors queued even when one of them succeeded.
    ERR_clear_error();
    return Owned<EVP_PKEY>(key);
}

// Runs one RSA operation on one block, with PKCS #1 v1.5 padding. The context is set up for a
// single direction, and the same flag must choose the init call and the operation.
std::string RunPkey(EVP_PKEY* key, bool encrypt, std::string_view in) {
    Owned<EVP_PKEY_CTX> ctx(EVP_PKEY_CTX_new(key, nullptr));
    if (!ctx) Fail("key context unavailable");
    if ((encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        Fail("RSA set-up failed");
    // This padding takes at least 11 bytes of the block: a 2048-bit key has 256-byte blocks and so
    // carries at most 245 bytes of text.
    if (encrypt && in.size() + 11 > static_cast<std::size_t>(EVP_PKEY_get_size(key)))
        Fail("too long for one RSA block: " + std::to_string(in.size()) + " bytes");
    std::size_t length = 0;
    auto run = [&](unsigned char* out) {
        return encrypt ? EVP_PKEY_encrypt(ctx.get(), out, &length, Bytes(in), in.size())
                       : EVP_PKEY_decrypt(ctx.get(), out, &length, Bytes(in), in.size());
    };
    // With no output buffer OpenSSL only reports the room it needs. For decryption that is an
    // upper bound, so the second run sets length to the real size and the resize drops the rest.
    if (run(nullptr) != 1) Fail(encrypt ? "RSA encryption failed" : "RSA decryption failed");
    std::string out(length, '\0');
    if (run(Bytes(out)) != 1) Fail(encrypt ? "RSA encryption failed" : "RSA decryption failed");
    out.resize(length);
    return out;
}

// Writes to a memory buffer, so no file is involved. The private form gets neither cipher nor
// passphrase, so its PEM text is unencrypted.
std::string WritePem(EVP_PKEY* key, bool asPrivate) {
    Owned<BIO> bio(BIO_new(BIO_s_mem()));
    if (!bio) Fail("key buffer unavailable");
    const int written = asPrivate ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                                  : PEM_write_bio_PUBKEY(bio.get(), key);
    if (written != 1) Fail("key could not be written");
    char* data = nullptr;
    // data points into the BIO's own memory, so the text is copied into a string before the BIO is
    // freed on return.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// The two lengths select AES-128 and AES-256 in the callers; 24-byte keys are refused because no
// cipher is chosen for them. It must run before set-up, which reads the key without knowing its
// length.
void CheckAesKey(std::string_view key) {
    if (key.size() != 16 && key.size() != 32)
        Fail("AES-GCM key must be 16 or 32 bytes, got " + std::to_string(key.size()));
}

} // namespace

std::string Sha256(std::string_view bytes) {
    // OpenSSL writes through a raw pointer, so the string has its full 32 bytes beforehand. The
    // result is raw bytes, not hexadecimal text.
    std::string out(32, '\0');
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), Bytes(out), &length, EVP_sha256(), nullptr) != 1 || length != 32)
        Fail("SHA-256 failed");
    return out;
}

std::string Sha256Hex(std::string_view bytes) { return HexEncode(Sha256(bytes)); }

std::string HmacSha256(std::string_view key, std::string_view bytes) {
    std::string out(32, '\0');
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), Bytes(bytes), bytes.size(), Bytes(out),
              &length) ||
        length != 32)
        Fail("HMAC-SHA-256 failed");
    return out;
}

std::string HexEncode(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        out += kDigits[(static_cast<unsigned char>(c) >> 4) & 15];
        out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// Accepts both letter cases, so "fF" gives 15 * 16 + 15 = 255, one byte. An empty text gives an
// empty result, and errors name the offset in the text, not in the output.
std::string HexDecode(std::string_view text) {
    if (text.size() % 2 != 0) Fail("hexadecimal text of odd length " + std::to_string(text.size()));
    auto nibble = [&](char c, std::size_t at) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        Fail("not a hexadecimal digit at " + std::to_string(at));
    };
    std::string out(text.size() / 2, '\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(nibble(text[2 * i], 2 * i) * 16 + nibble(text[2 * i + 1], 2 * i + 1));
    return out;
}

std::string SecureRandomBytes(std::size_t count) {
    std::string out(count, '\0');
    if (count > 0 && RAND_bytes(Bytes(out), static_cast<int>(count)) != 1) Fail("secure random source failed");
    return out;
}

// The time taken depends on the length, not on where the bytes differ. Different lengths return
// false at once, and two empty inputs are equal without a call on pointers that may be null.
bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0);
}

// Returns the ciphertext, as long as the plain text, followed by the tag. The nonce is not
// included, so the caller must keep it for decryption and must not use it twice with the same key.
std::string AesGcmEncrypt(std::string_view key, std::string_view nonce, std::string_view plain) {
    CheckAesKey(key);
    if (nonce.size() != kGcmNonceBytes) Fail("AES-GCM nonce must be 12 bytes, got " + std::to_string(nonce.size()));
    Owned<EVP_CIPHER_CTX> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) Fail("cipher context unavailable");
    const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_gcm() : EVP_aes_256_gcm();
    if (EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, Bytes(key), Bytes(nonce)) != 1) Fail("cipher set-up failed");
    std::string out(plain.size() + kGcmTagBytes, '\0');
    int length = 0;
    // For an empty text length stays 0 and the result is the tag alone.
    if (!plain.empty() &&
        EVP_EncryptUpdate(ctx.get(), Bytes(out), &length, Bytes(plain), static_cast<int>(plain.size())) != 1)
        Fail("encryption failed");
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), Bytes(out) + length, &tail) != 1) Fail("encryption failed");
    // The tag covers the whole text and exists only after the final call, so this cannot move up.
    // It goes right behind the ciphertext, where AesGcmDecrypt looks for it.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagBytes, Bytes(out) + plain.size()) != 1)
        Fail("encryption failed");
    return out;
}

std::string AesGcmDecrypt(std::string_view key, std::string_view nonce, std::string_view cipherAndTag) {
    CheckAesKey(key);
    if (nonce.size() != kGcmNonceBytes) Fail("AES-GCM nonce must be 12 bytes, got " + std::to_string(nonce.size()));
    if (cipherAndTag.size() < kGcmTagBytes) Fail("AES-GCM text shorter than its tag");
    const std::string_view body = cipherAndTag.substr(0, cipherAndTag.size() - kGcmTagBytes);
    // A copy, because the control call below takes a non-const pointer.
    std::string tag(cipherAndTag.substr(body.size()));
    Owned<EVP_CIPHER_CTX> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) Fail("cipher context unavailable");
    const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_gcm() : EVP_aes_256_gcm();
    if (EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, Bytes(key), Bytes(nonce)) != 1) Fail("cipher set-up failed");
    std::string out(body.size(), '\0');
    int length = 0;
    if (!body.empty() &&
        EVP_DecryptUpdate(ctx.get(), Bytes(out), &length, Bytes(body), static_cast<int>(body.size())) != 1)
        Fail("decryption failed");
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagBytes, Bytes(tag)) != 1) Fail("decryption failed");
    int tail = 0;
    // Compares the tag set just above with the one computed from the text, so the tag must be in
    // place first. The update has already filled out with unverified text; a mismatch throws, and
    // the caller never receives it.
    if (EVP_DecryptFinal_ex(ctx.get(), Bytes(out) + length, &tail) != 1) Fail("authentication failed");
    return out;
}

std::string RsaEncrypt(std::string_view publicKeyPem, std::string_view plain) {
    auto key = ReadKey(publicKeyPem, false);
    return RunPkey(key.get(), true, plain);
}

std::string RsaDecrypt(std::string_view privateKeyPem, std::string_view cipher) {
    auto key = ReadKey(privateKeyPem, true);
    return RunPkey(key.get(), false, cipher);
}

std::string RsaSignSha256(std::string_view privateKeyPem, std::string_view bytes) {
    auto key = ReadKey(privateKeyPem, true);
    Owned<EVP_MD_CTX> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) Fail("signing set-up failed");
    std::size_t length = 0;
    // The call without a buffer asks for the signature's size; the next one hashes the bytes and
    // signs.
    if (EVP_DigestSign(ctx.get(), nullptr, &length, Bytes(bytes), bytes.size()) != 1) Fail("signing failed");
    std::string out(length, '\0');
    if (EVP_DigestSign(ctx.get(), Bytes(out), &length, Bytes(bytes), bytes.size()) != 1) Fail("signing failed");
    out.resize(length);
    return out;
}

// A signature that does not match, including one of the wrong length, is an ordinary false; a bad
// key or failed set-up throws.
bool RsaVerifySha256(std::string_view publicKeyPem, std::string_view bytes, std::string_view signature) {
    auto key = ReadKey(publicKeyPem, false);
    Owned<EVP_MD_CTX> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        Fail("verification set-up failed");
    const bool good = EVP_DigestVerify(ctx.get(), Bytes(signature), signature.size(), Bytes(bytes), bytes.size()) == 1;
    // A mismatch throws nothing, so it does not pass through Fail and the queue is emptied here.
    ERR_clear_error();
    return good;
}

RsaKeyPair RsaGenerateKeyPair(int bits) {
    if (bits < 1024 || bits > 8192) Fail("RSA key size " + std::to_string(bits) + " out of range 1024..8192");
    Owned<EVP_PKEY_CTX> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) != 1)
        Fail("key generation set-up failed");
    EVP_PKEY* raw = nullptr;
    if (EVP_PKEY_keygen(ctx.get(), &raw) != 1) Fail("key generation failed");
    // Takes ownership at once, so the key is freed even if writing one of the PEM texts throws.
    Owned<EVP_PKEY> key(raw);
    // Both texts come from the same key, private first; RsaKeyPair's members must keep that order.
    return {WritePem(key.get(), true), WritePem(key.get(), false)};
}

} // namespace engine
