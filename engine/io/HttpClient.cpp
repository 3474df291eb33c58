/*
 * Runs HTTP calls one after another on a worker thread that lives as long as the client. Send
 * wraps a request in a shared HttpCall and queues it; Run takes calls from the front and Perform
 * fills in the answer. The mutex guards the queue and the stopping flag but is not held during
 * network work. A call's response is written before its done flag is stored with release order, so
 * a thread that sees done() as true may read the response without a lock.
 */
#include "engine/io/HttpClient.h"

#include <chrono>
#include <utility>

#include <httplib.h>

namespace engine {
namespace {

// Folds A to Z only and ignores the locale, so "Content-Type" matches "content-type" while bytes
// outside ASCII must be equal.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Fractions of a second survive: 0.25 becomes 250000 microseconds. Anything below one microsecond
// is cut off.
std::chrono::microseconds Micros(double seconds) {
    return std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
}

std::string Describe(httplib::Error error) {
    switch (error) {
    case httplib::Error::Connection: return "connection refused";
    case httplib::Error::Read: return "timeout or broken answer";
    case httplib::Error::Write: return "request could not be sent";
    case httplib::Error::ConnectionTimeout: return "connection timeout";
    case httplib::Error::Canceled: return "answer too long";
    default: return httplib::to_string(error);
    }
}

} // namespace

// The first match wins when a name is repeated. The pointer leads into the given list, so it holds
// only while that list is alive and unchanged.
const std::string* FindHttpHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
    for (const HttpHeader& h : headers)
        if (SameIgnoringCase(h.name, name)) return &h.value;
    return nullptr;
}

// thread_ is the last member declared, so the mutex, the queue and the flag already exist when Run
// starts using them.
HttpClient::HttpClient(std::string host, int port, HttpTimeouts timeouts)
    : host_(std::move(host)), port_(port), timeouts_(timeouts), thread_([this] { Run(); }) {}

HttpClient::~HttpClient() {
    std::deque<std::shared_ptr<HttpCall>> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Taking the queue in the same locked step as the flag leaves Run an empty queue, which is
        // its signal to return.
        left.swap(queue_);
    }
    wake_.notify_all();
    for (auto& call : left) {
        call->response_.error = "client closed";
        call->done_.store(true, std::memory_order_release);
    }
    thread_.join();
}

std::shared_ptr<const HttpCall> HttpClient::Send(HttpRequest request) {
    auto call = std::make_shared<HttpCall>();
    call->request_ = std::move(request);
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            call->response_.error = "client closed";
            call->done_.store(true, std::memory_order_release);
            return call;
        }
        queue_.push_back(call);
    }
    wake_.notify_one();
    return call;
}

HttpResponse HttpClient::SendAndWait(HttpRequest request) {
    auto call = Send(std::move(request));
    while (!call->done()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    return call->response();
}

void HttpClient::Run() {
    for (;;) {
        std::shared_ptr<HttpCall> call;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // An empty queue after the wait can only mean stopping_ is set.
            if (queue_.empty()) return;
            call = std::move(queue_.front());
            queue_.pop_front();
        }
        Perform(*call);
        call->done_.store(true, std::memory_order_release);
    }
}

void HttpClient::Perform(HttpCall& call) {
    httplib::Client client(host_, port_);
    client.set_connection_timeout(Micros(timeouts_.connectSeconds));
    client.set_read_timeout(Micros(timeouts_.readSeconds));
    client.set_write_timeout(Micros(timeouts_.writeSeconds));
    client.set_keep_alive(false);

    const HttpRequest& in = call.request_;
    httplib::Request request;
    request.method = in.method;
    request.path = in.path;
    for (const HttpHeader& h : in.headers) request.headers.emplace(h.name, h.value);
    if (!in.contentType.empty()) request.headers.emplace("Content-Type", in.contentType);
    request.body = in.body;
    std::string body;
    bool tooLong = false;
    // Returning false makes httplib abandon the transfer. A body of exactly 4194304 bytes passes;
    // one more byte sets tooLong.
    request.content_receiver = [&](const char* data, std::size_t length, uint64_t, uint64_t) {
        if (body.size() + length > kMaxHttpResponseBytes) {
            tooLong = true;
            return false;
        }
        body.append(data, length);
        return true;
    };

    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    const bool sent = client.send(request, response, error);
    HttpResponse& out = call.response_;
    // Tested before sent, because the abandoned transfer fails as well and this message names the
    // limit.
    if (tooLong) {
        out.error = "answer over " + std::to_string(kMaxHttpResponseBytes) + " bytes";
        return;
    }
    if (!sent) {
        out.error = Describe(error);
        return;
    }
    // A 404 or 500 is still an answer: error stays empty and Succeeded() judges the status.
    out.status = response.status;
    for (const auto& [name, value] : response.headers) out.headers.push_back({name, value});
    out.body = std::move(body);
}

} // namespace engine
