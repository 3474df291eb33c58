/*
 * Checks that JsonNullScrub, led by the fields of a record type, drops null members from a JSON
 * value, so that a JsonReader run afterwards leaves the defaults of those fields in place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/JsonNullScrub.h"
#include "engine/io/JsonReader.h"

using namespace engine;

namespace {
// Defaults other than zero and empty show whether a value was kept or overwritten.
struct Inner {
    int count = 3;
    std::vector<int> list{1};
    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("list", list);
    }
};

struct Outer {
    int number = 7;
    float ratio = 0.5f;
    bool flag = true;
    std::string text = "kept";
    Inner inner;
    std::vector<Inner> inners;
    // Starts out filled, so ending up empty proves that the null reached it.
    std::optional<std::vector<int>> maybe = std::vector<int>{9};
    std::shared_ptr<Inner> shared = std::make_shared<Inner>();
    template <class V>
    void Fields(V& v) {
        v("number", number);
        v("ratio", ratio);
        v("flag", flag);
        v("text", text);
        v("inner", inner);
        v("inners", inners);
        v("maybe", maybe);
        v("shared", shared);
    }
};
} // namespace

TEST(JsonNullScrubTest, NullKeepsTheDefaultWhereTheFieldCannotBeNull) {
    JsonValue json = JsonValue::parse(
        R"({"shared":{"count":null},"number":null,"ratio":null,"flag":null,"text":null,"inner":null,)"
        R"("inners":[{"count":null,"list":null},null],"maybe":null})");
    // Changes the JSON value in place, so it must run before the read.
    JsonNullScrub::Scrub<Outer>(json);
    Outer out;
    // Forces the reader to create the object itself.
    out.shared = nullptr;
    JsonReader reader;
    // A null element of a list is left as it is; only members are dropped.
    EXPECT_TRUE(json["inners"][1].is_null());
    // Takes out the null element, which leaves one record to read.
    json["inners"].erase(1);
    reader.Read(json, out);
    EXPECT_EQ(out.number, 7);
    EXPECT_EQ(out.ratio, 0.5f);
    EXPECT_TRUE(out.flag);
    EXPECT_EQ(out.text, "");  // a text takes the null as empty
    EXPECT_EQ(out.inner.count, 3);
    ASSERT_EQ(out.inners.size(), 1u);
    EXPECT_EQ(out.inners[0].count, 3);
    EXPECT_EQ(out.inners[0].list, std::vector<int>{1});
    EXPECT_FALSE(out.maybe.has_value());
    ASSERT_NE(out.shared, nullptr);
    // The object's only member was null and got dropped, so 3 is the default of the newly made
    // Inner.
    EXPECT_EQ(out.shared->count, 3);
}
