/*
 * Measures reading JSON into typed records, from text and from an already parsed value, and
 * parsing alone on long arrays. The record types list their fields through a visitor template,
 * which the writer uses to produce the sample text and the reader uses to fill the records again.
 * Both reading benchmarks start from the same generated text, so the gap between them is roughly
 * the cost of parsing.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/Json.h"
#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"

using namespace engine;

namespace {

// Shaped like the settings: records of ints, floats, strings, lists and nested records.
struct Effect {
    int kind = 0;
    float value = 0;
    std::vector<int> args;
    // One list of names serves both writing and reading, so a field added here appears in the
    // sample text and is read back. A member left out would silently keep its default.
    template <class V>
    void Fields(V& v) {
        v("kind", kind);
        v("value", value);
        v("args", args);
    }
};

struct Entry {
    std::string name;
    int rank = 0;
    int price = 0;
    float weight = 0;
    bool unlocked = false;
    Vector3 offset;
    Color tint;
    std::vector<Effect> effects;
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("rank", rank);
        v("price", price);
        v("weight", weight);
        v("unlocked", unlocked);
        v("offset", offset);
        v("tint", tint);
        v("effects", effects);
    }
};

struct Setting {
    int roomWidth = 0;
    std::vector<Entry> entries;
    template <class V>
    void Fields(V& v) {
        v("roomWidth", roomWidth);
        v("entries", entries);
    }
};

// Builds the same text on every call, with no random input, so runs can be compared. It holds 720
// entries with three effects each; entry 10, for example, has rank 3, price 130, weight 1.25 and
// is unlocked.
std::string MakeText() {
    Setting s;
    s.roomWidth = 20;
    for (int i = 0; i < 720; ++i) {
        Entry e;
        e.name = "entry_" + std::to_string(i);
        e.rank = i % 7;
        e.price = i * 13;
        e.weight = 0.125f * static_cast<float>(i);
        e.unlocked = i % 2 == 0;
        e.offset = Vector3(1.5f, 2.25f, -3.0f);
        e.tint = Color(0.5f, 0.25f, 1.0f, 1.0f);
        // The braces fill kind, value and args in the order of their declaration, so reordering
        // the members of Effect changes what is written here.
        for (int k = 0; k < 3; ++k) e.effects.push_back(Effect{k, 0.1f * static_cast<float>(k), {1, 2, 3}});
        s.entries.push_back(std::move(e));
    }
    return JsonWriter().WriteText(s);
}

void BM_ReadSettingsText(benchmark::State& state) {
    const std::string text = MakeText();
    for (auto _ : state) {
        // A new record on every pass means that the lists start empty, so their allocation and
        // release are part of the measured time.
        Setting s;
        JsonReader reader("bench.json");
        reader.ReadText(text, s);
        benchmark::DoNotOptimize(s.entries.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadSettingsText)->Unit(benchmark::kMillisecond);

void BM_ReadSettingsParsed(benchmark::State& state) {
    // Parsed once, outside the loop, so only the filling of the records is timed.
    const JsonValue json = JsonValue::parse(MakeText());
    for (auto _ : state) {
        Setting s;
        JsonReader reader("bench.json");
        reader.Read(json, s);
        benchmark::DoNotOptimize(s.entries.data());
    }
}
BENCHMARK(BM_ReadSettingsParsed)->Unit(benchmark::kMillisecond);

// An array of N empty objects, as a hostile asset holds them: the checked
// parse (duplicated keys refused) must stay linear in N.
void BM_ParseArrayOfObjects(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::string text = "[";
    // The comma precedes every object but the first: a count of 3 gives "[{},{},{}]". The text is
    // 3N + 1 characters long for N of at least 1, so its size grows in step with the count.
    for (std::size_t i = 0; i < count; ++i) text += i ? ",{}" : "{}";
    text += "]";
    for (auto _ : state) {
        JsonValue parsed = ParseJson(text, "bench.json");
        benchmark::DoNotOptimize(parsed);
    }
    // Gives the library the N for its fit. With the range below, N is 10,000, 100,000 and
    // 1,000,000, and the fit error shows how far the times are from a straight line; it does not
    // fail the run.
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseArrayOfObjects)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
