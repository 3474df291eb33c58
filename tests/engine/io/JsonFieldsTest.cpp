/*
 * Checks JsonReader and JsonWriter on records that name their members in a Fields template, so
 * that one list serves both directions. Everything has a member of each kind under test, Filled
 * gives it telling values, ExpectSame compares two such records, and ErrorOf turns a failed read
 * into its message. Later tests cover collecting several problems, enums by name, non-finite and
 * borderline floats, and the hooks a record can have around reading and writing.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"

using namespace engine;

namespace {

// The gap between 1 and 5 makes a plain range check insufficient: 2 lies inside it and must still
// be refused.
enum class Rank : int32_t { Low = 0, Mid = 1, Top = 5 };

// Red and Blue are separate bits, so both together give 1 | 2 = 3, a value without a name of its
// own.
enum class Mark : int32_t { None = 0, Red = 1, Blue = 2 };
struct MarkEntry {
    Mark value;
    std::string_view name;
};

} // namespace

// A specialization must stand in a namespace that encloses the template, hence the break in the
// unnamed namespace. It must also come before the first use of the traits for this type.
template <>
struct engine::EnumTraits<Rank> {
    static bool IsValid(int32_t raw) { return raw == 0 || raw == 1 || raw == 5; }
};

template <>
struct engine::EnumTraits<Mark> {
    // Pairs values with the names used in text: "Red" reads as 1, while a name not listed, such as
    // "Green", is an error.
    static constexpr std::array<MarkEntry, 3> entries{{{Mark::None, "None"}, {Mark::Red, "Red"}, {Mark::Blue, "Blue"}}};
    static bool IsValid(int32_t raw) { return raw >= 0 && raw <= 3; }  // flags: any combination
    // Marks the values as combinable, so that a text may list several names separated by commas.
    static constexpr bool flags = true;
};

namespace {

// The defaults differ from zero and empty, so a member that kept its default can be told from one
// that was cleared.
struct Inner {
    int rank = 1;
    std::string label = "x";
    // The visitor is the reader or the writer. It gets the JSON key and a reference to the member,
    // through which a reader can fill it.
    template <class V>
    void Fields(V& v) {
        v("rank", rank);
        v("label", label);
    }
    // Needed to compare the vectors and maps of Inner as a whole in ExpectSame.
    bool operator==(const Inner&) const = default;
};

struct Shared {
    float weight = 0.5f;
    template <class V>
    void Fields(V& v) {
        v("weight", weight);
    }
};

// A new member must also go into Fields, Filled and ExpectSame, and the key count in the
// round-trip test goes up with it.
struct Everything {
    bool flag = false;
    int8_t i8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    uint8_t u8 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    std::string s = "default";
    Rank rank = Rank::Low;
    Mark mark = Mark::None;
    std::vector<int> list;
    std::vector<bool> bits;
    std::array<int, 3> arr{};
    std::map<std::string, int> byName;
    std::map<int, std::string> byId;
    std::unordered_map<std::string, Inner> records;
    std::optional<int> maybe;
    std::optional<int> none;
    Inner inner;
    std::vector<Inner> inners;
    std::vector<std::vector<int>> nested;
    // One pointer starts out set and the other null, so both states are written.
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    std::shared_ptr<Shared> nullShared;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Vector2Int vi2;
    Vector3Int vi3;
    Quaternion q;
    Color color;
    Rect rect;
    Bounds bounds;
    AnimationCurve curve;
    LayerMask mask;

    // The order of these calls is the order of the keys in the written text and of the problems
    // collected while reading, whatever order the input has.
    template <class V>
    void Fields(V& v) {
        v("flag", flag);
        v("i8", i8);
        v("i16", i16);
        v("i32", i32);
        v("i64", i64);
        v("u8", u8);
        v("u32", u32);
        v("u64", u64);
        v("f", f);
        v("d", d);
        v("s", s);
        v("rank", rank);
        v("mark", mark);
        v("list", list);
        v("bits", bits);
        v("arr", arr);
        v("byName", byName);
        v("byId", byId);
        v("records", records);
        v("maybe", maybe);
        v("none", none);
        v("inner", inner);
        v("inners", inners);
        v("nested", nested);
        v("shared", shared);
        v("nullShared", nullShared);
        v("v2", v2);
        v("v3", v3);
        v("v4", v4);
        v("vi2", vi2);
        v("vi3", vi3);
        v("q", q);
        v("color", color);
        v("rect", rect);
        v("bounds", bounds);
        v("curve", curve);
        v("mask", mask);
    }
};

Everything Filled() {
    Everything e;
    e.flag = true;
    e.i8 = -8;
    e.i16 = -1600;
    // The minimum of int32. It is built by subtraction because 2147483648 does not fit an int, so
    // the plain negative literal would have a wider type.
    e.i32 = -2147483647 - 1;
    e.i64 = -(1LL << 40);
    // Above 127, so it would be lost if it passed through a signed byte; the next value likewise
    // exceeds the int32 maximum of 2147483647.
    e.u8 = 250;
    e.u32 = 4000000000u;
    // One more than the largest int64, so the number has to stay unsigned all the way through.
    e.u64 = 1ULL << 63;
    // Not exact in binary: widened to double it would print as 0.10000000149011612, where the
    // shortest text for the float is 0.1.
    e.f = 0.1f;
    e.d = 1.0 / 3.0;
    // Has a character outside ASCII and quotes that must be escaped in JSON.
    e.s = "h\u00e9llo \"q\"";
    e.rank = Rank::Top;
    e.mark = Mark::Blue;
    e.list = {3, 1, 2};
    e.bits = {true, false, true};
    e.arr = {7, 8, 9};
    e.byName = {{"b", 2}, {"a", 1}};
    // JSON keys are text, so integer keys are converted both ways, the negative one included.
    e.byId = {{10, "ten"}, {-2, "minus two"}};
    e.records = {{"k1", Inner{5, "five"}}, {"k0", Inner{0, ""}}};
    e.maybe = 4;
    e.inner = Inner{9, "nine"};
    e.inners = {Inner{1, "a"}, Inner{2, "b"}};
    // The empty list in the middle must survive as an element of its own.
    e.nested = {{1}, {}, {2, 3}};
    e.shared = std::make_shared<Shared>();
    e.shared->weight = 2.25f;
    e.v2 = {1.5f, -2};
    e.v3 = {1, 2, 3};
    e.v4 = {1, 2, 3, 4};
    e.vi2 = {-3, 4};
    e.vi3 = {5, -6, 7};
    e.q = Quaternion::Euler(10, 20, 30);
    e.color = {0.25f, 0.5f, 0.75f, 1};
    e.rect = Rect{1, 2, 30, 40};
    e.bounds = Bounds(Vector3(1, 2, 3), Vector3(4, 6, 8));
    e.curve = AnimationCurve({Keyframe(0, 1, 0, 2), Keyframe(1, 3, 2, 0)});
    e.mask = LayerMask(0b1010);
    return e;
}

// Floats are compared exactly, not within a tolerance, because the text must bring back the very
// same value.
void ExpectSame(const Everything& a, const Everything& b) {
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.i8, b.i8);
    EXPECT_EQ(a.i16, b.i16);
    EXPECT_EQ(a.i32, b.i32);
    EXPECT_EQ(a.i64, b.i64);
    EXPECT_EQ(a.u8, b.u8);
    EXPECT_EQ(a.u32, b.u32);
    EXPECT_EQ(a.u64, b.u64);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.d, b.d);
    EXPECT_EQ(a.s, b.s);
    EXPECT_EQ(a.rank, b.rank);
    EXPECT_EQ(a.mark, b.mark);
    EXPECT_EQ(a.list, b.list);
    EXPECT_EQ(a.bits, b.bits);
    EXPECT_EQ(a.arr, b.arr);
    EXPECT_EQ(a.byName, b.byName);
    EXPECT_EQ(a.byId, b.byId);
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.maybe, b.maybe);
    EXPECT_EQ(a.none, b.none);
    EXPECT_EQ(a.inner, b.inner);
    EXPECT_EQ(a.inners, b.inners);
    EXPECT_EQ(a.nested, b.nested);
    // Checked first because the weights are read through both pointers; with only one of them
    // null, the assertion leaves the function here.
    ASSERT_EQ(a.shared == nullptr, b.shared == nullptr);
    if (a.shared) {
        EXPECT_EQ(a.shared->weight, b.shared->weight);
    }
    EXPECT_EQ(a.nullShared == nullptr, b.nullShared == nullptr);
    EXPECT_EQ(a.v2, b.v2);
    EXPECT_EQ(a.v3, b.v3);
    EXPECT_EQ(a.v4, b.v4);
    EXPECT_EQ(a.vi2, b.vi2);
    EXPECT_EQ(a.vi3, b.vi3);
    EXPECT_EQ(a.q.x, b.q.x);
    EXPECT_EQ(a.q.w, b.q.w);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.rect, b.rect);
    EXPECT_EQ(a.bounds, b.bounds);
    // The loop indexes both curves by the length of the first, so the lengths must agree before it
    // runs.
    ASSERT_EQ(a.curve.length(), b.curve.length());
    for (int i = 0; i < a.curve.length(); ++i) EXPECT_EQ(a.curve[i], b.curve[i]);
    EXPECT_EQ(a.mask.value, b.mask.value);
}

// Each call reads into a fresh record, so one case cannot affect the next. The name given to the
// reader is the prefix of the messages expected by the tests.
std::string ErrorOf(const std::string& text) {
    Everything e;
    JsonReader reader("Settings/Test.json");
    try {
        reader.ReadText(text, e);
    } catch (const DataError& error) {
        return error.what();
    }
    // Returned when the read succeeds, so a fault that goes unnoticed shows up as a plain text
    // mismatch.
    return "no error";
}

} // namespace

TEST(JsonFields, EveryFieldKindRoundTrips) {
    Everything original = Filled();
    JsonWriter writer;
    const std::string text = writer.WriteText(original);

    Everything copy;
    // The pointers start out opposite to the original's: the reader has to create an object for
    // the null one and reset the other on reading null.
    copy.shared = nullptr;
    copy.nullShared = std::make_shared<Shared>();
    JsonReader reader("round-trip.json");
    reader.ReadText(text, copy);
    ExpectSame(original, copy);

    // Written in declaration order, floats at their shortest text.
    const JsonValue json = JsonValue::parse(text);
    // Sorted by name, "arr" would come first and "vi3" last, so the checks on the first and last
    // key tell the two orders apart.
    std::vector<std::string> keys;
    for (auto& [k, v] : json.items()) keys.push_back(k);
    // One key for each call in Fields, the empty optional and the null pointer included.
    ASSERT_EQ(keys.size(), 37u);
    EXPECT_EQ(keys.front(), "flag");
    EXPECT_EQ(keys[13], "list");
    EXPECT_EQ(keys.back(), "mask");
    // The comma belongs to the check: it proves that the number ends after 0.1 and no further
    // digits follow.
    EXPECT_NE(text.find("\"f\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"none\":null"), std::string::npos);
    // A whole float keeps a fraction in the text, so alpha 1 is written as 1.0.
    EXPECT_NE(text.find("\"color\":{\"r\":0.25,\"g\":0.5,\"b\":0.75,\"a\":1.0}"), std::string::npos) << text;
    // A hash map is written in key order.
    EXPECT_NE(text.find("\"records\":{\"k0\""), std::string::npos);
}

TEST(JsonFields, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    Everything e;
    JsonReader reader("t.json");
    reader.ReadText(R"({"i32": 7, "inner": {"label": "only"}, "unknown": [1, 2], "v3": {"y": 2}})", e);
    const Everything defaults;
    EXPECT_EQ(e.i32, 7);
    EXPECT_EQ(e.inner.rank, 1);  // missing inside a nested record
    EXPECT_EQ(e.inner.label, "only");
    // Members missing inside a vector keep their values too: only y was given, so x and z stay 0.
    EXPECT_EQ(e.v3, Vector3(0, 2, 0));
    EXPECT_EQ(e.s, "default");
    // The text does not mention the pointer, so the object made by the member's initializer must
    // still be there.
    ASSERT_TRUE(e.shared);
    EXPECT_EQ(e.shared->weight, 0.5f);
    EXPECT_EQ(e.list, defaults.list);
}

TEST(JsonFields, ErrorsNameFileAndFieldPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Paths join members with a dot, list positions as [2] and map keys as ["a"]; when the root
    // itself has the wrong type, the path is left out. Several numbers sit just past a limit: 256
    // is one over the uint8 maximum of 255, and -2147483649 is one under the int32 minimum.
    const Case cases[] = {
        {R"({"inners": [{"rank": 1}, {"rank": 2}, {"rank": "high"}]})",
         "Settings/Test.json: inners[2].rank: expected integer, got string"},
        {R"({"i32": 3000000000})", "Settings/Test.json: i32: value 3000000000 out of range for int32"},
        {R"({"i32": -2147483649})", "Settings/Test.json: i32: value -2147483649 out of range for int32"},
        {R"({"u8": 256})", "Settings/Test.json: u8: value 256 out of range for uint8"},
        {R"({"i32": 1.5})", "Settings/Test.json: i32: expected integer, got 1.5"},
        {R"({"rank": 7})", "Settings/Test.json: rank: enumeration value out of range: 7"},
        {R"({"mark": "Green"})", "Settings/Test.json: mark: unknown enumeration member 'Green'"},
        {R"({"records": {"a": {"label": 5}}})", "Settings/Test.json: records[\"a\"].label: expected string, got number"},
        {R"({"flag": 1})", "Settings/Test.json: flag: expected boolean, got number"},
        {R"({"f": "fast"})", "Settings/Test.json: f: expected number, got string"},
        {R"({"list": {}})", "Settings/Test.json: list: expected array, got object"},
        {R"({"inner": 3})", "Settings/Test.json: inner: expected object, got number"},
        {R"({"arr": [1, 2, 3, 4]})", "Settings/Test.json: arr: expected at most 3 elements, got 4"},
        {R"({"byId": {"x": "a"}})", "Settings/Test.json: byId[\"x\"]: expected an integer key, got 'x'"},
        {R"({"nested": [[1], [2, true]]})", "Settings/Test.json: nested[1][1]: expected integer, got boolean"},
        {R"({"shared": {"weight": 1e300}})", "Settings/Test.json: shared.weight: value 1e+300 out of range for float"},
        {R"([1])", "Settings/Test.json: expected object, got array"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.json), c.error) << c.json;
}

TEST(JsonFields, MalformedTextNamesTheFile) {
    // The text is ten characters long, so the parser meets its end at column 11.
    const std::string error = ErrorOf(R"({"i32": 1,)");
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The rest of the message is the parser's own wording and is left open.
    EXPECT_EQ(error.rfind("Settings/Test.json: malformed JSON: parse error at line 1, column 11", 0), 0u) << error;
}

TEST(JsonFields, CollectingReportsEveryProblemAndReadsTheRest) {
    Everything e;
    JsonReader reader("Settings/Test.json");
    // In this mode the read does not throw at the first fault but stores it and goes on with the
    // next field.
    reader.SetCollecting(true);
    reader.ReadText(R"({"i32": "x", "list": [1, "two", 3, null], "s": "kept", "rank": 2, "inner": {"rank": 4}})", e);
    std::vector<std::string> texts;
    for (const auto& p : reader.problems()) texts.push_back(p.what());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         // in declaration order of the fields
                         "Settings/Test.json: i32: expected integer, got string",
                         "Settings/Test.json: rank: enumeration value out of range: 2",
                         "Settings/Test.json: list[1]: expected integer, got string",
                         "Settings/Test.json: list[3]: expected integer, got null",
                     }));
    EXPECT_EQ(e.i32, 0);  // a faulty field keeps its value
    // A faulty element still takes its place, with the value 0, so the ones after it keep their
    // positions.
    EXPECT_EQ(e.list, (std::vector<int>{1, 0, 3, 0}));
    EXPECT_EQ(e.s, "kept");
    EXPECT_EQ(e.inner.rank, 4);
    // File and path can also be had separately, without taking the message apart.
    EXPECT_EQ(reader.problems()[2].path(), "list[1]");
    EXPECT_EQ(reader.problems()[2].file(), "Settings/Test.json");
}

TEST(JsonFields, EnumsByNameForTheSaveForm) {
    Everything e;
    JsonReader reader("t.json");
    // The names are combined as bits: 1 | 2 = 3.
    reader.ReadText(R"({"mark": "Red, Blue"})", e);
    EXPECT_EQ(static_cast<int>(e.mark), 3);
    // The record still holds 3 here, so getting Blue alone shows that a read replaces the old bits
    // instead of adding to them.
    reader.ReadText(R"({"mark": "Blue"})", e);
    EXPECT_EQ(e.mark, Mark::Blue);
    reader.ReadText(R"({"mark": 1})", e);  // numbers are read too
    EXPECT_EQ(e.mark, Mark::Red);

    // The option makes the writer use enum names, while the default writer below gives the number.
    // Both write the Red left by the last read.
    JsonWriter byName(nullptr, JsonWriter::Options{true});
    EXPECT_NE(byName.WriteText(e).find("\"mark\":\"Red\""), std::string::npos);
    EXPECT_NE(JsonWriter().WriteText(e).find("\"mark\":1"), std::string::npos);
}

TEST(JsonFields, NonFiniteFloatsAreWrittenAsNullAndReadBack) {
    Everything e;
    // JSON has no notation for NaN or infinity, which is why both fields end up as null.
    e.f = std::nanf("");
    e.d = INFINITY;
    const std::string text = JsonWriter().WriteText(e);
    EXPECT_NE(text.find("\"f\":null"), std::string::npos);
    Everything back;
    JsonReader reader("t.json");
    // Lets null stand for NaN in floating-point fields; it has to be set before the read.
    reader.SetNullAsNaN(true);
    reader.ReadText(text, back);
    // NaN is unequal even to itself, so an equality check could not pass.
    EXPECT_TRUE(std::isnan(back.f));
    EXPECT_TRUE(std::isnan(back.d));  // an infinity comes back as NaN: the stored form cannot tell
}

TEST(JsonFields, FloatsWhoseTextReadsBackElsewhereRoundTrip) {
    // The largest floats' shortest texts read back a hair beyond the float
    // range; 7.038531e-26f's shortest text, read as a double and then as a
    // float, rounds twice to its neighbour.
    float twice = 0.0f;
    // The bit pattern names the float exactly, without relying on how a decimal literal is
    // rounded; memcpy is the well-defined way to turn the bits into a float.
    const uint32_t twiceBits = 0x15ae43fdu;
    std::memcpy(&twice, &twiceBits, sizeof twice);
    // The negated values check that the sign makes no difference to the range check or the
    // rounding.
    for (const float v : {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), twice, -twice}) {
        Everything e;
        e.f = v;
        Everything back;
        JsonReader("t.json").ReadText(JsonWriter().WriteText(e), back);
        EXPECT_EQ(back.f, v);
    }
}

namespace {

// Mirrors its map into parallel lists around the serializer, as the game's dictionary does.
struct Mirrored {
    // Missing from Fields, so the map itself is not written; the two lists carry its content.
    std::map<std::string, int> entries;
    std::vector<std::string> keys;
    std::vector<int> values;
    int checked = 0;
    template <class V>
    void Fields(V& v) {
        v("keys", keys);
        v("values", values);
        v("checked", checked);
    }
    void OnBeforeSerialize() {
        // The lists may hold entries from an earlier read or write, and appending to them would
        // duplicate keys.
        keys.clear();
        values.clear();
        for (auto& [k, val] : entries) {
            keys.push_back(k);
            values.push_back(val);
        }
    }
    void OnAfterDeserialize() {
        entries.clear();
        // Must come before the loop, which indexes values by the positions in keys. The reader
        // turns this exception into a DataError that carries the record's path.
        if (keys.size() != values.size()) throw std::runtime_error("keys and values differ in length");
        // If a key occurs twice, the later value wins.
        for (std::size_t i = 0; i < keys.size(); ++i) entries[keys[i]] = values[i];
    }
    // Gets the reader, so it can report a problem without throwing; in collecting mode the read
    // then goes on.
    void OnAfterRead(JsonReader& reader) {
        if (checked < 0) reader.Report("checked: below zero");
    }
};

struct Holder {
    // Several records in a list give the hook errors an index to name, as in maps[1].
    std::vector<Mirrored> maps;
    template <class V>
    void Fields(V& v) {
        v("maps", maps);
    }
};

} // namespace

TEST(JsonFields, HooksRunAroundReadingAndWriting) {
    Holder h;
    h.maps.resize(1);
    h.maps[0].entries = {{"a", 1}, {"b", 2}};
    const std::string text = JsonWriter().WriteText(h);
    // The keys and values were empty before the call, so their content here comes from the hook
    // that runs before writing.
    EXPECT_EQ(text, R"({"maps":[{"keys":["a","b"],"values":[1,2],"checked":0}]})");

    Holder back;
    JsonReader("t.json").ReadText(text, back);
    ASSERT_EQ(back.maps.size(), 1u);
    // The map is not in the text, so it can only have been rebuilt by the hook that runs after
    // reading.
    EXPECT_EQ(back.maps[0].entries, h.maps[0].entries);

    // A hook's exception and a hook's report name the record.
    JsonReader strict("Settings/Dict.json");
    try {
        strict.ReadText(R"({"maps": [{}, {"keys": ["a"], "values": []}]})", back);
        // Reached only if the read did not throw, which would otherwise pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "Settings/Dict.json: maps[1]: keys and values differ in length");
    }
    JsonReader collecting("Settings/Dict.json");
    collecting.SetCollecting(true);
    // The first record fails through Report, the second through the exception: one key stands
    // against no values. Both must end up in the same list.
    collecting.ReadText(R"({"maps": [{"checked": -1}, {"keys": ["a"]}]})", back);
    // Both problems are indexed below, so their number is checked first.
    ASSERT_EQ(collecting.problems().size(), 2u);
    EXPECT_STREQ(collecting.problems()[0].what(), "Settings/Dict.json: maps[0]: checked: below zero");
    EXPECT_STREQ(collecting.problems()[1].what(), "Settings/Dict.json: maps[1]: keys and values differ in length");
}
