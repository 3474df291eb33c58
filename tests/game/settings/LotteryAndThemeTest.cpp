/*
 * Tests two pieces of the settings code: LotteryPick, which chooses an index from weights under
 * several rules, and Theme::Merge, which appends one theme's voxels to another's. Scripted draws
 * make the picks predictable and record the ranges requested, so the table checks both the result
 * and how the rule drew. Further tests pass a SeededRandom, to show which modes advance it, and a
 * list of entries with a function that reads the weight. The merge tests compare voxel names and
 * check that merging into a copy leaves the source theme alone.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SeededRandom.h"
#include "game/settings/FloorSetting.h"
#include "game/settings/LotterySelectType.h"

namespace game {
namespace {

using T = LotterySelectType;

// Hands out scripted draws and records each range asked for.
struct ScriptedDraw {
    std::vector<int> values;
    std::vector<std::pair<int, int>> asked;
    std::size_t next = 0;
    // The range is half open: {0, 100} in the table goes with draws up to 99. Once the script is
    // used up the answer is min, and the extra request still shows in asked.
    int operator()(int min, int max) {
        asked.emplace_back(min, max);
        return next < values.size() ? values[next++] : min;
    }
};

struct PickCase {
    const char* name;
    T type;
    std::vector<int32_t> probabilities;
    std::vector<int> draws;
    // Index of the chosen weight, or -1 when nothing is picked.
    int picked;
    std::vector<std::pair<int, int>> asked;  // the ranges drawn, in order
};

class LotteryPickTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(LotteryPickTest, PicksByTheRuleOfItsType) {
    const PickCase& c = GetParam();
    // Relies on the enumeration's numbering: a UseSeed rule stands three places after its plain
    // one. Both must pick and draw alike, so each gets a fresh script.
    for (const T type : {c.type, static_cast<T>(static_cast<int>(c.type) + 3)}) {  // and its UseSeed twin
        ScriptedDraw draw;
        draw.values = c.draws;
        EXPECT_EQ(LotteryPick(type, c.probabilities, draw), c.picked) << EnumTraits<T>::Text(type);
        // Comparing the ranges also fixes the number of draws: a uniform pick over a non-empty
        // list makes one, a priority pick one per entry until an entry wins.
        EXPECT_EQ(draw.asked, c.asked) << EnumTraits<T>::Text(type);
    }
}

// With weights 10, 30, 60 a draw of 39 is past the first 10 but below 10 + 30, giving index 1. A
// sum too large for a signed 32-bit integer, here 4294967294, is drawn below 2147483647 and scaled
// by 2: 1073741823 becomes 2147483646, still inside the first weight. Priority rows draw below
// 1000 for each entry, which wins when the draw is less than its weight, so 500 against 500 loses
// and 499 wins. The reverse rule does the same starting from the last entry.
INSTANTIATE_TEST_SUITE_P(
    Table, LotteryPickTest,
    ::testing::Values(
        PickCase{"UniformEmpty", T::Uniformity, {}, {}, -1, {}},
        PickCase{"UniformZeroWeightsPickUniformly", T::Uniformity, {0, 0}, {1}, 1, {{0, 2}}},
        PickCase{"UniformNegativeSumPicksUniformly", T::Uniformity, {-5, 2}, {0}, 0, {{0, 2}}},
        PickCase{"UniformFirstEdge", T::Uniformity, {10, 30, 60}, {0}, 0, {{0, 100}}},
        PickCase{"UniformLastOfFirst", T::Uniformity, {10, 30, 60}, {9}, 0, {{0, 100}}},
        PickCase{"UniformFirstOfSecond", T::Uniformity, {10, 30, 60}, {10}, 1, {{0, 100}}},
        PickCase{"UniformLastOfSecond", T::Uniformity, {10, 30, 60}, {39}, 1, {{0, 100}}},
        PickCase{"UniformLast", T::Uniformity, {10, 30, 60}, {99}, 2, {{0, 100}}},
        PickCase{"UniformSkipsZeroWeight", T::Uniformity, {0, 5, 0}, {4}, 1, {{0, 5}}},
        PickCase{"UniformBeyond32BitsScalesTheDraw", T::Uniformity, {2147483647, 2147483647}, {2147483646}, 1,
                 {{0, 2147483647}}},
        PickCase{"UniformBeyond32BitsFirst", T::Uniformity, {2147483647, 2147483647}, {1073741823}, 0,
                 {{0, 2147483647}}},
        PickCase{"PriorityCertainFirst", T::Priority, {1000, 1000}, {999}, 0, {{0, 1000}}},
        PickCase{"PriorityWalksOn", T::Priority, {500, 500}, {700, 300}, 1, {{0, 1000}, {0, 1000}}},
        PickCase{"PriorityBelowValueOnly", T::Priority, {500, 500}, {500, 499}, 1, {{0, 1000}, {0, 1000}}},
        PickCase{"PriorityNobodyWins", T::Priority, {0, 0}, {0, 0}, -1, {{0, 1000}, {0, 1000}}},
        PickCase{"PriorityEmpty", T::Priority, {}, {}, -1, {}},
        PickCase{"ReverseCertainLast", T::PriorityReverse, {1000, 1000}, {999}, 1, {{0, 1000}}},
        PickCase{
            "ReverseWalksBack", T::PriorityReverse, {200, 0, 500}, {600, 0, 100}, 0, {{0, 1000}, {0, 1000}, {0, 1000}}},
        PickCase{"ReverseNobodyWins", T::PriorityReverse, {100}, {100}, -1, {{0, 1000}}}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

TEST(LotteryPick, SeededModesRepeatWithTheRunSeed) {
    const std::vector<int32_t> weights{10, 20, 30, 40};
    std::vector<int> first, second;
    engine::SeededRandom a(1234), b(1234);
    // Fifty picks from equal seeds must agree one by one; a single pick could match by chance.
    for (int i = 0; i < 50; ++i) first.push_back(LotteryPick(T::UniformityUseSeed, weights, a));
    for (int i = 0; i < 50; ++i) second.push_back(LotteryPick(T::UniformityUseSeed, weights, b));
    EXPECT_EQ(first, second);
    // Each pick advanced the generator it drew from.
    EXPECT_NE(a, engine::SeededRandom(1234));
    // A plain mode leaves the run's generator alone.
    engine::SeededRandom c(1234);
    // Passing the generator does not mean it is used: the plain mode must not draw from it, or the
    // picks that depend on the run's seed would shift.
    LotteryPick(T::Uniformity, weights, c);
    EXPECT_EQ(c, engine::SeededRandom(1234));
}

TEST(LotteryPick, OverTheEntriesOfALottery) {
    struct Entry {
        int32_t probability;
    };
    // Against draws from 0 to 999 a weight of 0 must lose and 1000 must win, so the results hold
    // for any seed: index 1 from the front, index 2 from the back.
    const std::vector<Entry> entries{{0}, {1000}, {1000}};
    engine::SeededRandom seeded(7);
    EXPECT_EQ(LotteryPick(
                  T::PriorityUseSeed, entries, [](const Entry& e) { return e.probability; }, seeded),
              1);
    EXPECT_EQ(LotteryPick(
                  T::PriorityReverse, entries, [](const Entry& e) { return e.probability; }, seeded),
              2);
    EXPECT_EQ(LotteryPick(
                  T::Priority, std::vector<Entry>{}, [](const Entry& e) { return e.probability; }, seeded),
              -1);
}

std::shared_ptr<FloorSetting::Theme> ThemeOf(std::initializer_list<const char*> names) {
    auto theme = std::make_shared<FloorSetting::Theme>();
    // Each voxel is a separate new object, so two themes built here share none.
    for (const char* name : names) {
        auto voxel = std::make_shared<FloorSetting::Theme::Voxel>();
        voxel->name = name;
        theme->voxel.push_back(voxel);
    }
    return theme;
}

std::vector<std::string> NamesOf(const FloorSetting::Theme& theme) {
    std::vector<std::string> names;
    for (const auto& v : theme.voxel) names.push_back(v->name);
    return names;
}

TEST(ThemeMerge, AppendsTheOthersEntriesAfterItsOwn) {
    const struct {
        std::shared_ptr<FloorSetting::Theme> self;
        std::shared_ptr<FloorSetting::Theme> other;  // null: absent
        std::vector<std::string> merged;
    } cases[] = {
        {ThemeOf({}), ThemeOf({"a", "b", "c"}), {"a", "b", "c"}},
        {ThemeOf({"a", "b"}), ThemeOf({"c", "d"}), {"a", "b", "c", "d"}},
        {ThemeOf({"a", "b"}), ThemeOf({}), {"a", "b"}},
        {ThemeOf({"a"}), nullptr, {"a"}},
        {ThemeOf({}), ThemeOf({}), {}},
    };
    for (const auto& c : cases) {
        // Merge works in place and returns the same theme; a null argument adds nothing.
        FloorSetting::Theme& result = c.self->Merge(c.other.get());
        EXPECT_EQ(&result, c.self.get());
        EXPECT_EQ(NamesOf(*c.self), c.merged);
    }
}

TEST(ThemeMerge, TheRunsCopyLeavesTheSharedFloorUnchanged) {
    FloorSetting floor;  // the shared asset
    floor.theme = ThemeOf({"floor-1", "floor-2"});
    const auto config = ThemeOf({"run-1"});

    // Copies the vector of shared pointers, so an append grows the run's list alone while the
    // existing voxels stay common to both.
    FloorSetting::Theme run = *floor.theme;  // the run's copy
    run.Merge(config.get());

    EXPECT_EQ(NamesOf(run), (std::vector<std::string>{"floor-1", "floor-2", "run-1"}));
    EXPECT_EQ(NamesOf(*floor.theme), (std::vector<std::string>{"floor-1", "floor-2"}));
    // The entries themselves are records: the copy shares them.
    EXPECT_EQ(run.voxel[0], floor.theme->voxel[0]);
}

} // namespace
} // namespace game
