/*
 * Runs the game's compliance client and hand-made requests against a proxy on loopback. The
 * fixture gives both sides the same keys and the same fixed time, starts the proxy and only then
 * creates the client. One test drives the client's own login, check and report routines frame by
 * frame. The other signs a valid login, alters it in one way per case and expects a particular
 * refusal, then shows that the unaltered login works exactly once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Crypto.h"
#include "engine/io/HttpClient.h"
#include "engine/io/TrustedClock.h"
#include "game/services/AesGcm.h"
#include "game/services/MyAntiAddictionManager.h"
#include "servers/ComplianceProxy.h"

using namespace engine;
using game::MyAntiAddictionManager;

namespace {

// Both the proxy and the client are held at this second, so timestamps agree however long a test
// takes.
constexpr int64_t kNow = 1700000000;

// The stand-in proxy on loopback and the game's client configured for it.
struct ComplianceProxyTest : ::testing::Test {
    // The key is 16 random bytes in hexadecimal, new for each test, so nothing signed or
    // enciphered in one test fits another.
    standin::ComplianceProxy::Config config{"0123456789abcdef0123456789abcdef", "1100000001", HexEncode(SecureRandomBytes(16))};
    standin::ComplianceProxy proxy{config, [this] { return now; }};
    int64_t now = kNow;
    // The client's settings are static and would outlast the test, so the old ones are kept here
    // and put back in TearDown.
    MyAntiAddictionManager::ProxyConfig saved = MyAntiAddictionManager::proxy;
    Application app;
    MyAntiAddictionManager* client = nullptr;

    void SetUp() override {
        TrustedClock::Pin(kNow);
        const int port = proxy.Start();
        ASSERT_GT(port, 0);
        // The port is known only after Start, and the settings are in place before the client
        // component is created.
        MyAntiAddictionManager::proxy = {"127.0.0.1", port, config.appid, config.bizid, config.secretkey};
        client = GameObject::Create("Store")->AddComponent<MyAntiAddictionManager>();
    }
    void TearDown() override {
        MyAntiAddictionManager::proxy = saved;
        TrustedClock::Unpin();
    }
    // Runs a request routine to its answer, a frame at a time.
    MyAntiAddictionManager::ProxyAnswer Run(Routine routine) {
        // Forgets the previous answer, which would otherwise end the wait at once and be returned
        // for this request.
        client->lastProxyAnswer.reset();
        client->StartCoroutine(std::move(routine));
        // The answer comes over the network, in real time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Frames keep the routine going, and the short sleep leaves time for the network. After 20
        // seconds the wait ends, the expectation below fails and an empty answer is returned.
        while (!client->lastProxyAnswer && std::chrono::steady_clock::now() < until) {
            app.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(client->lastProxyAnswer);
        return client->lastProxyAnswer.value_or(MyAntiAddictionManager::ProxyAnswer{});
    }
    // The body is JSON whose "data" holds the cipher text, and that in turn deciphers to the JSON
    // the tests look at.
    nlohmann::json Deciphered(const std::string& body) const {
        return nlohmann::json::parse(game::AesGcm::Decrypt(nlohmann::json::parse(body)["data"], config.secretkey));
    }
    // A request as the client signs it, for tampering.
    // enciphered: the plain text sent, when it differs from the one signed.
    HttpRequest Signed(const std::string& path, const std::string& plain, const std::string& enciphered = "") const {
        const std::string sent = enciphered.empty() ? plain : enciphered;
        const std::string json = nlohmann::json{{"data", game::AesGcm::Encrypt(sent, config.secretkey)}}.dump();
        MyAntiAddictionManager::GOVHead head{config.appid, config.bizid, std::to_string(now), ""};
        // The signature takes its fields from the plain text and also receives the body really
        // sent. The plain text must parse as JSON here, so a malformed one can only be passed as
        // enciphered.
        head.Sign(JsonValue::parse(plain), json, config.secretkey);
        return {"POST", path, {{"appId", head.appId}, {"bizId", head.bizId}, {"timestamps", head.timestamps}, {"sign", head.sign}},
                json, "application/json;charset=utf-8"};
    }
};

// The header must be present, since the result of the search is dereferenced unchecked.
std::string Header(HttpRequest& request, const std::string& name) { return *FindHttpHeader(request.headers, name); }
// Changes headers that exist already; a name that is not there is not added.
void SetHeader(HttpRequest& request, const std::string& name, const std::string& value) {
    for (HttpHeader& h : request.headers)
        if (h.name == name) h.value = value;
}

} // namespace

TEST_F(ComplianceProxyTest, TheClientsSignedEncipheredRequestsAreBelievedAndAnswered) {
    MyAntiAddictionManager::ProxyAnswer answer = Run(client->GOVAntiAddictionLogin(false));
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(Deciphered(answer.body)["errmsg"], "OK");
    EXPECT_EQ(proxy.Accounts().size(), 1u);

    // The check's account travels in a header, under the signature.
    answer = Run(client->GOVAntiAddictionCheck(false));
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(Deciphered(answer.body)["data"]["status"], 0);
    HttpRequest check = {"GET", "/proxy/check", {}, "", ""};
    {
        // The signature is made for this account while the header below names another. Everything
        // else in the request is right, so the refusal must come from that difference. The body is
        // signed as empty because a GET sends none.
        const engine::JsonValue asked = engine::JsonValue::parse(R"({"ai":"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF"})");
        MyAntiAddictionManager::GOVHead head{config.appid, config.bizid, std::to_string(now), ""};
        head.Sign(asked, "", config.secretkey);
        check.headers = {{"appId", head.appId}, {"bizId", head.bizId}, {"timestamps", head.timestamps},
                         {"sign", head.sign}, {"ai", "SOMEONEELSESACCOUNTXXXXXXXXXXXXX"}};
    }
    HttpClient http("127.0.0.1", proxy.port());
    EXPECT_EQ(http.SendAndWait(check).status, 401);  // another account than the one signed

    answer = Run(client->GOVAntiAddictionReport(false));
    ASSERT_EQ(answer.status, 200) << answer.body;
    // One report from the client carries ten entries, and the proxy counts entries rather than
    // requests.
    EXPECT_EQ(proxy.ReportsTaken(), 10u);
}

TEST_F(ComplianceProxyTest, NothingForgedStaleReplayedOrMalformedIsBelieved) {
    const std::string login = R"({"ai":"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF","name":"test","idNum":"110101199003070000"})";
    HttpClient http("127.0.0.1", proxy.port());
    struct Case {
        const char* what;
        // Works on the finished request without signing it again, so the old signature stays with
        // the altered content.
        std::function<void(HttpRequest&)> bend;
        int status;
        const char* errmsg;
    };
    const Case cases[] = {
        {"another app", [](HttpRequest& r) { SetHeader(r, "appId", "ffffffffffffffffffffffffffffffff"); }, 401,
         "unknown appId or bizId"},
        {"a stale timestamp", [&](HttpRequest& r) { SetHeader(r, "timestamps", std::to_string(now - 301)); }, 401,
         "timestamp missing or stale"},
        {"a timestamp of letters", [](HttpRequest& r) { SetHeader(r, "timestamps", "17e8"); }, 401,
         "timestamp missing or stale"},
        {"a bad signature", [](HttpRequest& r) {
             std::string sign = Header(r, "sign");
             // Always yields a different character: an 'a' becomes 'b', anything else becomes 'a'.
             sign[0] = sign[0] == 'a' ? 'b' : 'a';
             SetHeader(r, "sign", sign);
         }, 401, "bad signature"},
        {"a tampered body", [](HttpRequest& r) {
             // The marker is 8 characters long, so 20 past its start is the cipher text's
             // character at index 12. The expected answer blames the body, not the signature.
             const std::size_t at = r.body.find("\"data\":\"") + 20;
             r.body[at] = r.body[at] == 'A' ? 'B' : 'A';
         }, 400, "body does not decipher"},
        {"trailing data", [](HttpRequest& r) { r.body += " {}"; }, 400, "malformed body"},
        {"data not text", [](HttpRequest& r) { r.body = R"({"data":7})"; }, 400, "malformed body"},
    };
    for (const Case& c : cases) {
        // Signed afresh for each case, so one alteration cannot carry over into the next.
        HttpRequest request = Signed("/proxy/login", login);
        c.bend(request);
        const HttpResponse got = http.SendAndWait(request);
        EXPECT_EQ(got.status, c.status) << c.what;
        const std::string errmsg = nlohmann::json::parse(got.body).value("errmsg", "");
        EXPECT_EQ(errmsg.substr(0, std::string(c.errmsg).size()), c.errmsg) << c.what << ": " << got.body;
    }
    // No refused login may leave an account behind.
    EXPECT_TRUE(proxy.Accounts().empty());

    // A plain body with trailing data inside the cipher is refused too.
    EXPECT_EQ(http.SendAndWait(Signed("/proxy/login", login, login + "x")).status, 400);
    // The genuine request is taken once; the same request again is a replay.
    const HttpRequest genuine = Signed("/proxy/login", login);
    // The refusals above used the same login and the same time, and must not use up the genuine
    // request.
    EXPECT_EQ(http.SendAndWait(genuine).status, 200);
    // Sent unchanged while the clock stands still, so the timestamp is as fresh as before and only
    // the proxy's memory of the first request can refuse it.
    const HttpResponse replay = http.SendAndWait(genuine);
    EXPECT_EQ(replay.status, 401);
    EXPECT_EQ(nlohmann::json::parse(replay.body)["errmsg"], "request replayed");
}
