/*
 * Checks a dictionary that keeps an order for its entries and can be turned into two parallel
 * lists, keys and values, and rebuilt from them. The entries are the live state: the lists change
 * only when OnBeforeSerialize fills them, and edits to the lists take effect only through
 * OnAfterDeserialize. Several tests therefore set the lists by hand and compare a whole walk,
 * since a lookup would miss a wrong order.
 */
#include "game/common/SerializableDictionary.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace game {
namespace {

using Dict = SerializableDictionary<std::string, int>;

std::vector<std::pair<std::string, int>> Walk(const Dict& dict) {
    std::vector<std::pair<std::string, int>> entries;
    for (const auto& [key, value] : dict) entries.emplace_back(key, value);
    return entries;
}

TEST(SerializableDictionaryTest, BeforeSerializeMirrorsEntriesInOrder) {
    Dict dict;
    dict.Add("30", 3);
    dict.Add("10", 1);
    dict.Add("20", 2);
    // The leftover key shows that the lists are replaced and not appended to.
    dict.keys = {"stale"};
    dict.OnBeforeSerialize();
    EXPECT_EQ(dict.keys, (std::vector<std::string>{"30", "10", "20"}));
    EXPECT_EQ(dict.values, (std::vector<int>{3, 1, 2}));
}

TEST(SerializableDictionaryTest, AfterDeserializeRebuildsInListOrder) {
    Dict dict;
    dict.Add("old", 9);
    // The keys are deliberately unsorted, so a container that sorts them would fail the walk
    // below.
    dict.keys = {"b", "a", "c"};
    dict.values = {2, 1, 3};
    dict.OnAfterDeserialize();
    EXPECT_EQ(Walk(dict), (std::vector<std::pair<std::string, int>>{{"b", 2}, {"a", 1}, {"c", 3}}));
    EXPECT_FALSE(dict.contains("old"));

    // Round trip through the lists gives the same dictionary back.
    dict.OnBeforeSerialize();
    Dict copy;
    copy.keys = dict.keys;
    copy.values = dict.values;
    copy.OnAfterDeserialize();
    EXPECT_EQ(Walk(copy), Walk(dict));
}

TEST(SerializableDictionaryTest, ListsOfDifferentLengthsFailAndLeaveItEmpty) {
    Dict dict;
    // This entry must be gone afterwards, although the rebuild itself fails.
    dict.Add("kept?", 1);
    dict.keys = {"a", "b", "c"};
    dict.values = {1, 2};
    try {
        dict.OnAfterDeserialize();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "there are 3 keys and 2 values after deserialization. Make sure that both key "
                     "and value types are serializable.");
    }
    EXPECT_TRUE(dict.empty());
    EXPECT_EQ(dict.keys.size(), 3u);  // the lists are not touched
}

TEST(SerializableDictionaryTest, RepeatedKeyFailsAfterTheEntriesBeforeIt) {
    Dict dict;
    dict.keys = {"a", "b", "a", "c"};
    dict.values = {1, 2, 3, 4};
    // The third pair repeats "a", so the rebuild stops there: "a" keeps 1, "b" stays and "c" is
    // not reached. Unlike a length mismatch, this failure leaves a partly filled dictionary.
    EXPECT_THROW(dict.OnAfterDeserialize(), std::invalid_argument);
    EXPECT_EQ(Walk(dict), (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}}));
}

TEST(SerializableDictionaryTest, RemovedSlotIsReusedByTheNextAdd) {
    // The runtime's dictionary puts a new entry in the most recently freed slot.
    Dict dict;
    for (const char* key : {"a", "b", "c", "d"}) dict.Add(key, 0);
    EXPECT_TRUE(dict.erase("b"));
    EXPECT_TRUE(dict.Remove("d"));
    EXPECT_FALSE(dict.erase("zz"));
    // The slots are a, b, c, d. Freeing b and then d makes d's slot the first to be reused, and
    // the failed erase of "zz" frees nothing. Walking by slot then gives a, f, c, e, g.
    dict["e"] = 5;  // takes d's slot
    dict.Add("f", 6);  // takes b's slot
    dict.Add("g", 7);  // appended
    std::vector<std::string> order;
    for (const auto& entry : dict) order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "f", "c", "e", "g"}));
    EXPECT_EQ(dict.Count(), 5);
}

TEST(SerializableDictionaryTest, LookupsAndUpdates) {
    Dict dict;
    dict["x"] = 1;
    dict["x"] += 1;
    EXPECT_EQ(dict.at("x"), 2);
    EXPECT_THROW(dict.at("y"), std::out_of_range);
    EXPECT_THROW(dict.Add("x", 5), std::invalid_argument);
    EXPECT_EQ(dict.at("x"), 2);  // a refused add changes nothing

    int out = -1;
    EXPECT_FALSE(dict.TryGetValue("y", out));
    EXPECT_EQ(out, -1);
    EXPECT_TRUE(dict.TryGetValue("x", out));
    EXPECT_EQ(out, 2);
    EXPECT_EQ(dict.TryGet("y"), nullptr);

    // The result tells whether the key is new: false for "x", which is overwritten with 7, and
    // true for "y".
    EXPECT_FALSE(dict.insert_or_assign("x", 7));
    EXPECT_TRUE(dict.insert_or_assign("y", 8));
    EXPECT_FALSE(dict.TryAdd("y", 9));
    EXPECT_EQ(dict.find("y")->second, 8);
    EXPECT_EQ(dict.find("none"), dict.end());

    // Erasing while walking keeps the walk going.
    for (auto it = dict.begin(); it != dict.end();)
        it = it->second == 7 ? dict.erase(it) : std::next(it);
    EXPECT_EQ(Walk(dict), (std::vector<std::pair<std::string, int>>{{"y", 8}}));

    dict.clear();
    EXPECT_TRUE(dict.empty());
    EXPECT_EQ(dict.begin(), dict.end());
}

TEST(SerializableDictionaryTest, ValueReferencesSurviveGrowth) {
    SerializableDictionary<int, std::string> dict;
    // Held across 1999 further insertions, so growth must not move stored values.
    std::string& first = dict[0];
    first = "kept";
    for (int i = 1; i < 2000; ++i) dict[i] = std::to_string(i);
    EXPECT_EQ(&first, &dict.at(0));
    EXPECT_EQ(first, "kept");

    SerializableDictionary<int, std::string> copy = dict;
    // Erasing from the copy must leave the source at 2000 entries, and assigning the source again
    // brings key 0 back.
    copy.erase(0);
    EXPECT_EQ(dict.size(), 2000u);
    EXPECT_EQ(copy.size(), 1999u);
    copy = dict;
    EXPECT_EQ(copy.at(0), "kept");
}

} // namespace
} // namespace game
