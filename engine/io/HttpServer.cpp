/*
 * Serves registered handlers over HTTP on the loopback address, with httplib kept out of the
 * header behind Impl. Route wraps a handler so that it sees the engine's own request and response
 * types. Start binds the port in the calling thread, then runs the accept loop on a separate
 * thread and waits for it to take over. Stop ends that loop and joins the thread.
 */
#include "engine/io/HttpServer.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>

namespace engine {

struct LoopbackHttpServer::Impl {
    httplib::Server server;
    std::thread thread;
    // Set once the accept loop has returned, so Start's wait also ends when the loop quits before
    // is_running was seen.
    std::atomic<bool> ended{false};
};

const std::string* HttpServerRequest::Query(const std::string& name) const {
    const auto at = query.find(name);
    return at == query.end() ? nullptr : &at->second;
}

LoopbackHttpServer::LoopbackHttpServer() : impl_(std::make_unique<Impl>()) {
    impl_->server.set_payload_max_length(kMaxBodyBytes);
    // Address reuse only: with port reuse a second server could share a
    // port in use and take its requests.
    impl_->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
    });
    impl_->server.set_read_timeout(std::chrono::seconds(5));
    impl_->server.set_write_timeout(std::chrono::seconds(5));
    impl_->server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content("{\"error\":\"server fault\"}", "application/json");
    });
}

// Destroying a std::thread that is still joinable terminates the program, so the loop has to be
// joined first.
LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

void LoopbackHttpServer::Route(const std::string& method, const std::string& path, Handler handler) {
    auto serve = [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        HttpServerRequest in;
        in.method = req.method;
        in.path = req.path;
        // A repeated parameter keeps all its values, since query is a multimap.
        for (const auto& [name, value] : req.params) in.query.emplace(name, value);
        for (const auto& [name, value] : req.headers) in.headers.push_back({name, value});
        in.body = req.body;
        HttpServerResponse out;
        // The handler starts from the defaults of HttpServerResponse, so one that sets only body
        // answers 200 with JSON.
        handler(in, out);
        res.status = out.status;
        for (const HttpHeader& h : out.headers) res.set_header(h.name, h.value);
        res.set_content(out.body, out.contentType);
    };
    if (method == "POST") impl_->server.Post(path, serve);
    else impl_->server.Get(path, serve);
}

int LoopbackHttpServer::Start(int port) {
    if (port_ != 0) return port_;
    const int bound = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1")
                                : (impl_->server.bind_to_port("127.0.0.1", port) ? port : -1);
    // Both ways of binding give -1 on failure, which callers see as 0; port_ then stays 0 and
    // Start can be tried again.
    if (bound <= 0) return 0;
    port_ = bound;
    impl_->thread = std::thread([this] {
        impl_->server.listen_after_bind();
        impl_->ended = true;
    });
    // The socket listens once bound, so a request sent now waits in its
    // backlog; is_running only tells when the accept loop took over.
    while (!impl_->server.is_running() && !impl_->ended) std::this_thread::yield();
    return port_;
}

void LoopbackHttpServer::Stop() {
    if (!impl_->thread.joinable()) return;
    impl_->server.stop();
    impl_->thread.join();
}

} // namespace engine
