#pragma once
#include <cstddef>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/HttpServer.h"

namespace standin {

// The analytics service's stand-in: POST "/collect" takes a batch of JSON
// lines, each an object with "category", "client" (text) and "n" (a whole
// number). A batch with any line that is not such an object is refused
// whole (400, naming the line); a line already taken (same client and n:
// a batch sent again after a lost answer) is counted, not kept twice.
class AnalyticsCollector {
public:
    // Each line taken is also written to sink, when given (the program's output).
    explicit AnalyticsCollector(std::ostream* sink = nullptr);
    int Start(int port = 0);
    void Stop() { server_.Stop(); }
    int port() const { return server_.port(); }

    // The lines taken, in arrival order.
    std::vector<std::string> Events() const;
    std::size_t duplicates() const;
    std::size_t refusedBatches() const;

private:
    void Collect(const engine::HttpServerRequest& request, engine::HttpServerResponse& response);

    engine::LoopbackHttpServer server_;
    std::ostream* sink_;
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::set<std::pair<std::string, long long>> seen_;
    std::size_t duplicates_ = 0;
    std::size_t refused_ = 0;
};

} // namespace standin
