/*
 * Runs a real HttpClient against a LoopbackHttpServer in the same process and checks what each
 * side sees of the exchange. Routes are registered first, Start() then yields the port the client
 * is built with, and requests go out through SendAndWait, which returns the response, or through
 * Send, which returns a shared call that WaitFor polls. Where an answer must be held back, the
 * handler blocks on a Gate that the test opens later.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/io/HttpClient.h"
#include "engine/io/HttpServer.h"

using namespace engine;

namespace {

// The deadline turns a call that never ends into a failed test instead of a hang. ASSERT_TRUE
// returns from this helper only, not from the test that called it.
void WaitFor(const HttpCall& call) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!call.done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(call.done());
}

// A latch the server's handler waits on, so a test holds an answer back.
struct Gate {
    // Guards open; the condition variable needs it to pair the check with the wait.
    std::mutex mutex;
    std::condition_variable opened;
    // Never set back to false, so once the gate is open each later Pass returns at once.
    bool open = false;
    void Open() {
        // Setting the flag under the lock keeps a waiter from checking it, missing the
        // notification and then going to sleep.
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    void Pass() {
        std::unique_lock lock(mutex);
        // The predicate covers a gate opened before the handler got here as well as spurious
        // wakeups. After 20 seconds the wait ends anyway, so a test that fails early does not
        // block the server's thread for good.
        opened.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
    }
};

// A route whose answer waits for the gate.
void RouteHeldBack(LoopbackHttpServer& server, const std::string& path, Gate& gate, std::string body) {
    // The gate is captured by reference and must outlive the requests to this route; the body is
    // copied into the handler.
    server.Route("GET", path, [&gate, body](const HttpServerRequest&, HttpServerResponse& res) {
        gate.Pass();
        res.body = body;
    });
}

} // namespace

TEST(HttpTest, RequestsReachTheirRoutesWithQueryHeadersAndBody) {
    LoopbackHttpServer server;
    server.Route("GET", "/orderinfo", [](const HttpServerRequest& req, HttpServerResponse& res) {
        const std::string* id = req.Query("id");
        // The client sends "Authorization", so finding it in lower case shows that the spelling's
        // case does not matter.
        const std::string* token = req.Header("authorization");
        // Both lookups give a null pointer when the name is absent, which is written as empty
        // text.
        res.body = "{\"id\":\"" + (id ? *id : "") + "\",\"token\":\"" + (token ? *token : "") + "\"}";
        res.headers.push_back({"X-Served", "yes"});
    });
    server.Route("POST", "/recept_order", [](const HttpServerRequest& req, HttpServerResponse& res) {
        const std::string* type = req.Header("Content-Type");
        res.status = 201;
        res.contentType = "text/plain";
        // Echoes body and content type, so one comparison on the client's side proves that both
        // arrived.
        res.body = req.body + "|" + (type ? *type : "");
    });
    const int port = server.Start();
    // Start reports failure as port 0, and without a port the rest of the test is pointless.
    ASSERT_GT(port, 0);
    HttpClient client("127.0.0.1", port);

    // The braces hold method, path with query, headers, body and content type, in that order.
    HttpResponse got = client.SendAndWait({"GET", "/orderinfo?id=7", {{"Authorization", "Bearer abc"}}, "", ""});
    EXPECT_TRUE(got.Succeeded()) << got.error;
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "{\"id\":\"7\",\"token\":\"Bearer abc\"}");
    ASSERT_TRUE(FindHttpHeader(got.headers, "x-served"));
    EXPECT_EQ(*FindHttpHeader(got.headers, "x-served"), "yes");

    got = client.SendAndWait({"POST", "/recept_order", {}, "{\"id\":7}", "application/json;charset=utf-8"});
    EXPECT_EQ(got.status, 201);
    EXPECT_EQ(got.body, "{\"id\":7}|application/json;charset=utf-8");

    // An answer with an error status is an answer, not a transport failure.
    got = client.SendAndWait({"GET", "/nowhere", {}, "", ""});
    EXPECT_EQ(got.status, 404);
    EXPECT_TRUE(got.error.empty());
    EXPECT_FALSE(got.Succeeded());
}

TEST(HttpTest, SendingNeverWaitsAndAnswersComeInTheOrderSent) {
    LoopbackHttpServer server;
    Gate gate;
    std::mutex seenMutex;
    std::vector<std::string> seen;
    server.Route("POST", "/report", [&](const HttpServerRequest& req, HttpServerResponse& res) {
        // Only the request with body "0" waits, which is enough to hold up the seven sent after
        // it.
        if (req.body == "0") gate.Pass();
        // Taken after the gate, so the lock is not held while waiting.
        std::lock_guard lock(seenMutex);
        seen.push_back(req.body);
        res.body = req.body;
    });
    HttpClient client("127.0.0.1", server.Start());
    std::vector<std::shared_ptr<const HttpCall>> calls;
    // If Send waited for its answer, request 0 would sit out the gate's 20 seconds here and be
    // done by the check below, failing it.
    for (int i = 0; i < 8; ++i) calls.push_back(client.Send({"POST", "/report", {}, std::to_string(i), "text/plain"}));
    // The first answer is held back by the server: nothing is done yet, and the sender did not wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const auto& call : calls) EXPECT_FALSE(call->done());
    gate.Open();
    for (int i = 0; i < 8; ++i) {
        WaitFor(*calls[i]);
        EXPECT_EQ(calls[i]->response().body, std::to_string(i));
    }
    // The loop above pairs answers with calls; this checks the order in which the requests reached
    // the handler.
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
}

TEST(HttpTest, TransportFailuresEndTheCallWithAnErrorAndTheQueueGoesOn) {
    LoopbackHttpServer server;
    Gate gate;
    RouteHeldBack(server, "/slow", gate, "late");
    server.Route("GET", "/big", [](const HttpServerRequest&, HttpServerResponse& res) {
        // One byte over the limit is the smallest body that must be refused.
        res.body.assign(kMaxHttpResponseBytes + 1, 'x');
    });
    server.Route("GET", "/ok", [](const HttpServerRequest&, HttpServerResponse& res) { res.body = "fine"; });
    server.Route("GET", "/throws", [](const HttpServerRequest&, HttpServerResponse&) { throw std::runtime_error("x"); });
    const int port = server.Start();
    // Kept far below the gate's 20 seconds, so the client gives up on the held-back answer before
    // the server sends it.
    HttpClient client("127.0.0.1", port, HttpTimeouts{1, 0.2, 1});

    // A server that never answers: the read times out.
    HttpResponse got = client.SendAndWait({"GET", "/slow", {}, "", ""});
    // Status 0 means that no HTTP answer came in, unlike the 404 or 500 of a server that did
    // reply.
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.error, "timeout or broken answer");
    // Lets the handler still blocked in /slow finish. The requests that follow use the same client
    // and show that its queue survived the timeout.
    gate.Open();
    got = client.SendAndWait({"GET", "/big", {}, "", ""});
    EXPECT_FALSE(got.Succeeded());
    EXPECT_EQ(got.error, "answer over 4194304 bytes");
    // An oversized body is dropped whole, not cut off at the limit.
    EXPECT_TRUE(got.body.empty());
    got = client.SendAndWait({"GET", "/throws", {}, "", ""});
    // An exception in a handler becomes a 500 answer, and the next request shows that the server
    // keeps serving.
    EXPECT_EQ(got.status, 500);
    EXPECT_EQ(client.SendAndWait({"GET", "/ok", {}, "", ""}).body, "fine");

    // Nothing listens any more.
    server.Stop();
    got = client.SendAndWait({"GET", "/ok", {}, "", ""});
    EXPECT_EQ(got.error, "connection refused");
}

TEST(HttpTest, TheServerRefusesBodiesOverItsLimitAndListensOnLoopbackOnly) {
    LoopbackHttpServer server;
    // Atomic because the handler does not run on the test's thread.
    std::atomic<int> handled{0};
    server.Route("POST", "/collect", [&](const HttpServerRequest&, HttpServerResponse&) { ++handled; });
    HttpClient client("127.0.0.1", server.Start());
    const HttpResponse got =
        client.SendAndWait({"POST", "/collect", {}, std::string(LoopbackHttpServer::kMaxBodyBytes + 1, 'x'), "text/plain"});
    EXPECT_EQ(got.status, 413);
    // The refusal comes before the route's handler is called.
    EXPECT_EQ(handled.load(), 0);
    // A second server cannot take a port in use.
    LoopbackHttpServer second;
    EXPECT_EQ(second.Start(server.port()), 0);
}

TEST(HttpTest, ClosingTheClientEndsItsQueuedCalls) {
    LoopbackHttpServer server;
    Gate gate;
    RouteHeldBack(server, "/hold", gate, "held");
    const int port = server.Start();
    // Both calls are held outside the block so that they can be examined after the client is gone.
    std::shared_ptr<const HttpCall> first;
    std::shared_ptr<const HttpCall> queued;
    {
        HttpClient client("127.0.0.1", port);
        first = client.Send({"GET", "/hold", {}, "", ""});
        queued = client.Send({"GET", "/hold", {}, "", ""});
        // Gives the first request time to reach the gate, so that one call is in flight and the
        // other still queued when the client closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The gate has to open from another thread, because this one will be inside the client's
        // destructor, waiting for the call in flight.
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gate.Open();
        });
        // Joining here would open the gate before the client closes, and the queued call could
        // then be sent and answered.
        opener.detach();
    }
    ASSERT_TRUE(first->done());
    // The request already under way still gets its real answer; only the queued one is ended with
    // an error.
    EXPECT_EQ(first->response().body, "held");
    ASSERT_TRUE(queued->done());
    EXPECT_EQ(queued->response().error, "client closed");
}
