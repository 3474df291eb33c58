/*
 * Checks AES-256-ECB, Base64 and MD5 against fixed results, so that the game's ciphertexts stay
 * interchangeable with those of the openssl command line. Each vector is run in both directions,
 * and input that cannot be right must end in a CipherError.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Cipher.h"

using namespace engine;

namespace {
const std::string kKey = "kel90213574drift0864213579vomnax";

// Made with: printf '<plain>' | openssl enc -aes-256-ecb -K <hex of the key> -nosalt -a -A
struct Vector {
    std::string plain;
    std::string cipher;
};
// The 16-character text fills a block exactly, so padding adds a whole second one: 32 bytes, or 44
// Base64 characters.
const Vector kVectors[] = {
    {"hello", "vGUHBCO4m+jIMf7LQfQoFw=="},
    {"", "q4GKRCbVQ8pYobtRSnabFg=="},
    {"0123456789abcdef", "7oVNh4cZ2oUwlWU+2mlgWquBikQm1UPKWKG7UUp2mxY="},
};
} // namespace

TEST(CipherTest, MatchesTheCommandLineTool) {
    for (const Vector& v : kVectors) {
        EXPECT_EQ(Base64Encode(AesEcbEncrypt(kKey, v.plain)), v.cipher) << v.plain;
        EXPECT_EQ(AesEcbDecrypt(kKey, Base64Decode(v.cipher)), v.plain) << v.plain;
    }
}

TEST(CipherTest, BadPaddingAndLengthsAreReported) {
    const std::string cipher = Base64Decode("vGUHBCO4m+jIMf7LQfQoFw==");
    // The key differs in its last character alone. ECB carries no authentication, so the wrong key
    // is noticed through the padding it leaves behind.
    EXPECT_THROW(AesEcbDecrypt("kel90213574drift0864213579vomnaY", cipher), CipherError);
    EXPECT_THROW(AesEcbDecrypt(kKey, cipher.substr(0, 15)), CipherError);
    EXPECT_THROW(AesEcbDecrypt(kKey, ""), CipherError);
    EXPECT_THROW(AesEcbEncrypt("short", "x"), CipherError);
}

TEST(CipherTest, Base64IsStrict) {
    struct Case {
        const char* text;
        const char* decoded;  // null: refused
    };
    // "QR==" is refused although "QQ==" passes: R leaves non-zero bits beyond the single decoded
    // byte, which would give one byte two spellings.
    const Case cases[] = {
        {"", ""},          {"QQ==", "A"},     {"QUI=", "AB"},   {"QUJD", "ABC"}, {"QUJ", nullptr},
        {"QQ=A", nullptr}, {"Q===", nullptr}, {"QR==", nullptr}, {"QU I", nullptr}, {"QUJD\n", nullptr},
        {"QQ==QUJD", nullptr}, {"QU-_", nullptr},
    };
    for (const Case& c : cases) {
        if (c.decoded) {
            EXPECT_EQ(Base64Decode(c.text), c.decoded) << c.text;
        } else {
            EXPECT_THROW(Base64Decode(c.text), CipherError) << c.text;
        }
    }
    EXPECT_EQ(Base64Encode("AB"), "QUI=");
}

TEST(CipherTest, Md5IsLowercaseHex) {
    EXPECT_EQ(Md5Hex("1250"), "81e5f81db77c596492e6f1a5a792ed53");
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}
