/*
 * Checks AES encryption with a hexadecimal key, RSA encryption with a PEM public key, and the
 * request signature built from headers, body and sent text. Expected failures run through Failure,
 * which turns an exception into its message so that a test can compare the exact text. The tests
 * that reach the manager's static proxy configuration use a fixture that puts it back afterwards,
 * because that configuration outlives a single test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/io/Cipher.h"
#include "engine/io/Crypto.h"
#include "game/services/AesGcm.h"
#include "game/services/MyAntiAddictionManager.h"

using namespace game;

namespace {

// The fallback text differs from the expected messages, so a call that throws nothing fails the
// comparison.
std::string Failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

struct ProxyKeys : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so this copy is taken before the body runs,
    // and TearDown restores it even after a failed assertion.
    MyAntiAddictionManager::ProxyConfig saved = MyAntiAddictionManager::proxy;
    void TearDown() override { MyAntiAddictionManager::proxy = saved; }
};

} // namespace

TEST(AesGcmTest, RoundTripsUnderItsKeyAndRefusesAnyChange) {
    const std::string key = engine::HexEncode(engine::SecureRandomBytes(16));
    const std::string plain = "{\"ai\":\"A\",\"name\":\"\xe5\xbc\xa0\xe4\xb8\x89\"}";
    const std::string sealed = AesGcm::Encrypt(plain, key);
    EXPECT_NE(AesGcm::Encrypt(plain, key), sealed);  // a fresh nonce each time
    EXPECT_EQ(AesGcm::Decrypt(sealed, key), plain);
    std::string bent = sealed;
    // Picks a letter that differs from the present one, so the text really changes.
    bent[20] = bent[20] == 'A' ? 'B' : 'A';
    EXPECT_EQ(Failure([&] { AesGcm::Decrypt(bent, key); }), "authentication failed");
    EXPECT_EQ(Failure([&] { AesGcm::Decrypt(sealed, engine::HexEncode(engine::SecureRandomBytes(16))); }),
              "authentication failed");
    EXPECT_EQ(Failure([&] { AesGcm::Decrypt("AAAA", key); }), "AES-GCM text too short");
    EXPECT_EQ(Failure([&] { AesGcm::Encrypt("x", "abcd"); }), "secret key must be 32 hexadecimal characters");
}

TEST(AesGcmTest, RsaEnciphersForTheKeyHolderAndSaysWhenTheKeyIsMissing) {
    const engine::RsaKeyPair keys = engine::RsaGenerateKeyPair(1024);
    const std::string sealed = AesGcm::RSAEncrypt("0f9ea6a6c3133e594c286efe3b064325", keys.publicKeyPem);
    EXPECT_EQ(engine::RsaDecrypt(keys.privateKeyPem, engine::Base64Decode(sealed)), "0f9ea6a6c3133e594c286efe3b064325");
    EXPECT_EQ(Failure([&] { AesGcm::RSAEncrypt("x", "not a key"); }), "没有这个密钥");
    // A 1024-bit key has a modulus of 128 bytes, so 200 bytes cannot fit in one RSA operation.
    EXPECT_EQ(Failure([&] { AesGcm::RSAEncrypt(std::string(200, 'x'), keys.publicKeyPem); }), "加密失败");
}

TEST_F(ProxyKeys, TheCipherSelfTestReadsATextAnotherImplementationEnciphered) {
    EXPECT_EQ(MyAntiAddictionManager::DebugCrypt(), R"({"ai":"ai","name":"name","idNum":"110101199003070000"})");
    EXPECT_EQ(MyAntiAddictionManager::proxy.secretkey, "00112233445566778899aabbccddeeff");
}

TEST_F(ProxyKeys, TheSignatureCoversTheHeadersAndBodyInNameOrderThenTheSentText) {
    MyAntiAddictionManager::GOVHead head{"app", "biz", "1700000000", ""};
    const engine::JsonValue body = engine::JsonValue::parse(R"({"name":"Y","id":"X","count":3,"data":"skip"})");
    const std::string sign = head.Sign(body, "{\"data\":\"Q\"}", "secret");
    // Names sorted: appId, bizId, count (not text: empty), id, name, timestamps; "data" left out.
    EXPECT_EQ(sign, engine::Sha256Hex("secretappIdappbizIdbizcountidXnameYtimestamps1700000000{\"data\":\"Q\"}"));
    // Sign also stores its result in the head, so this is compared before the next call signs a
    // different text.
    EXPECT_EQ(head.sign, sign);
    EXPECT_EQ(sign.size(), 64u);
    EXPECT_NE(head.Sign(body, "{\"data\":\"R\"}", "secret"), sign);
    const std::string selfTest = MyAntiAddictionManager::DebugSign();
    EXPECT_EQ(selfTest.size(), 64u);
}
