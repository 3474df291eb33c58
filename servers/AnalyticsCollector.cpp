/*
 * Receives batches of JSON lines over HTTP and stores the new ones in memory, echoing them to a
 * stream when one is set. Collect first parses the whole body into local lines without the lock,
 * then stores them under the mutex in one go. The readers take the same mutex, so they see a batch
 * either not at all or complete.
 */
#include "servers/AnalyticsCollector.h"

#include <nlohmann/json.hpp>

#include "engine/io/Json.h"

namespace standin {

AnalyticsCollector::AnalyticsCollector(std::ostream* sink) : sink_(sink) {
    server_.Route("POST", "/collect", [this](const engine::HttpServerRequest& req, engine::HttpServerResponse& res) {
        Collect(req, res);
    });
}

int AnalyticsCollector::Start(int port) { return server_.Start(port); }

std::vector<std::string> AnalyticsCollector::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::size_t AnalyticsCollector::duplicates() const {
    std::lock_guard lock(mutex_);
    return duplicates_;
}

std::size_t AnalyticsCollector::refusedBatches() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

void AnalyticsCollector::Collect(const engine::HttpServerRequest& request, engine::HttpServerResponse& response) {
    struct Line {
        std::string text;
        std::string client;
        long long n = 0;
    };
    std::vector<Line> lines;
    std::size_t number = 0;
    std::size_t start = 0;
    const std::string& body = request.body;
    while (start < body.size()) {
        // The last line needs no newline: for "a\n\nb", 4 bytes long, start goes 0, 2, 3, 5 and
        // the loop ends.
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        const std::string text = body.substr(start, end - start);
        start = end + 1;
        // Blank lines are counted before they are skipped, so an error gives the line's place in
        // the body as sent.
        ++number;
        if (text.empty()) continue;
        std::string fault;
        try {
            const engine::JsonValue event = engine::ParseJson(text, "line");
            const auto category = event.is_object() ? event.find("category") : event.end();
            const auto client = event.is_object() ? event.find("client") : event.end();
            const auto n = event.is_object() ? event.find("n") : event.end();
            if (!event.is_object()) fault = "not an object";
            else if (category == event.end() || !category->is_string()) fault = "no text \"category\"";
            else if (client == event.end() || !client->is_string()) fault = "no text \"client\"";
            else if (n == event.end() || !n->is_number_integer()) fault = "no whole number \"n\"";
            else lines.push_back({text, client->get<std::string>(), n->get<long long>()});
        } catch (const engine::DataError& e) {
            fault = e.message();
        }
        if (!fault.empty()) {
            std::lock_guard lock(mutex_);
            ++refused_;
            response.status = 400;
            response.body = nlohmann::json{{"error", "line " + std::to_string(number) + ": " + fault}}.dump();
            return;
        }
    }
    std::size_t taken = 0;
    std::lock_guard lock(mutex_);
    for (Line& line : lines) {
        // The insertion is also the duplicate test: it fails when the pair is already held, so a
        // repeat inside one batch counts as well. Three fresh events sent twice answer accepted 3,
        // then 0.
        if (!seen_.emplace(line.client, line.n).second) {
            ++duplicates_;
            continue;
        }
        if (sink_) *sink_ << line.text << '\n' << std::flush;
        // Moves the text away, so the write to the sink has to come first.
        events_.push_back(std::move(line.text));
        ++taken;
    }
    response.body = nlohmann::json{{"accepted", taken}}.dump();
}

} // namespace standin
