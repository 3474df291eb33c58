// The compliance proxy client: signed headers, AES-GCM bodies, and the
// self-tests a developer runs against the proxy.
#include <algorithm>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Crypto.h"
#include "engine/io/Resources.h"
#include "engine/io/TrustedClock.h"
#include "game/services/AesGcm.h"
#include "game/services/MyAntiAddictionManager.h"

namespace game {
namespace {

// A test key of the secret key's form for the self-tests, not the game's.
constexpr const char* kSelfTestKey = "00112233445566778899aabbccddeeff";
// The login body below enciphered under the test key (nonce 0..11), as
// another implementation of the cipher wrote it.
constexpr const char* kSelfTestCipherText =
    "AAECAwQFBgcICQoLUPdWrYytrQH2GgW9fuwsiC8lryQV3Iuvo3yzKq9+6woMq+NlITl5wUOUssXiIuXXzwC0iYuxjR9Xht1rbEe4JiPB6YH52Q==";

// The fixed test data of the requests.
constexpr const char* kTestAccount = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF";
constexpr const char* kTestName = "test";
constexpr const char* kTestIdNum = "110101199003070000";

template <class T>
engine::JsonValue JsonOf(const T& record) {
    engine::JsonValue out;
    engine::JsonWriter().Write(out, record);
    return out;
}

} // namespace

std::string ComplianceProxyTypes::GOVHead::Sign(const engine::JsonValue& body, const std::string& json,
                                                const std::string& secretKey) {
    std::vector<std::pair<std::string, std::string>> pairs{{"appId", appId}, {"bizId", bizId}, {"timestamps", timestamps}};
    if (body.is_object())
        for (const auto& [name, value] : body.items())
            if (name != "data") pairs.emplace_back(name, value.is_string() ? value.get<std::string>() : std::string());
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text = secretKey;
    for (const auto& [name, value] : pairs) text += name + value;
    text += json;
    sign = engine::Sha256Hex(text);
    return sign;
}

MyAntiAddictionManager::GOVCryptedBody MyAntiAddictionManager::GOVEncrypt(const engine::JsonValue& request) {
    engine::Log::Info("[compliance] enciphering a request body");
    return GOVCryptedBody{AesGcm::Encrypt(request.dump(), proxy.secretkey)};
}

std::string MyAntiAddictionManager::DecryptText(const GOVCryptedBody& body) {
    engine::Log::Info("[compliance] deciphering an answer body");
    return AesGcm::Decrypt(body.data, proxy.secretkey);
}

MyAntiAddictionManager::GOVHead MyAntiAddictionManager::MakeGOVHead(const engine::JsonValue& body,
                                                                    const std::string& json) {
    GOVHead head{proxy.appid, proxy.bizid, std::to_string(engine::TrustedClock::Now()), ""};
    head.Sign(body, json, proxy.secretkey);
    return head;
}

engine::HttpRequest MyAntiAddictionManager::ProxyRequest(std::string method, std::string path,
                                                         const engine::JsonValue& plain) {
    // A GET carries no body, so the check signs the empty text it sends (its
    // account goes in a header and in the signed fields): a signature over a
    // text the proxy never sees could not be checked.
    const bool sendsBody = method != "GET";
    const std::string json = sendsBody ? JsonOf(GOVEncrypt(plain)).dump() : std::string();
    const GOVHead head = MakeGOVHead(plain, json);
    engine::HttpRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.headers = {{"appId", head.appId}, {"bizId", head.bizId}, {"timestamps", head.timestamps}, {"sign", head.sign}};
    request.body = json;
    if (sendsBody) request.contentType = "application/json;charset=utf-8";
    return request;
}

engine::Routine MyAntiAddictionManager::AwaitProxy(engine::HttpRequest request, bool local) {
    auto client = std::make_shared<engine::HttpClient>(local ? "127.0.0.1" : proxy.host, local ? 5000 : proxy.port);
    const std::string path = request.path;
    const auto call = client->Send(std::move(request));
    // A named wait: GCC 12 mishandles a temporary that owns state in a
    // co_await operand when the routine is stopped while it waits (the state
    // is released twice), so the operand is built before the await.
    engine::WaitUntil answered{[call] { return call->done(); }};
    co_await std::move(answered);
    const engine::HttpResponse& answer = call->response();
    lastProxyAnswer = ProxyAnswer{answer.status, answer.body, answer.error};
    if (!answer.error.empty()) engine::Log::Warning("[compliance] " + path + ": " + answer.error);
    else engine::Log::Info("[compliance] " + path + " " + std::to_string(answer.status) + ": " + answer.body);
}

engine::Routine MyAntiAddictionManager::GOVAntiAddictionLogin(bool local) {
    return AwaitProxy(ProxyRequest("POST", "/proxy/login", JsonOf(GOVAntiAddictionLoginBody{kTestAccount, kTestName, kTestIdNum})),
                      local);
}

engine::Routine MyAntiAddictionManager::GOVAntiAddictionCheck(bool local) {
    const GOVAntiAddictionCheckBody body{kTestAccount};
    engine::HttpRequest request = ProxyRequest("GET", "/proxy/check", JsonOf(body));
    request.headers.push_back({"ai", body.ai});
    return AwaitProxy(std::move(request), local);
}

engine::Routine MyAntiAddictionManager::GOVAntiAddictionReport(bool local) {
    GOVAntiAddictionReportBody body;
    for (int32_t i = 0; i < 10; ++i) body.collections.push_back({i, "si", 0, 0, 0, "di", "pi"});
    return AwaitProxy(ProxyRequest("POST", "/proxy/report", JsonOf(body)), local);
}

engine::Routine MyAntiAddictionManager::ConnectServer() { return GOVAntiAddictionLogin(true); }

std::string MyAntiAddictionManager::DebugCrypt() {
    proxy.secretkey = kSelfTestKey;
    GOVCryptedBody crypted = GOVEncrypt(JsonOf(GOVAntiAddictionLoginBody{"ai", "name", kTestIdNum}));
    crypted.data = kSelfTestCipherText;
    return DecryptText(crypted);
}

std::string MyAntiAddictionManager::DebugSign() {
    proxy.secretkey = kSelfTestKey;
    const engine::JsonValue body = JsonOf(GOVTestBody{"id", "name"});
    GOVHead head{"appId", "bizId", "1700000000000", ""};
    return head.Sign(body, JsonOf(GOVEncrypt(body)).dump(), proxy.secretkey);
}

std::string MyAntiAddictionManager::EncryptUserInfo(const std::string& data) {
    const std::optional<std::string> key = engine::Resources::LoadText("public");
    if (!key) throw std::runtime_error("没有这个密钥");
    engine::Log::Info("public key: " + *key);
    return AesGcm::RSAEncrypt(data, *key);
}

std::string MyAntiAddictionManager::DebugRSA() {
    const std::string sealed = EncryptUserInfo("1234567");
    engine::Log::Info("rsa encripted: " + sealed);
    return sealed;
}

} // namespace game
