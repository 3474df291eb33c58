#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/HttpClient.h"

namespace engine {

struct HttpServerRequest {
    std::string method;
    std::string path;  // without its query
    std::multimap<std::string, std::string> query;
    std::vector<HttpHeader> headers;
    std::string body;
    const std::string* Header(std::string_view name) const { return FindHttpHeader(headers, name); }
    // The first value of a query parameter, or nullptr.
    const std::string* Query(const std::string& name) const;
};

struct HttpServerResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<HttpHeader> headers;
};

// A small HTTP server bound to the loopback address only, on a free port,
// serving on threads of its own: the stand-in servers and tests build on it.
// Handlers run on the server's threads, so what they share needs a lock.
// Bodies over kMaxBodyBytes are refused with 413 before a handler sees them;
// an unknown path answers 404 and a handler that throws answers 500.
class LoopbackHttpServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 1u << 20;
    using Handler = std::function<void(const HttpServerRequest&, HttpServerResponse&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Routes are set before Start; method is "GET" or "POST".
    void Route(const std::string& method, const std::string& path, Handler handler);
    // Binds 127.0.0.1 on a free port (or the given one) and serves; the
    // port, or 0 when it could not bind.
    int Start(int port = 0);
    // Stops serving and waits for the threads; a second Stop does nothing.
    void Stop();
    int port() const { return port_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

} // namespace engine
