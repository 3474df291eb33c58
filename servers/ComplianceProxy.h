#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "engine/io/HttpServer.h"
#include "engine/io/Json.h"

namespace standin {

// The compliance proxy's stand-in: "/proxy/login", "/proxy/check" and
// "/proxy/report" take bodies {"data": Base64 of the AES-GCM of a JSON
// body} under headers appId, bizId, timestamps and sign. A request is
// believed only when its identifiers are the configured ones, its
// timestamp lies within kWindowSeconds of the proxy's clock, its body
// deciphers and parses strictly, and its signature is the one computed
// over the secret key, the headers, the plain body and the body sent; a
// signature seen before (a replay) is refused. Answers are enciphered the
// same way; refusals are plain {"errcode", "errmsg"} with 400 or 401.
class ComplianceProxy {
public:
    struct Config {
        std::string appid;
        std::string bizid;
        std::string secretkey;  // 32 lowercase hex
    };
    static constexpr int64_t kWindowSeconds = 300;

    // clock: Unix seconds (the trusted clock's by default).
    explicit ComplianceProxy(Config config, std::function<int64_t()> clock = {});
    int Start(int port = 0) { return server_.Start(port); }
    void Stop() { server_.Stop(); }
    int port() const { return server_.port(); }

    // Accounts logged in (ai to the name given), and reports taken.
    std::map<std::string, std::string> Accounts() const;
    std::size_t ReportsTaken() const;

private:
    // Reads the request's plain body into plain, or writes the refusal into the response.
    bool Verify(const engine::HttpServerRequest& request, engine::HttpServerResponse& response, engine::JsonValue& plain);
    void Answer(engine::HttpServerResponse& response, const engine::JsonValue& plain) const;

    Config config_;
    std::function<int64_t()> clock_;
    engine::LoopbackHttpServer server_;
    mutable std::mutex mutex_;
    // Signatures seen within the window, by time (older ones are stale anyway).
    std::set<std::pair<int64_t, std::string>> seenSigns_;
    std::map<std::string, std::string> accounts_;
    std::size_t reports_ = 0;
};

} // namespace standin
