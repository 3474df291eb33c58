/*
 * Checks the digests, hexadecimal text, random bytes, AES-GCM and RSA helpers, by published
 * vectors where the result is fixed and by round trips where keys or padding are random. Failures
 * are compared by their exact message, through a helper that turns a thrown CipherError into text.
 * The RSA tests share one key pair that is made on first use, and make smaller pairs of their own
 * where a stranger's key is needed.
 */
#include <gtest/gtest.h>

#include "engine/io/Crypto.h"

using namespace engine;

namespace {

// Gives the message of the CipherError that the call throws, or "no error" when it returns, which
// then fails the comparison in the test. An exception of another type is not caught and fails the
// test by itself.
std::string CipherFailure(const std::function<void()>& call) {
    try {
        call();
    } catch (const CipherError& e) {
        return e.what();
    }
    return "no error";
}

// One key pair for the suite: generating is the slow part.
const RsaKeyPair& Keys() {
    // Built on the first call and handed out by const reference, so a test cannot change the pair
    // for the next one.
    static const RsaKeyPair keys = RsaGenerateKeyPair(2048);
    return keys;
}

} // namespace

TEST(CryptoTest, DigestsMatchTheirPublishedVectors) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256("abc").size(), 32u);
    EXPECT_EQ(HexEncode(HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(CryptoTest, HexRoundTripsAndRefusesWhatIsNotHex) {
    // The length is given because the bytes begin with a NUL, at which a string made from the bare
    // literal would end.
    EXPECT_EQ(HexDecode("00ffA0"), std::string("\x00\xff\xa0", 3));
    EXPECT_EQ(HexEncode(std::string("\x00\xff\xa0", 3)), "00ffa0");
    EXPECT_EQ(HexDecode(""), "");
    EXPECT_EQ(CipherFailure([] { HexDecode("abc"); }), "hexadecimal text of odd length 3");
    // Positions count from 0, so the g of "0g" is at 1.
    EXPECT_EQ(CipherFailure([] { HexDecode("0g"); }), "not a hexadecimal digit at 1");
}

TEST(CryptoTest, SecureRandomBytesAreFreshEachTime) {
    EXPECT_EQ(SecureRandomBytes(0), "");
    const std::string a = SecureRandomBytes(32);
    const std::string b = SecureRandomBytes(32);
    EXPECT_EQ(a.size(), 32u);
    // Two honest draws of 32 bytes agree with a chance of 1 in 2^256, so equality here means a
    // broken source.
    EXPECT_NE(a, b);
    EXPECT_TRUE(ConstantTimeEqual(a, a));
    EXPECT_FALSE(ConstantTimeEqual(a, b));
    EXPECT_FALSE(ConstantTimeEqual("ab", "abc"));
    EXPECT_TRUE(ConstantTimeEqual("", ""));
}

TEST(CryptoTest, GcmMatchesThePublishedVectorsAndRoundTrips) {
    const std::string zeroKey(16, '\0');
    const std::string zeroNonce(kGcmNonceBytes, '\0');
    // The two first vectors of the mode's definition: an empty text, and one zero block.
    EXPECT_EQ(HexEncode(AesGcmEncrypt(zeroKey, zeroNonce, "")), "58e2fccefa7e3061367f1d57a4e7455a");
    EXPECT_EQ(HexEncode(AesGcmEncrypt(zeroKey, zeroNonce, std::string(16, '\0'))),
              "0388dace60b6a392f328c2b971b2fe78ab6e47d42cec13bdf53a67b21257bddf");
    for (const std::size_t keyBytes : {16u, 32u}) {
        const std::string key = SecureRandomBytes(keyBytes);
        const std::string nonce = SecureRandomBytes(kGcmNonceBytes);
        const std::string plain = "{\"ai\":\"ABC\",\"name\":\"\xe5\xbc\xa0\xe4\xb8\x89\"}";
        const std::string sealed = AesGcmEncrypt(key, nonce, plain);
        // GCM adds no padding: the result is as long as the text plus the tag. The nonce is not
        // part of it, so the caller has to keep it for decryption.
        EXPECT_EQ(sealed.size(), plain.size() + kGcmTagBytes);
        EXPECT_EQ(AesGcmDecrypt(key, nonce, sealed), plain);
    }
}

TEST(CryptoTest, GcmRefusesEveryChangeAndBadParts) {
    const std::string key = SecureRandomBytes(16);
    const std::string nonce = SecureRandomBytes(kGcmNonceBytes);
    const std::string sealed = AesGcmEncrypt(key, nonce, "a body with personal data");
    // The sealed text has 25 + 16 = 41 bytes, so the changes fall on bytes 0 and 20 of the
    // ciphertext and on byte 40, the last of the tag.
    for (std::size_t at : {std::size_t{0}, sealed.size() / 2, sealed.size() - 1}) {
        std::string tampered = sealed;
        tampered[at] = static_cast<char>(tampered[at] ^ 1);
        EXPECT_EQ(CipherFailure([&] { AesGcmDecrypt(key, nonce, tampered); }), "authentication failed") << at;
    }
    std::string otherNonce = nonce;
    otherNonce[0] = static_cast<char>(otherNonce[0] ^ 1);
    // The nonce takes part in the authentication, so a single changed bit in it is refused like a
    // changed text.
    EXPECT_EQ(CipherFailure([&] { AesGcmDecrypt(key, otherNonce, sealed); }), "authentication failed");
    EXPECT_EQ(CipherFailure([&] { AesGcmDecrypt(SecureRandomBytes(16), nonce, sealed); }), "authentication failed");
    // Fifteen bytes cannot hold the 16-byte tag, which is reported as a length error and not as
    // failed authentication.
    EXPECT_EQ(CipherFailure([&] { AesGcmDecrypt(key, nonce, sealed.substr(0, 15)); }),
              "AES-GCM text shorter than its tag");
    // AES itself has a 24-byte key size, but this function takes 16 or 32.
    EXPECT_EQ(CipherFailure([&] { AesGcmEncrypt(std::string(24, 'k'), nonce, "x"); }),
              "AES-GCM key must be 16 or 32 bytes, got 24");
    EXPECT_EQ(CipherFailure([&] { AesGcmEncrypt(key, "short", "x"); }), "AES-GCM nonce must be 12 bytes, got 5");
}

TEST(CryptoTest, RsaEnciphersForTheKeyHolderOnly) {
    const RsaKeyPair& keys = Keys();
    EXPECT_NE(keys.publicKeyPem.find("BEGIN PUBLIC KEY"), std::string::npos);
    const std::string sealed = RsaEncrypt(keys.publicKeyPem, "user-1234567");
    // An RSA block is as long as the modulus: 2048 bits are 256 bytes, however short the text.
    EXPECT_EQ(sealed.size(), 256u);
    // Padding is random: the same text gives another block each time.
    EXPECT_NE(RsaEncrypt(keys.publicKeyPem, "user-1234567"), sealed);
    EXPECT_EQ(RsaDecrypt(keys.privateKeyPem, sealed), "user-1234567");
    const RsaKeyPair other = RsaGenerateKeyPair(1024);
    EXPECT_EQ(CipherFailure([&] { RsaDecrypt(other.privateKeyPem, sealed); }), "RSA decryption failed");
    // The padding needs at least 11 bytes of the block, so 256 - 11 = 245 is the longest text: 246
    // is refused here and 245 fits below.
    EXPECT_EQ(CipherFailure([&] { RsaEncrypt(keys.publicKeyPem, std::string(246, 'x')); }),
              "too long for one RSA block: 246 bytes");
    EXPECT_EQ(RsaEncrypt(keys.publicKeyPem, std::string(245, 'x')).size(), 256u);
    for (const char* notAKey : {"", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n", "public"})
        EXPECT_EQ(CipherFailure([&] { RsaEncrypt(notAKey, "x"); }), "no RSA public key in the text") << notAKey;
    // A private key is no public key to encipher with, and the other way round.
    EXPECT_EQ(CipherFailure([&] { RsaDecrypt(keys.publicKeyPem, sealed); }), "no RSA private key in the text");
}

TEST(CryptoTest, RsaSignaturesVerifyOnlyTheSignedBytesUnderTheSignersKey) {
    const RsaKeyPair& keys = Keys();
    const std::string body = "{\"out_trade_no\":\"42\",\"total_amount\":\"19.90\"}";
    const std::string signature = RsaSignSha256(keys.privateKeyPem, body);
    EXPECT_TRUE(RsaVerifySha256(keys.publicKeyPem, body, signature));
    std::string forged = body;
    // The new amount has the same length, so the forged body differs from the signed one in its
    // content alone.
    forged.replace(forged.find("19.90"), 5, "0.01");
    // A signature that does not match is an ordinary answer of false and not a CipherError.
    EXPECT_FALSE(RsaVerifySha256(keys.publicKeyPem, forged, signature));
    std::string bent = signature;
    bent[10] = static_cast<char>(bent[10] ^ 4);
    EXPECT_FALSE(RsaVerifySha256(keys.publicKeyPem, body, bent));
    EXPECT_FALSE(RsaVerifySha256(keys.publicKeyPem, body, ""));
    const RsaKeyPair other = RsaGenerateKeyPair(1024);
    EXPECT_FALSE(RsaVerifySha256(other.publicKeyPem, body, signature));
    // The size is checked against its range, so a key that is too small is refused instead of
    // generated.
    EXPECT_EQ(CipherFailure([] { RsaGenerateKeyPair(512); }), "RSA key size 512 out of range 1024..8192");
}
