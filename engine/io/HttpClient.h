#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

struct HttpHeader {
    std::string name;
    std::string value;
};

// Finds a header by name, ignoring case as HTTP does; nullptr when absent.
const std::string* FindHttpHeader(const std::vector<HttpHeader>& headers, std::string_view name);

struct HttpRequest {
    std::string method = "GET";
    std::string path;  // with its query ("/orderinfo?id=7")
    std::vector<HttpHeader> headers;
    std::string body;
    std::string contentType;  // for a body; "" sends none
};

struct HttpResponse {
    int status = 0;  // 0 when no answer came
    std::vector<HttpHeader> headers;
    std::string body;
    std::string error;  // transport failure ("timeout", "connection refused"...); "" when an answer came
    bool Succeeded() const { return error.empty() && status >= 200 && status < 300; }
};

struct HttpTimeouts {
    double connectSeconds = 2;
    double readSeconds = 5;
    double writeSeconds = 5;
};

// Answers longer than this are cut off and count as failed: a hostile or
// broken server cannot fill the game's memory.
inline constexpr std::size_t kMaxHttpResponseBytes = 4u << 20;

// One request in flight. The main thread polls done() (a routine waits with
// WaitUntil); the answer is read only once done() is true.
class HttpCall {
public:
    bool done() const { return done_.load(std::memory_order_acquire); }
    const HttpResponse& response() const { return response_; }

private:
    friend class HttpClient;
    HttpRequest request_;
    HttpResponse response_;
    std::atomic<bool> done_{false};
};

// A client of one server (host and port, plain HTTP). Requests are sent one
// at a time, in the order given, on the client's own thread, so the frame
// never waits on the network and a service's messages arrive in order.
class HttpClient {
public:
    HttpClient(std::string host, int port, HttpTimeouts timeouts = {});
    // Calls still queued end with the error "client closed"; the one in
    // flight is waited for (its timeouts bound the wait).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<const HttpCall> Send(HttpRequest request);
    // Sends and blocks the calling thread until the answer (tools and servers' tests).
    HttpResponse SendAndWait(HttpRequest request);

    const std::string& host() const { return host_; }
    int port() const { return port_; }

private:
    void Run();
    void Perform(HttpCall& call);

    std::string host_;
    int port_;
    HttpTimeouts timeouts_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<HttpCall>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace engine
