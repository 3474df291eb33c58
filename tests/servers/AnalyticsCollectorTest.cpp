/*
 * Posts batches of JSON lines to an analytics collector over loopback HTTP and checks the answers,
 * the sink and the counters. The steps build on each other: the events kept by the first batch
 * decide what later counts as new.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/io/HttpClient.h"
#include "servers/AnalyticsCollector.h"

using namespace engine;

TEST(AnalyticsCollectorTest, TakesWellFormedBatchesOnceAndRefusesAFaultyBatchWhole) {
    // Declared before the collector, which holds its address, so it is destroyed after it.
    std::ostringstream sink;
    standin::AnalyticsCollector collector(&sink);
    HttpClient client("127.0.0.1", collector.Start());
    auto post = [&](const std::string& body) {
        return client.SendAndWait({"POST", "/collect", {}, body, "application/x-ndjson"});
    };
    const std::string a = R"({"category":"design","event_id":"A","client":"c1","n":1})";
    const std::string b = R"({"category":"design","event_id":"B","client":"c1","n":2})";
    HttpResponse got = post(a + "\n" + b + "\n");
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, R"({"accepted":2})");
    EXPECT_EQ(sink.str(), a + "\n" + b + "\n");

    // The same batch again (its answer was lost on the way): counted, not kept twice.
    got = post(a + "\n" + b);
    // This time the body has no newline at its end, and both lines are still recognised.
    EXPECT_EQ(got.body, R"({"accepted":0})");
    EXPECT_EQ(collector.duplicates(), 2u);

    struct Case {
        std::string line;
        std::string error;
    };
    const Case faulty[] = {
        {"[1,2]", "line 2: not an object"},
        {R"({"client":"c1","n":3})", "line 2: no text \"category\""},
        {R"({"category":7,"client":"c1","n":3})", "line 2: no text \"category\""},
        {R"({"category":"design","n":3})", "line 2: no text \"client\""},
        {R"({"category":"design","client":"c1","n":"3"})", "line 2: no whole number \"n\""},
        {R"({"category":"design","client":"c1","n":3} trailing)", "line 2: malformed JSON"},
        {R"({"category":"design","category":"x","client":"c1","n":3})", "line 2: "},
    };
    const std::string c = R"({"category":"design","event_id":"C","client":"c1","n":3})";
    for (const Case& f : faulty) {
        got = post(c + "\n" + f.line + "\n");
        EXPECT_EQ(got.status, 400) << f.line;
        const std::string error = nlohmann::json::parse(got.body).value("error", "");
        // Compares just the beginning, so a message may carry more detail after the expected text.
        EXPECT_EQ(error.substr(0, f.error.size()), f.error) << got.body;
    }
    // Nothing of a refused batch was kept, not even its good first line.
    EXPECT_EQ(collector.Events().size(), 2u);
    EXPECT_EQ(collector.refusedBatches(), std::size(faulty));
    // This line led all seven refused batches and still counts as new, so a refusal must not mark
    // its events as seen.
    EXPECT_EQ(post(c).body, R"({"accepted":1})");
}
