#include <benchmark/benchmark.h>

#include <string>

#include "engine/io/Cipher.h"
#include "engine/io/Crypto.h"
#include "engine/io/HttpClient.h"
#include "engine/io/HttpServer.h"
#include "engine/sdk/AnalyticsSdk.h"

using namespace engine;

namespace {

// A compliance request's sealing: a fresh nonce, AES-128-GCM of a 1 KB body,
// Base64, and the SHA-256 signature over the key, the header fields and the
// sealed text. Target: 20 us.
void BM_SealAndSign1KB(benchmark::State& state) {
    const std::string key = SecureRandomBytes(16);
    const std::string body(1024, 'b');
    for (auto _ : state) {
        const std::string nonce = SecureRandomBytes(kGcmNonceBytes);
        const std::string sealed = Base64Encode(nonce + AesGcmEncrypt(key, nonce, body));
        std::string text = HexEncode(key);
        text += "appIdgamebizIdbiztimestamps1700000000{\"data\":\"" + sealed + "\"}";
        benchmark::DoNotOptimize(Sha256Hex(text));
    }
}
BENCHMARK(BM_SealAndSign1KB)->Unit(benchmark::kMicrosecond);

// A request and its answer on loopback, through the client's own thread.
void BM_LoopbackRoundTrip(benchmark::State& state) {
    LoopbackHttpServer server;
    server.Route("POST", "/recept_order", [](const HttpServerRequest& req, HttpServerResponse& res) {
        res.body = req.body;
    });
    HttpClient client("127.0.0.1", server.Start());
    for (auto _ : state) {
        const HttpResponse got =
            client.SendAndWait({"POST", "/recept_order", {{"Authorization", "Bearer t"}}, "{\"id\":7}", "application/json"});
        if (!got.Succeeded()) state.SkipWithError(got.error.c_str());
    }
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMillisecond);

// A design event with two fields recorded by the analytics SDK, as the game
// sends one (no collector: the line waits in memory). Target: 2 us.
void BM_AnalyticsEventRecorded(benchmark::State& state) {
    auto& sdk = sdk::AnalyticsSdk::Instance();
    sdk.Reset();
    sdk.InitializeInternal();
    sdk.SetCustomDimension01("official");
    sdk.SetEnabledManualSessionHandling(true);
    sdk.Initialize();
    const sdk::AnalyticsSdk::Fields fields{{"id", "12"}, {"rank", "3"}};
    for (auto _ : state) sdk.AddDesignEvent("START_GAME", fields);
    sdk.Reset();
}
BENCHMARK(BM_AnalyticsEventRecorded)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
