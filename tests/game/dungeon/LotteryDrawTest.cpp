/*
 * Exercises the weighted lotteries that decide which monsters, skills, abilities and rooms a run
 * gets. Recipes are mostly built in memory, drawn through MonsterGenerator and compared by name or
 * by pointer. Two random sources take part: the floor's seeded generator in run->randoms and the
 * engine's global one. Several tests copy a generator before a draw and step the copy afterwards,
 * which shows how many draws were taken and from where. Many draws also read or change the run and
 * its save, such as tags, pools, drops and the floor map, so tests set these up before drawing.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/CaseName.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/MonsterGeneratorRun.h"
#include "game/dungeon/TestLottery.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/RoomSetting.h"
#include "game/settings/SkillSetting.h"
#include "game/support/ActorFixture.h"
#include "game/support/RecipeFixture.h"

namespace game {
namespace {

using Select = MonsterLotterySetting::Select;
using Stand = MonsterController::Stand;
using LotteryPtr = std::shared_ptr<MonsterLotterySetting>;
using Mode = LotterySelectType;

// Species ids as Spawn, Recipe and the save's monster pool use them. The redirect tests give the
// outer recipe a slime and the targets a bat.
constexpr int kSlime = 1;
constexpr int kBat = 2;
constexpr int kTurtle = 3;

using testing::LotteryOf;
using testing::Recipe;

// Builds a skill that lives only in the test. Draws hand back the same object, so the tests
// compare pointers and not names.
std::shared_ptr<Settings::SkillSetting> SkillNamed(const std::string& name, std::vector<std::string> tags = {}) {
    auto s = std::make_shared<Settings::SkillSetting>();
    s->name = name;
    s->tags = std::move(tags);
    return s;
}

// The pool is a set of bits, so the cast takes combined values such as kGrow | kShop.
std::shared_ptr<Settings::AbilitySetting> AbilityIn(const std::string& name, int32_t pool) {
    auto a = std::make_shared<Settings::AbilitySetting>();
    a->name = name;
    a->pool = static_cast<Settings::AbilitySetting::DropPool>(pool);
    return a;
}

// Each pool is a bit of its own. An ability in grow and shop carries 1 | 2 = 3, and a draw for
// grow alone still finds it.
constexpr int32_t kGrow = 1, kShop = 2, kDark = 4;

// Gives every draw test the actor fixture, one floor generator with a fixed seed, and floor and
// level 1. The skill, ability and room fixtures below build on it.
class LotteryDrawTest : public testing::ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        // The list is replaced as a whole, so its single generator is the front one that Floor
        // returns and seeded draws repeat from run to run.
        run->randoms = {std::make_shared<engine::SeededRandom>(1234)};
        run->save->curFloor = 1;
        run->save->curLevel = 1;
    }
    // Returns the live generator. A test that wants to replay a draw has to copy it first, into a
    // variable and not a reference.
    engine::SeededRandom& Floor() { return *run->randoms.front(); }
    // A tag carrier on the actor, as a learned, enabled ability.
    void GiveTag(MonsterController* actor, const std::string& tag, int32_t value) {
        // Adding the component is not enough: the ability must carry its tag setting and then be
        // held in one of the actor's slots.
        auto* ability = actor->gameObject()->AddComponent<Ability>();
        ability->setting = TaggedSetting({{tag, value}});
        Hold(actor, ability);  // tag queries read the slots
    }
};

// --- the weighted pick: every mode, with the draws it consumes ---

struct PickCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other labels.
    const char* label;
    Mode type;
    // Shares of their sum in the uniform modes, but chances out of 1000 in the priority modes,
    // where the entries are tried one after another.
    std::vector<int32_t> weights;
    int expected;  // -2: any index of the list
    int draws;     // draws taken from the mode's source
};

class RandomSelectDrawsTest : public LotteryDrawTest, public ::testing::WithParamInterface<PickCase> {};

// Steps of `source` needed to reach `after` from `before`, up to 20.
template <class Source, class Step>
int StepsBetween(Source before, const Source& after, Step step) {
    // The states are compared before stepping, so an unused generator gives 0. A state that 20
    // steps do not reach gives -1, which matches no expected count. The first state comes in by
    // value, so the caller's copy stays as it was.
    for (int n = 0; n <= 20; ++n) {
        if (before == after) return n;
        step(before);
    }
    return -1;
}

TEST_P(RandomSelectDrawsTest, PicksAndConsumesItsDraws) {
    const PickCase& c = GetParam();
    // Seeds 1 to 20. Every row's result has to hold whatever the generator yields, so chances of 0
    // and 1000 are used where a certain index is expected.
    for (int round = 0; round < 20; ++round) {
        engine::SeededRandom seeded(round + 1);
        const engine::SeededRandom seededBefore = seeded;
        // The engine's source is global and cannot be handed in, so its state is saved now and
        // replayed after the pick.
        const auto engineBefore = engine::Random::state();
        const int picked = MonsterGenerator::RandomSelect(c.type, c.weights, &seeded);
        if (c.expected == -2) {
            EXPECT_GE(picked, 0);
            EXPECT_LT(picked, static_cast<int>(c.weights.size()));
        } else {
            EXPECT_EQ(picked, c.expected);
        }
        // Has to be read before the replay below, which sets the global state back and steps it
        // again.
        const auto engineAfter = engine::Random::state();
        const int seededDraws = StepsBetween(seededBefore, seeded, [](engine::SeededRandom& r) { r.Next(); });
        int engineDraws = 0;
        {
            // Replays from the saved state, one Range call a step, until the later state is met.
            // If it is not met, the count ends at 21, which no row expects.
            engine::Random::SetState(engineBefore);
            for (; engineDraws <= 20 && !(engine::Random::state() == engineAfter); ++engineDraws)
                engine::Random::Range(0, 1000);
        }
        // A seeded mode draws only from its generator, a plain one only from the engine's source.
        if (UsesSeed(c.type)) {
            // Both counts are checked, so a pick that returns the right index but also touches the
            // other source fails as well.
            EXPECT_EQ(seededDraws, c.draws);
            EXPECT_EQ(engineDraws, 0);
        } else {
            EXPECT_EQ(engineDraws, c.draws);
            EXPECT_EQ(seededDraws, 0);
        }
    }
}

// In priority_second, {0, 1000, 0} fails at index 0, passes at index 1 and stops: two draws. In
// reverse_walks_down the walk starts at index 2 and needs three draws to reach index 0. A uniform
// pick takes one draw whatever the length, even when the weights sum to 0 or less and any index
// may come out. An empty list gives -1 without a draw.
INSTANTIATE_TEST_SUITE_P(
    AllModes, RandomSelectDrawsTest,
    ::testing::Values(PickCase{"uniform_empty", Mode::Uniformity, {}, -1, 0},
                      PickCase{"uniform_one_weight", Mode::Uniformity, {0, 5, 0}, 1, 1},
                      PickCase{"uniform_all_zero", Mode::Uniformity, {0, 0, 0}, -2, 1},
                      PickCase{"uniform_negative_sum", Mode::Uniformity, {-5, 2}, -2, 1},
                      PickCase{"uniform_beyond_32_bits", Mode::Uniformity, {2147483647, 2147483647}, -2, 1},
                      PickCase{"uniform_seed_beyond_32_bits", Mode::UniformityUseSeed, {2000000000, 2000000000, 0}, -2,
                               1},
                      PickCase{"uniform_seed_empty", Mode::UniformityUseSeed, {}, -1, 0},
                      PickCase{"uniform_seed_last", Mode::UniformityUseSeed, {0, 0, 9}, 2, 1},
                      PickCase{"uniform_seed_all_zero", Mode::UniformityUseSeed, {0, 0}, -2, 1},
                      PickCase{"priority_none", Mode::Priority, {0, 0}, -1, 2},
                      PickCase{"priority_first", Mode::Priority, {1000, 1000}, 0, 1},
                      PickCase{"priority_second", Mode::Priority, {0, 1000, 0}, 1, 2},
                      PickCase{"priority_empty", Mode::Priority, {}, -1, 0},
                      PickCase{"reverse_walks_down", Mode::PriorityReverse, {1000, 0, 0}, 0, 3},
                      PickCase{"reverse_last", Mode::PriorityReverse, {0, 0, 1000}, 2, 1},
                      PickCase{"priority_seed_second", Mode::PriorityUseSeed, {0, 1000, 1000}, 1, 2},
                      PickCase{"priority_seed_none", Mode::PriorityUseSeed, {0, 0, 0}, -1, 3},
                      PickCase{"reverse_seed_last", Mode::PriorityReverseUseSeed, {1000, 1000}, 1, 1},
                      PickCase{"reverse_seed_empty", Mode::PriorityReverseUseSeed, {}, -1, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// Weights beyond the 32-bit sum keep their shares; a weight of 0 is never picked.
TEST_F(LotteryDrawTest, HugeWeightsKeepTheirShares) {
    // The weights add up to 3000000000, more than the 2147483647 a signed 32-bit sum can hold.
    // Index 0 owns two thirds of it, and 4000 draws vary by less than 0.01 as a rule, well inside
    // the 0.03 allowed.
    engine::SeededRandom seeded(5);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 4000; ++i)
        ++counts[MonsterGenerator::RandomSelect(Mode::UniformityUseSeed, {2000000000, 0, 1000000000}, &seeded)];
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(counts[0] / 4000.0, 2.0 / 3.0, 0.03);
}

// [300, 500] by priority: 0 with 30 %, 1 with 35 %, none with 35 %.
TEST_F(LotteryDrawTest, PriorityChancesAreTriedInTurn) {
    engine::SeededRandom seeded(99);
    // Results are shifted by one, so the -1 for nothing picked lands in slot 0, index 0 in slot 1
    // and index 1 in slot 2.
    int counts[3] = {0, 0, 0};
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i)
        ++counts[MonsterGenerator::RandomSelect(Mode::PriorityUseSeed, {300, 500}, &seeded) + 1];
    // The second entry is tried only in the 70 % of cases where the first failed, so its 500 per
    // mille comes to 0.7 x 0.5 = 0.35, and as much is left over for no pick.
    EXPECT_NEAR(counts[1] / double(kDraws), 0.30, 0.02);
    EXPECT_NEAR(counts[2] / double(kDraws), 0.35, 0.02);
    EXPECT_NEAR(counts[0] / double(kDraws), 0.35, 0.02);
}

// --- redirect precedence ---

struct RedirectCase {
    const char* label;
    // Each flag gives the outer recipe one kind of redirect. Several may be set at once, and the
    // expected name tells which of them won.
    bool harder, level, floorList, chance, lottery;
    int32_t mode;
    int32_t floor;
    const char* expected;  // the name of the inner recipe the monster came from
};

class RedirectPrecedenceTest : public LotteryDrawTest, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectPrecedenceTest, FirstRedirectThatAppliesWins) {
    const RedirectCase& c = GetParam();
    run->save->mode = c.mode;
    // The outer recipe and each target have names of their own. As all the targets are bats, the
    // species could not tell them apart; the name can.
    Select outer = Recipe("outer", kSlime);
    if (c.harder) outer.harderLottery = LotteryOf({Recipe("harder", kBat)});
    if (c.level) outer.levelLottery = {LotteryOf({Recipe("level", kBat)})};
    if (c.floorList) outer.floorLottery = {LotteryOf({Recipe("floor", kBat)})};
    if (c.chance) {
        Select::ProbabilityLottery p;
        // A full 1000 per mille, so the chance redirect passes whenever its turn comes and the
        // rows do not depend on luck.
        p.probability = 1000;
        p.lottery = LotteryOf({Recipe("chance", kBat)});
        outer.probabilityLottery = {p};
    }
    if (c.lottery) outer.lottery = LotteryOf({Recipe("lottery", kBat)});
    MonsterGenerator::MonsterDraw draw;
    ASSERT_TRUE(MonsterGenerator::DrawMonster(LotteryOf({outer}), c.floor, 0, nullptr, false, true, draw));
    ASSERT_TRUE(draw.select);
    EXPECT_EQ(draw.select->name, c.expected);
    if (std::string(c.expected) != "outer") {
        // The draw ends on the inner recipe but keeps the recipes it passed through. With one
        // redirect taken, that list holds just the outer one.
        ASSERT_EQ(draw.outer.size(), 1u);
        EXPECT_EQ(draw.outer[0].select->name, "outer");
        // Only the plain lottery redirect puts the outer recipe's stats on top.
        EXPECT_EQ(draw.outer[0].modify, std::string(c.expected) == "lottery");
    }
}

// From row to row the redirect that won is taken away, so the next in order has to win. The
// floor_ignored_on_floor_0 row keeps the floor list but draws for floor 0, and the pick falls
// through to the chance redirect.
INSTANTIATE_TEST_SUITE_P(
    Order, RedirectPrecedenceTest,
    ::testing::Values(RedirectCase{"harder_in_simulation", true, true, true, true, true, 2, 1, "harder"},
                      RedirectCase{"harder_ignored_outside", true, false, false, false, false, 1, 1, "outer"},
                      RedirectCase{"level_before_floor", false, true, true, true, true, 1, 1, "level"},
                      RedirectCase{"floor_before_chance", false, false, true, true, true, 1, 1, "floor"},
                      RedirectCase{"floor_ignored_on_floor_0", false, false, true, true, true, 1, 0, "chance"},
                      RedirectCase{"chance_before_lottery", false, false, false, true, true, 1, 1, "chance"},
                      RedirectCase{"lottery_last", false, false, false, false, true, 1, 1, "lottery"},
                      RedirectCase{"own_templates", false, false, false, false, false, 1, 1, "outer"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LotteryDrawTest, GlobalTagsAndTheNewAbilityChanceRaiseAChanceRedirect) {
    Select outer = Recipe("outer", kSlime);
    Select::ProbabilityLottery p;
    // The redirect starts without a chance of its own, so each bats result below comes from a
    // bonus and each outer result from its absence.
    p.probability = 0;
    p.runConfigBonusName = "MoreBats";
    p.discoverBonusName = "Discover";
    p.lottery = LotteryOf({Recipe("bats", kBat)});
    outer.probabilityLottery = {p};
    const LotteryPtr lottery = LotteryOf({outer});
    MonsterGenerator::MonsterDraw draw;
    ASSERT_TRUE(MonsterGenerator::DrawMonster(lottery, 1, 0, nullptr, false, true, draw));
    EXPECT_EQ(draw.select->name, "outer");

    // The run's lottery bonus and its global tags add up.
    run->save->monLotteryBonus.push_back({"MoreBats", 600});
    // The bonus of 600 and the tag of 400 make 1000, and a chance of 1000 passes on each try. That
    // is why 20 draws in a row may be checked without allowing for misses.
    Settings::AbilitySetting::Effect::Tag tag;
    tag.key = "MoreBats";
    tag.val = 400;
    run->save->globalTags.push_back(tag);
    EXPECT_EQ(run->GetGlobalTagSum("MoreBats"), 1000);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(MonsterGenerator::DrawMonster(lottery, 1, 0, nullptr, false, true, draw));
        EXPECT_EQ(draw.select->name, "bats");
    }
    // The new-ability chance counts only while the run carries the discovery tag.
    run->save->monLotteryBonus.clear();
    // Both sources are emptied, so the 1000 set next is the only thing that could raise the
    // chance. Without the discovery tag it has no effect.
    run->save->globalTags.clear();
    run->save->newAbDisProb = 1000;
    ASSERT_TRUE(MonsterGenerator::DrawMonster(lottery, 1, 0, nullptr, false, true, draw));
    EXPECT_EQ(draw.select->name, "outer");
    // The entry is worth 0 and adds nothing to the chance. Its presence alone makes HasGlobalTag
    // true, which lets the new-ability chance of 1000 count.
    run->save->monLotteryBonus.push_back({"Discover", 0});
    EXPECT_TRUE(run->HasGlobalTag("Discover"));
    ASSERT_TRUE(MonsterGenerator::DrawMonster(lottery, 1, 0, nullptr, false, true, draw));
    EXPECT_EQ(draw.select->name, "bats");
}

// --- per-mille stats in 64 bits ---

struct PerMilleCase {
    // Change in thousandths on top of the whole: the result is value x (1000 + offset) / 1000. An
    // offset of 500 on 100 gives 150, and -1000 gives 0.
    int32_t offset;
    int32_t value;
    int32_t expected;
};

class PerMilleTest : public ::testing::TestWithParam<PerMilleCase> {};

TEST_P(PerMilleTest, OffsetTimesValueRoundedDown) {
    const PerMilleCase& c = GetParam();
    EXPECT_EQ(draws::PerMille(c.offset, c.value), c.expected);
}

// 1000 of 2000000 needs a product of 4000000000 before the division, beyond 32 bits. Results that
// do not fit are held at the limits: 2000000 of 3000000 would be 6003000000 and gives 2147483647.
// The lower limit is written as a subtraction because 2147483648 is no int literal.
INSTANTIATE_TEST_SUITE_P(Table, PerMilleTest,
                         ::testing::Values(PerMilleCase{0, 100, 100}, PerMilleCase{500, 100, 150},
                                           PerMilleCase{-1000, 100, 0}, PerMilleCase{-500, 3, 1},
                                           PerMilleCase{-1500, 7, -4}, PerMilleCase{1000, 2000000, 4000000},
                                           PerMilleCase{2000000, 3000000, 2147483647}, PerMilleCase{2000000, -3000000, -2147483647 - 1},
                                           PerMilleCase{999, 1999999, 3997998}),
                         [](const ::testing::TestParamInfo<PerMilleCase>& info) {
                             // The text holds spaces and possibly a minus sign, which test names
                             // may not contain, so it goes through CaseName first.
                             return CaseName("offset " + std::to_string(info.param.offset) + " of " +
                                             std::to_string(info.param.value));
                         });

TEST_F(LotteryDrawTest, LargeStatsSurviveAnOuterRecipe) {
    // The inner recipe gives absolute stats, and the outer recipe's numbers act on them as
    // per-mille changes. 2000000 x 2000 / 1000 is 4000000 and 1500000 x 1500 / 1000 is 2250000;
    // both products pass the 32-bit range on the way.
    Select inner = Recipe("inner", kSlime);
    inner.absolute = true;
    inner.health = 2000000;
    inner.damage = 1500000;
    Select outer = Recipe("outer", kSlime);
    outer.health = 1000;  // doubles
    outer.damage = 500;
    outer.stand = Stand::Undefined;
    outer.lottery = LotteryOf({inner});
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({outer}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Controller()->health.Base(), 4000000);
    EXPECT_EQ(m->Controller()->damage.Base(), 2250000);
    // The current hit points have to follow the raised base, or the monster would start out
    // wounded.
    EXPECT_EQ(m->Controller()->HP, 4000000);
}

// --- grow points ---

TEST_F(LotteryDrawTest, GrowPointsStayWithinHalfAndAllArePlaced) {
    // Small, odd and even amounts, with 0 for nothing to place. The split is random, so each
    // amount is tried 200 times.
    for (const int32_t n : {0, 1, 2, 3, 5, 7, 8, 9, 16}) {
        for (int round = 0; round < 200; ++round) {
            // The counters start at different values to show that points are added to what is
            // there. Taking the start values off again leaves the placed points.
            int32_t h = 1, a = 2, s = 3, t = 4;
            EXPECT_EQ(MonsterGenerator::GenerateGrowAttribute(n, h, a, s, t), n);
            const int32_t counters[] = {h - 1, a - 2, s - 3, t - 4};
            EXPECT_EQ(counters[0] + counters[1] + counters[2] + counters[3], n);
            for (const int32_t c : counters) {
                EXPECT_GE(c, 0);
                // Half is rounded up: 5 points allow 3 on one attribute, and a single point allows
                // 1.
                EXPECT_LE(c, (n + 1) / 2) << n;
            }
        }
    }
    // The overload without an amount takes it from the attribute settings. A negative amount is
    // treated as nothing to place and returns 0.
    int32_t h = 0, a = 0, s = 0, t = 0;
    EXPECT_EQ(MonsterGenerator::GenerateGrowAttribute(h, a, s, t), GameSetting::instance()->attSetting.growAtt);
    EXPECT_EQ(h + a + s + t, GameSetting::instance()->attSetting.growAtt);
    EXPECT_EQ(MonsterGenerator::GenerateGrowAttribute(-3, h, a, s, t), 0);
}

TEST_F(LotteryDrawTest, NormalSamplesHaveTheirMeanAndVariance) {
    // A first argument of 0 yields no sample. The loop below therefore passes 1.0 minus the drawn
    // number, which stays above 0 as long as NextDouble stays below 1.
    EXPECT_FALSE(MonsterGenerator::GetZTFB(0.0, 0.5, 10.0, 25.0));
    std::vector<double> samples;
    // Two generators with different seeds feed the two arguments, so they do not run in step with
    // each other.
    engine::SeededRandom a(1), b(2);
    for (int i = 0; i < 4000; ++i)
        if (const auto z = MonsterGenerator::GetZTFB(1.0 - a.NextDouble(), b.NextDouble(), 10.0, 25.0))
            samples.push_back(*z);
    // With a variance of 25 the mean of 4000 samples strays by about 0.08 and the variance by
    // about 0.6, so the limits leave several times that room.
    EXPECT_NEAR(MonsterGenerator::GetE(samples), 10.0, 0.4);
    EXPECT_NEAR(MonsterGenerator::GetD(samples), 25.0, 2.5);
    // The variance divides by the number of samples: for 1 and 3 the mean is 2 and (1 + 1) / 2 =
    // 1. Dividing by one less would give 2.
    EXPECT_DOUBLE_EQ(MonsterGenerator::GetD({1.0, 3.0}), 1.0);
    engine::LogCapture log;
    MonsterGenerator::Main();
    EXPECT_TRUE(log.Contains("计算期望:10"));
    EXPECT_TRUE(log.Contains("计算方差:25"));
}

// --- cyclic lotteries ---

TEST_F(LotteryDrawTest, CyclicLotteryAssetIsRefusedWhenLoaded) {
    // The loader works from files below its root, so the cycle is written out as two small assets
    // in a temporary folder, each naming the other.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "lottery-cycle-assets";
    std::filesystem::create_directories(root / "Lotteries");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the loader opens it.
    std::ofstream(root / "Lotteries/A.json")
        << R"({"$type": "MonsterLotterySetting", "selects": [{"name": "a", "probability": 1, "lottery": "Lotteries/B"}]})";
    std::ofstream(root / "Lotteries/B.json")
        << R"({"$type": "MonsterLotterySetting", "selects": [{"name": "b", "probability": 1, "lottery": "Lotteries/A"}]})";
    const std::string previous = engine::Resources::Root();
    engine::Resources::SetRoot(root.string());
    engine::LogCapture log;
    const auto loaded = engine::Resources::Load<MonsterLotterySetting>("Lotteries/A");
    // The root is global to the process. It is put back and the folder removed before the first
    // expectation, so later tests load from the usual place even when this one fails.
    engine::Resources::SetRoot(previous);
    std::filesystem::remove_all(root);
    EXPECT_FALSE(loaded);
    // The error is reported for B, the asset whose reference closes the circle, and it spells out
    // the whole path from A back to A.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Lotteries/B.json: selects[0].lottery: reference cycle: Lotteries/A -> Lotteries/B -> "
                             "Lotteries/A"));
}

TEST_F(LotteryDrawTest, LotteriesMadeToLeadBackToThemselvesEndWithAnError) {
    engine::LogCapture log;
    // Monster: a recipe redirecting to its own lottery.
    Select loop = Recipe("loop", kSlime);
    // Made in memory after loading, so the loader's cycle check has no part in it. The draw itself
    // has to stop, by limiting how deep it follows redirects.
    const LotteryPtr monsters = LotteryOf({loop});
    monsters->selects[0].lottery = monsters;
    // Building a monster and only selecting one both come back empty rather than running on.
    EXPECT_FALSE(MonsterGenerator::GenerateMonster(monsters));
    EXPECT_FALSE(MonsterGenerator::SelectMonster(monsters));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "monster lottery nested too deep"));

    // Group: an item nesting its own group.
    auto group = std::make_shared<LotterySetting>();
    LotterySetting::Select pass;
    pass.times = 1;
    LotterySetting::Select::Item item;
    item.probability = 1;
    // The item keeps a pointer to the group and not a copy. The selects given to the group
    // afterwards therefore lead back to it.
    item.monsters = group;
    pass.items = {item};
    group->selects = {pass};
    EXPECT_TRUE(MonsterGenerator::GenerateMonsters(group, false, nullptr).empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "group lottery nested too deep"));

    // Skill: an item leading back to its lottery, and a teaching item drawing from it.
    auto skills = std::make_shared<SkillLotterySetting>();
    SkillLotterySetting::Select sel;
    sel.probability = 1;
    SkillLotterySetting::Select::Item back;
    back.probability = 1;
    back.lottery = skills;
    sel.pool = {back};
    skills->selects = {sel};
    // Unlike the monster list, which comes back empty, a failed skill draw gives a null pointer.
    EXPECT_FALSE(MonsterGenerator::GenerateSkill(skills));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skill lottery nested too deep"));

    // Room: a select leading back to its lottery.
    auto rooms = std::make_shared<RoomLotterySetting>();
    RoomLotterySetting::Select roomSel;
    roomSel.probability = 1;
    roomSel.lottery = rooms;
    rooms->selects = {roomSel};
    // Both outputs start out null. GenerateRoom returns its result through them, so a layout that
    // is still null shows that nothing was chosen.
    std::shared_ptr<RoomSetting> layout;
    std::shared_ptr<RoomSetting::Variety> variety;
    MonsterGenerator::GenerateRoom(rooms, true, false, false, false, layout, variety);
    EXPECT_FALSE(layout);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "room lottery nested too deep"));

    // The test's own cycles are broken so nothing leaks.
    monsters->selects[0].lottery.reset();
    group->selects[0].items[0].monsters.reset();
    skills->selects[0].pool[0].lottery.reset();
    rooms->selects[0].lottery.reset();
}

// --- determinism ---

struct DrawRecord {
    // What was drawn, in order, as text. Text keeps the comparison independent of where the
    // objects lie in memory.
    std::vector<std::string> picks;
    // Compares the lists element by element, so one differing draw or a differing length makes two
    // records unequal.
    bool operator==(const DrawRecord&) const = default;
};

// Plays a fixed programme of draws from a given seed. Everything the draws read has to be put back
// first, both random sources included; if one were left running, the second call with the same
// seed would give a different record.
DrawRecord DrawSequence(GameManager* run, int seed) {
    run->randoms = {std::make_shared<engine::SeededRandom>(seed)};
    engine::Random::InitState(seed);
    // Gives the monster draws a variation that is itself drawn from the floor generator, so that
    // path takes part in the comparison too.
    run->save->forceVariations = {1};
    // What earlier draws left in the run starts afresh too.
    run->ExcludedAbilities.clear();
    run->skillDrops.clear();
    run->floorMap = false;
    DrawRecord record;
    const auto fight = engine::Resources::Load<MonsterLotterySetting>("Settings/Lotteries/Monsters/Fight");
    const auto rooms = engine::Resources::Load<RoomLotterySetting>("Settings/Lotteries/Rooms/Fight");
    const auto skills = engine::Resources::Load<SkillLotterySetting>("Settings/Lotteries/Skills/All");
    MonsterGenerator::MonsterDraw draw;
    // Thirty rounds of four entries give the 120 checked below. A failed monster draw adds no
    // entry, so the total also proves that all of them succeeded.
    for (int i = 0; i < 30; ++i) {
        if (MonsterGenerator::DrawMonster(fight, 1 + i % 3, 0, nullptr, false, true, draw))
            record.picks.push_back(draw.select->name + "/" + std::to_string(draw.variation) + "/" +
                                   std::to_string(GameSetting::instance()->GetMonsterId(draw.species)));
        std::shared_ptr<RoomSetting> layout;
        std::shared_ptr<RoomSetting::Variety> variety;
        // The top door is asked for in every second round, so the room draw has to choose from
        // different sets of fitting varieties.
        MonsterGenerator::GenerateRoom(rooms, true, i % 2 == 0, false, true, layout, variety);
        // A dash stands for an empty result, so each round keeps its entries in the same places.
        record.picks.push_back(layout ? layout->resourcePath() : "-");
        const auto skill = MonsterGenerator::GenerateSkill(skills);
        record.picks.push_back(skill ? skill->name : "-");
        // No generator is passed in, so the pick uses the default one, which the reseeding above
        // must have reset as well.
        record.picks.push_back(std::to_string(MonsterGenerator::RandomSelect(Mode::UniformityUseSeed, {1, 2, 3, 4})));
    }
    return record;
}

TEST_F(LotteryDrawTest, TheSameSeedGivesTheSameDraws) {
    const DrawRecord first = DrawSequence(run, 77);
    const DrawRecord again = DrawSequence(run, 77);
    const DrawRecord other = DrawSequence(run, 78);
    EXPECT_EQ(first, again);
    // Guards against a record that ignores the seed, for which the equality above would hold
    // trivially.
    EXPECT_NE(first, other);
    EXPECT_EQ(first.picks.size(), 120u);
}

// --- monster draws: forced variations, extra abilities, the species pool ---

TEST_F(LotteryDrawTest, ForcedVariationIsUsedWithoutItsReward) {
    run->save->forceVariations = {1};
    Select s = Recipe("forced", kSlime, Stand::Harm);
    // The recipe's own skill is the thing to lose: the draw below has to leave it out because the
    // variation was forced.
    s.skillSelect.skill = AssetRef<Settings::SkillSetting>(SkillNamed("own"));
    // A copy of the generator as it stands. Exactly one step on such a copy has to bring it level
    // with the floor's own, so choosing among the forced numbers takes one draw.
    const engine::SeededRandom before = Floor();
    MonsterGenerator::MonsterDraw draw;
    ASSERT_TRUE(MonsterGenerator::DrawMonster(LotteryOf({s}), 1, 0, nullptr, false, true, draw));
    EXPECT_EQ(draw.variation, 1);
    EXPECT_FALSE(draw.skill);
    EXPECT_FALSE(draw.skillLottery);
    // The forced number came from the floor's generator.
    engine::SeededRandom twin = before;
    twin.Next();
    EXPECT_EQ(twin, Floor());

    // A group that picks the forced number gives no reward either.
    MonsterLotterySetting::VariationSelect::VariationGroup group;
    group.probability = 100;
    // The position in the list is the variation number. Number 0 has no chance and number 1 has
    // all of it, so this group gives variation 1 each time.
    group.probabilities = {0, 1000};
    s.variationSelect.variations = {group};
    ASSERT_TRUE(MonsterGenerator::DrawMonster(LotteryOf({s}), 1, 0, nullptr, false, true, draw));
    EXPECT_EQ(draw.variation, 1);
    EXPECT_FALSE(draw.skill);

    // A helper keeps no forced variation and carries its own skill.
    s.stand = Stand::Help;
    s.variationSelect.variations.clear();
    ASSERT_TRUE(MonsterGenerator::DrawMonster(LotteryOf({s}), 1, 0, nullptr, false, true, draw));
    // -1 stands for no variation.
    EXPECT_EQ(draw.variation, -1);
    EXPECT_EQ(draw.skill, s.skillSelect.skill);
}

TEST_F(LotteryDrawTest, ForcedNumberBeyondTheVariationSettingsGivesNoReward) {
    // The number lies past the end of the variation settings, where no reward can be looked up.
    // The draw keeps 40 as the variation and leaves skill and skill lottery empty.
    run->save->forceVariations = {40};
    MonsterGenerator::MonsterDraw draw;
    ASSERT_TRUE(MonsterGenerator::DrawMonster(LotteryOf({Recipe("far", kSlime)}), 1, 0, nullptr, false, true, draw));
    EXPECT_EQ(draw.variation, 40);
    EXPECT_FALSE(draw.skill);
    EXPECT_FALSE(draw.skillLottery);
}

TEST_F(LotteryDrawTest, EmptyRewardListDrawsNoSkill) {
    auto setting = GameSetting::instance();
    // The settings object is shared by all tests, so the reward list is copied before it is
    // cleared.
    const auto kept = setting->monVarSetting[1].reward;
    setting->monVarSetting[1].reward.clear();
    Select s = Recipe("coloured", kSlime, Stand::Harm);
    MonsterLotterySetting::VariationSelect::VariationGroup group;
    group.probability = 100;
    group.probabilities = {0, 1000};
    s.variationSelect.variations = {group};
    MonsterGenerator::MonsterDraw draw;
    const bool drawn = MonsterGenerator::DrawMonster(LotteryOf({s}), 1, 0, nullptr, false, true, draw);
    // Put back before the assertion on the result, because a failing ASSERT leaves the test at
    // once and would skip anything after it.
    setting->monVarSetting[1].reward = kept;
    ASSERT_TRUE(drawn);
    EXPECT_EQ(draw.variation, 1);
    EXPECT_FALSE(draw.skill);
    EXPECT_FALSE(draw.skillLottery);
}

TEST_F(LotteryDrawTest, EmptyListsBuildWithoutTalkBehaviourOrVariation) {
    auto setting = GameSetting::instance();
    // Also a change to the shared settings; the copy goes back right after the monster is built
    // and before anything is asserted.
    const auto defaults = setting->specialBehaviors.defaults;
    setting->specialBehaviors.defaults.clear();
    Select s = Recipe("bare", kSlime);
    MonsterLotterySetting::VariationSelect::VariationGroup group;
    group.probability = 100;  // no variation numbers at all
    s.variationSelect.variations = {group};
    // Builds a whole monster and not just a draw, since talk, behaviour and variation are chosen
    // while building. Picking from an empty list has to leave each of them unset.
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    setting->specialBehaviors.defaults = defaults;
    ASSERT_TRUE(m);
    EXPECT_EQ(m->variation, -1);
    EXPECT_TRUE(m->Controller()->talks.empty());
    EXPECT_TRUE(m->Controller()->drop.bullets.empty());
}

TEST_F(LotteryDrawTest, HostileRecipesLearnTheRunsExtraEnemyAbilities) {
    const auto extra = AbilityIn("Extra", kGrow);
    run->enemyExtraAbilities = {AssetRef<Settings::AbilitySetting>(extra)};
    MonsterGenerator::MonsterDraw draw;
    ASSERT_TRUE(MonsterGenerator::DrawMonster(LotteryOf({Recipe("foe", kSlime)}), 1, 0, nullptr, false, true, draw));
    // The recipe has no abilities of its own, so the one entry comes from the run. It is marked
    // Bad, and the helper drawn next gets no entry.
    ASSERT_EQ(draw.abilities.size(), 1u);
    EXPECT_EQ(draw.abilities[0].ability.get(), extra.get());
    EXPECT_EQ(draw.abilities[0].quality, MonsterController::AbilityQuality::Bad);
    ASSERT_TRUE(MonsterGenerator::DrawMonster(LotteryOf({Recipe("friend", kSlime, Stand::Help)}), 1, 0, nullptr,
                                              false, true, draw));
    EXPECT_TRUE(draw.abilities.empty());
}

TEST_F(LotteryDrawTest, JoiningDrawsOnlyPooledSpeciesAndMapsBackToTheTemplate) {
    // The recipe lists a slime first and a turtle second. With join set, only species in the
    // save's pool may be drawn.
    Select s = Recipe("join", kSlime, Stand::Neutral);
    MonsterLotterySetting::MonSelect::Mon turtle;
    turtle.probability = 100;
    turtle.template_ = AssetRef<engine::Template>(GameSetting::instance()->GetMonsterTemplate(kTurtle));
    s.monSelect.items.push_back(turtle);
    s.skillSelect.join = true;
    const LotteryPtr lottery = LotteryOf({s});
    MonsterGenerator::MonsterDraw draw;
    // No pool in the run save: nothing may join.
    EXPECT_FALSE(MonsterGenerator::DrawMonster(lottery, 1, 0, nullptr, false, true, draw));
    // Only the turtle is pooled: the pick over the one candidate is the list's second template.
    run->save->pools.monsters = std::vector<int32_t>{kTurtle};
    // The pick runs over the filtered list, where the turtle is entry 0, while in the recipe it is
    // entry 1. Using the filtered position directly would give the slime.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(MonsterGenerator::DrawMonster(lottery, 1, 0, nullptr, false, true, draw));
        EXPECT_EQ(GameSetting::instance()->GetMonsterId(draw.species), kTurtle);
    }
    EXPECT_TRUE(MonsterGenerator::CanDrop(turtle.template_.get()));
    EXPECT_FALSE(MonsterGenerator::CanDrop(s.monSelect.items[0].template_.get()));
    // The cast chooses the overload for species, as a bare nullptr would fit the one for skills as
    // well.
    EXPECT_FALSE(MonsterGenerator::CanDrop(static_cast<const engine::Template*>(nullptr)));
    // An existing but empty pool allows nothing, like the missing pool at the start of the test.
    run->save->pools.monsters = std::vector<int32_t>{};
    EXPECT_FALSE(MonsterGenerator::CanDrop(turtle.template_.get()));
}

// --- skill draws ---

class SkillDrawTest : public LotteryDrawTest {
protected:
    // A weight of 100 matters only relative to its neighbours under uniform selection; under
    // priority it would be a 10 % chance.
    static SkillLotterySetting::Select::Item ItemOf(const std::shared_ptr<Settings::SkillSetting>& skill,
                                                    int32_t probability = 100) {
        SkillLotterySetting::Select::Item item;
        item.probability = probability;
        item.setting = skill;
        return item;
    }
    static std::shared_ptr<SkillLotterySetting> Lottery(std::vector<SkillLotterySetting::Select> selects,
                                                        Mode type = Mode::Uniformity) {
        auto l = std::make_shared<SkillLotterySetting>();
        l->selectType = type;
        l->selects = std::move(selects);
        return l;
    }
    // The tags given here belong to the select itself. They decide whether and how strongly the
    // select takes part, apart from the tags on the skills in its pool.
    static SkillLotterySetting::Select SelectOf(std::vector<SkillLotterySetting::Select::Item> pool,
                                                int32_t probability = 100, std::vector<std::string> tags = {}) {
        SkillLotterySetting::Select s;
        s.probability = probability;
        s.tags = std::move(tags);
        s.pool = std::move(pool);
        return s;
    }
};

TEST_F(SkillDrawTest, MapSkillsAreSkippedOnceTheMapIsKnownAndMarkIt) {
    const auto map = SkillNamed("map", {"Map"});
    const auto plain = SkillNamed("plain");
    const auto mapSelect = Lottery({SelectOf({ItemOf(map)}, 100, {"Map"})});
    // The first draw has a side effect: handing out a Map skill marks the floor map as known,
    // which is why the same lottery gives nothing two lines later.
    EXPECT_EQ(MonsterGenerator::GenerateSkill(mapSelect).get(), map.get());
    EXPECT_TRUE(run->AlreadyGetFloorMap());
    EXPECT_FALSE(MonsterGenerator::GenerateSkill(mapSelect));
    // An untagged select whose Map item is passed over draws the other item.
    const auto mixed = Lottery({SelectOf({ItemOf(map), ItemOf(plain)})});
    // The first item is out, so the pick over what is left has to lead to the second one and not
    // to the entry that stands first in the pool.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(MonsterGenerator::GenerateSkill(mixed).get(), plain.get());
}

TEST_F(SkillDrawTest, PlayerBonusesWeighSelectsAndItems) {
    MonsterController* player = Spawn(kSlime, Stand::Help);
    run->player = player;
    const auto fire = SkillNamed("fire", {"Fire"});
    const auto other = SkillNamed("other");
    // A select at 700 per mille raised by half (tag 50) always wins a priority draw.
    const auto lottery = Lottery({SelectOf({ItemOf(fire)}, 700, {"Fire"})}, Mode::Priority);
    // Without the tag the select passes 70 % of the time. Sixty draws without a single miss are
    // practically impossible, so this shows that the later certainty comes from the tag.
    int misses = 0;
    for (int i = 0; i < 60; ++i) misses += MonsterGenerator::GenerateSkill(lottery) ? 0 : 1;
    EXPECT_GT(misses, 0);
    GiveTag(player, "Fire", 50);
    // The tag value is a percentage: 700 x 1.5 = 1050, above the 1000 that passes each time.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(MonsterGenerator::GenerateSkill(lottery).get(), fire.get());
    // A select with a bonus of -1 never takes part: the pick maps to the other select.
    GiveTag(player, "Weak", -101);
    // The tagged select has by far the larger weight, 100 against 1, so the result shows that it
    // was left out and not merely unlucky. The pick over the one remaining select has to be mapped
    // back to position 1.
    const auto two = Lottery({SelectOf({ItemOf(other)}, 100, {"Weak"}), SelectOf({ItemOf(fire)}, 1)});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(MonsterGenerator::GenerateSkill(two).get(), fire.get());
    // Items weigh by the player's tags of their skill: 700 raised by half passes every priority draw.
    const auto items = Lottery({SelectOf({ItemOf(fire, 700)})});
    // Uniform selection would give the only item whatever its weight. Priority makes the weight
    // matter, so the raise to 1050 becomes visible.
    items->selects[0].skillSelectType = Mode::Priority;
    for (int i = 0; i < 40; ++i) EXPECT_EQ(MonsterGenerator::GenerateSkill(items).get(), fire.get());
}

TEST_F(SkillDrawTest, LearnItemsTeachACopyOfTheSpecialSkill) {
    const auto taught = SkillNamed("taught");
    SkillLotterySetting::Select::Item learn;
    learn.probability = 100;
    // A teaching item does not hand out what its lottery draws. It hands out the special learning
    // skill with the drawn skill set as the one to learn.
    learn.learn = true;
    learn.lottery = Lottery({SelectOf({ItemOf(taught)})});
    const auto lottery = Lottery({SelectOf({learn})});
    const auto special = GameSetting::instance()->specialSkills.learnSkill;
    const auto skill = MonsterGenerator::GenerateSkill(lottery);
    ASSERT_TRUE(skill);
    // The special skill is a shared asset, so the taught skill goes into a copy. The name is kept,
    // but the asset's own effect must not point at the taught skill afterwards.
    EXPECT_NE(skill.get(), special.get());
    EXPECT_EQ(skill->name, special->name);
    ASSERT_FALSE(skill->effects.empty());
    EXPECT_EQ(skill->effects.front()->skillToLearn.skill.get(), taught.get());
    EXPECT_EQ(skill->effects.front()->skillToLearn.rooms, 0);
    EXPECT_NE(special->effects.front()->skillToLearn.skill.get(), taught.get());

    // A learn item whose skill lies dropped in the run is passed over.
    lottery->selects[0].pool[0].setting = taught;
    // A dropped skill stays blocked until DelDrop removes it. The pool holds only this item, so
    // blocking it leaves the whole draw without a result.
    MonsterGenerator::AddDrop(taught);
    EXPECT_FALSE(MonsterGenerator::CanDrop(taught.get()));
    EXPECT_FALSE(MonsterGenerator::GenerateSkill(lottery));
    MonsterGenerator::DelDrop(taught);
    EXPECT_TRUE(MonsterGenerator::CanDrop(taught.get()));
    EXPECT_TRUE(MonsterGenerator::GenerateSkill(lottery));
    EXPECT_FALSE(MonsterGenerator::CanDrop(static_cast<const Settings::SkillSetting*>(nullptr)));
}

// --- ability draws ---

class AbilityDrawTest : public LotteryDrawTest {
protected:
    static AbilityLotterySetting::Select::Item ItemOf(const std::shared_ptr<Settings::AbilitySetting>& a,
                                                      int32_t probability = 100) {
        AbilityLotterySetting::Select::Item item;
        item.probability = probability;
        item.setting = a;
        // These abilities exist only in the test and are in no save pool. Without this flag the
        // draw would reject them before weight or exclusion came into play.
        item.ignoreSavePool = true;
        return item;
    }
    // The select gets a name, because a draw can ask for one by name; the default serves the tests
    // that do not.
    static std::shared_ptr<AbilityLotterySetting> Lottery(std::vector<AbilityLotterySetting::Select::Item> pool,
                                                          const std::string& name = "main") {
        auto l = std::make_shared<AbilityLotterySetting>();
        AbilityLotterySetting::Select s;
        s.name = name;
        s.probability = 100;
        s.pool = std::move(pool);
        l->selects = {s};
        return l;
    }
    using Excluded = std::vector<AssetRef<Settings::AbilitySetting>>;
};

TEST_F(AbilityDrawTest, AllExcludedEmptiesTheListAndDrawsAgain) {
    const auto a = AbilityIn("a", kGrow);
    const auto lottery = Lottery({ItemOf(a)});
    Excluded excluded{AssetRef<Settings::AbilitySetting>(a)};
    // The draw also writes to the list. With its only candidate excluded it clears the list and
    // tries again, and then records the ability it found.
    const auto info = MonsterGenerator::GenerateAbility(lottery, kGrow, &excluded, nullptr, false, 0);
    EXPECT_EQ(info.ability.get(), a.get());
    ASSERT_EQ(excluded.size(), 1u);  // emptied, then the draw added it again
    EXPECT_EQ(excluded[0].get(), a.get());
    // Without a list to empty, nothing is drawn.
    Excluded none;
    // The ability is only in the grow pool, so asking for the shop fails. The list is empty
    // already, so clearing it would change nothing and the draw ends instead of trying again.
    EXPECT_FALSE(MonsterGenerator::GenerateAbility(lottery, kShop, &none, nullptr, false, 0).ability);
}

TEST_F(AbilityDrawTest, PoolsSplitTheWeightAndDarkAloneWeighsNothing) {
    const auto both = AbilityIn("both", kGrow | kShop);
    const auto dark = AbilityIn("dark", kDark);
    const auto grow = AbilityIn("grow", kGrow);
    // Priority: both at 1998 splits to 999 (passes nearly always), dark weighs 0 and never passes.
    auto lottery = Lottery({ItemOf(dark, 1000), ItemOf(both, 1998)});
    lottery->selects[0].skillSelectType = Mode::Priority;
    int dark_ = 0, both_ = 0;
    // At 999 per mille a miss comes about once in 1000 draws, so 200 draws give nearly 200 hits
    // and the bound of 190 has ample room. The dark ability stands first in the list and would win
    // often if it had any weight.
    for (int i = 0; i < 200; ++i) {
        const auto info = MonsterGenerator::GenerateAbility(lottery, kGrow | kDark, nullptr, nullptr, true, 0);
        dark_ += info.ability.get() == dark.get();
        both_ += info.ability.get() == both.get();
    }
    EXPECT_EQ(dark_, 0);
    EXPECT_GT(both_, 190);
    // Grow alone keeps its whole weight: 1000 always passes.
    auto single = Lottery({ItemOf(grow, 1000)});
    // Priority again, because under uniform selection a lone item would come out whatever its
    // weight and the test would prove nothing.
    single->selects[0].skillSelectType = Mode::Priority;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(MonsterGenerator::GenerateAbility(single, kGrow, nullptr, nullptr, true, 0).ability.get(), grow.get());
}

TEST_F(AbilityDrawTest, NamedSelectFailingItsValidationIsNotTaken) {
    const auto a = AbilityIn("a", kGrow);
    const auto b = AbilityIn("b", kGrow);
    auto lottery = Lottery({ItemOf(a)}, "wanted");
    // Makes the select prove that it has something valid to give before it is taken.
    lottery->selects[0].validation = true;
    // The item points at the same object as a, so clearing the flag on a further down makes the
    // select valid again without touching the lottery.
    lottery->selects[0].pool[0].setting->leagcy = true;  // nothing in it validates
    AbilityLotterySetting::Select fallback;
    fallback.name = "other";
    fallback.probability = 100;
    fallback.pool = {ItemOf(b)};
    lottery->selects.push_back(fallback);
    const std::string name = "wanted";
    // A name that leads to a failed select does not end the draw; the choice falls on the
    // remaining select. Ten tries make sure that the failed one is not taken now and then.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(MonsterGenerator::GenerateAbility(lottery, kGrow, nullptr, &name, true, 0).ability.get(), b.get());
    a->leagcy = false;
    EXPECT_EQ(MonsterGenerator::GenerateAbility(lottery, kGrow, nullptr, &name, true, 0).ability.get(), a.get());
}

TEST_F(AbilityDrawTest, FallbacksAreTriedFromTheLast) {
    const auto first = AbilityIn("first", kGrow);
    const auto last = AbilityIn("last", kGrow);
    AbilityLotterySetting::Select::Item item;
    item.probability = 100;
    // The item's main lottery has an empty pool, so the draw has to go on to the list in _lottery.
    // It starts at the back, and the first result found is used.
    item.lottery = Lottery({});  // yields nothing
    item._lottery = {Lottery({ItemOf(first)}), Lottery({ItemOf(last)})};
    const auto lottery = Lottery({item});
    EXPECT_EQ(MonsterGenerator::GenerateAbility(lottery, kGrow, nullptr, nullptr, true, 0).ability.get(), last.get());
    // An item with neither setting nor lottery never takes part.
    AbilityLotterySetting::Select::Item bare;
    // Fallbacks alone do not qualify an item: it is filtered out before they are looked at,
    // although this one would yield a valid ability.
    bare.probability = 100;
    bare._lottery = {Lottery({ItemOf(first)})};
    EXPECT_FALSE(MonsterGenerator::GenerateAbility(Lottery({bare}), kGrow, nullptr, nullptr, true, 0).ability);
}

TEST_F(AbilityDrawTest, NestingBeyondTheBoundIsAnError) {
    engine::LogCapture log;
    const auto a = AbilityIn("a", kGrow);
    // The last argument is the depth reached so far. Starting at the limit triggers the refusal
    // directly, without building a chain of lotteries.
    EXPECT_FALSE(MonsterGenerator::GenerateAbility(Lottery({ItemOf(a)}), kGrow, nullptr, nullptr, true,
                                                   MonsterGenerator::MaxNestedTimes)
                     .ability);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "generate error: nested time exceeded!"));
}

TEST_F(AbilityDrawTest, SavePoolsLockedAndNewAbilitiesDecideValidity) {
    const auto setting = GameSetting::instance();
    // Takes a real ability from the settings, since the save pools name abilities by their index
    // in this map. The 0 in the lists below means this one.
    const Settings::AbilitySetting* first = setting->abilityMap[0].get();
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->leagcy);
    const int32_t pool = static_cast<int32_t>(first->pool);
    ASSERT_NE(pool, 0);
    auto& pools = run->save->pools;
    pools.abilities = std::vector<int32_t>{0};
    // The fourth argument skips the save's ability and locked lists, so a locked ability still
    // passes with it. The fifth asks for the ability in newAbilities, even with the fourth set.
    EXPECT_TRUE(MonsterGenerator::ValidateAbility(first, pool, nullptr, false, false));
    pools.lockedAbilities = std::vector<int32_t>{0};
    EXPECT_FALSE(MonsterGenerator::ValidateAbility(first, pool, nullptr, false, false));
    EXPECT_TRUE(MonsterGenerator::ValidateAbility(first, pool, nullptr, true, false));
    pools.abilities = std::vector<int32_t>{};
    pools.lockedAbilities.reset();
    // An empty list allows nothing. The next check stays false for another reason: the list of new
    // abilities has not been set yet.
    EXPECT_FALSE(MonsterGenerator::ValidateAbility(first, pool, nullptr, false, false));
    EXPECT_FALSE(MonsterGenerator::ValidateAbility(first, pool, nullptr, true, true));
    pools.newAbilities = std::vector<int32_t>{0};
    EXPECT_TRUE(MonsterGenerator::ValidateAbility(first, pool, nullptr, true, true));
    // With no pool asked for, there is no bit in common with the ability, and it is refused
    // whatever the save holds.
    EXPECT_FALSE(MonsterGenerator::ValidateAbility(first, 0, nullptr, true, false));
    // Held by the player and not repeatable: no longer valid.
    MonsterController* player = Spawn(kSlime, Stand::Help);
    run->player = player;
    // Depends on the loaded setting: a repeatable ability may be drawn again while the player
    // holds it, so there would be nothing to check.
    if (!first->repeat) {
        ASSERT_TRUE(player->LearnCertainAbility(setting->abilityMap[0].shared(), false, 0, false,
                                                MonsterController::LearnTrigger::All));
        EXPECT_FALSE(MonsterGenerator::ValidateAbility(first, pool, nullptr, true, false));
    }
}

// --- room draws ---

class RoomDrawTest : public LotteryDrawTest {
protected:
    // The doors come in the order left, top, right, down, the same order in which GenerateRoom
    // takes the doors it needs.
    static std::shared_ptr<RoomSetting::Variety> Variety(bool l, bool t, bool r, bool d, int32_t weight = 100) {
        auto v = std::make_shared<RoomSetting::Variety>();
        v->weight = weight;
        v->connection = std::make_shared<RoomSetting::Variety::Connection>();
        v->connection->toLeft = l;
        v->connection->toTop = t;
        v->connection->toRight = r;
        v->connection->toDown = d;
        return v;
    }
    static std::shared_ptr<RoomSetting> Layout(std::vector<std::shared_ptr<RoomSetting::Variety>> varieties) {
        auto room = std::make_shared<RoomSetting>();
        room->variety = std::move(varieties);
        return room;
    }
    // Gives the select a layout and no redirect. A test that needs a nested lottery sets that
    // field afterwards.
    static RoomLotterySetting::Select SelectOf(const std::shared_ptr<RoomSetting>& room, int32_t probability = 100) {
        RoomLotterySetting::Select s;
        s.probability = probability;
        s.room = room;
        return s;
    }
    static std::shared_ptr<RoomLotterySetting> Lottery(std::vector<RoomLotterySetting::Select> selects) {
        auto l = std::make_shared<RoomLotterySetting>();
        l->selects = std::move(selects);
        return l;
    }
};

TEST_F(RoomDrawTest, VarietiesMustCoverEveryDoor) {
    const auto ltr = Variety(true, true, true, false);
    const auto lr = Variety(true, false, true, false);
    const auto wide = Layout({lr, ltr});
    const auto narrow = Layout({lr});
    const auto lottery = Lottery({SelectOf(narrow), SelectOf(wide)});
    // Left and top are asked for. The narrow layout has no variety with a top door and drops out,
    // and in the wide one only ltr fits. A variety may have more doors than asked: the right one
    // does no harm.
    for (int i = 0; i < 20; ++i) {
        std::shared_ptr<RoomSetting> room;
        std::shared_ptr<RoomSetting::Variety> variety;
        MonsterGenerator::GenerateRoom(lottery, true, true, false, false, room, variety);
        EXPECT_EQ(room, wide);
        EXPECT_EQ(variety, ltr);
    }
    // No layout fits: both outputs stay as they were.
    auto keptRoom = narrow;
    // Only a door downwards is asked for, which no variety has. The outputs are not cleared in
    // that case, so a caller has to set them beforehand to recognise a draw without result.
    auto keptVariety = lr;
    MonsterGenerator::GenerateRoom(lottery, false, false, false, true, keptRoom, keptVariety);
    EXPECT_EQ(keptRoom, narrow);
    EXPECT_EQ(keptVariety, lr);
}

TEST_F(RoomDrawTest, LockedLegacyAndNestedSelects) {
    const auto v = Variety(true, true, true, true);
    const auto locked = Layout({v});
    auto lockedSelect = SelectOf(locked);
    // Any entry in the task list marks the select as locked for the draw; the test does nothing to
    // fulfil it.
    lockedSelect.unlock.tasks.push_back({1, 1});
    std::shared_ptr<RoomSetting> room;
    std::shared_ptr<RoomSetting::Variety> variety;
    // A select behind unlock tasks is never drawn, even alone.
    MonsterGenerator::GenerateRoom(Lottery({lockedSelect}), true, false, false, false, room, variety);
    EXPECT_FALSE(room);

    // A legacy layout takes part only through its nested lottery, whose draw is used instead.
    const auto inner = Layout({v});
    auto legacy = Layout({v});
    legacy->leagcy = true;
    auto nested = SelectOf(legacy);
    nested.lottery = Lottery({SelectOf(inner)});
    // The first select has only the legacy layout and drops out. The second names the same layout
    // but has a nested lottery, and the room comes from there.
    MonsterGenerator::GenerateRoom(Lottery({SelectOf(legacy), nested}), true, false, false, false, room, variety);
    EXPECT_EQ(room, inner);
    EXPECT_EQ(variety, v);
}

TEST_F(RoomDrawTest, RunConfigBonusRaisesAWeightAndVariantsDrawFromTheFloor) {
    const auto a = Variety(true, false, false, false, 1);
    const auto b = Variety(true, false, false, false, 3);
    const auto plain = Layout({a});
    const auto boosted = Layout({a, b});
    // With a weight of 0 beside a weight of 1 this select is not picked, which the first ten draws
    // confirm.
    auto boostedSelect = SelectOf(boosted, 0);
    boostedSelect.runConfigBonusName = "Boost";
    const auto lottery = Lottery({SelectOf(plain, 1), boostedSelect});
    std::shared_ptr<RoomSetting> room;
    std::shared_ptr<RoomSetting::Variety> variety;
    for (int i = 0; i < 10; ++i) {
        MonsterGenerator::GenerateRoom(lottery, true, false, false, false, room, variety);
        EXPECT_EQ(room, plain);
    }
    // The bonus is added to the weight: 0 + 1000000 against 1, so the boosted layout wins
    // practically every draw. A factor could not have raised a weight of 0.
    run->save->monLotteryBonus.push_back({"Boost", 1000000});
    int seenB = 0;
    for (int i = 0; i < 40; ++i) {
        // Copied before the draw, so the pick of the variety can be repeated on the copy.
        engine::SeededRandom twin = Floor();
        MonsterGenerator::GenerateRoom(lottery, true, false, false, false, room, variety);
        EXPECT_EQ(room, boosted);
        // The variant is the floor generator's uniform pick over the fitting weights.
        const int expected = MonsterGenerator::RandomSelect(Mode::UniformityUseSeed, {1, 3}, &twin);
        // Both varieties have the left door, so they stay in the list with their weights 1 and 3
        // and the index leads straight to a or b.
        EXPECT_EQ(variety, expected == 0 ? a : b);
        // Equal states mean that the room draw took just this one pick from the floor. Choosing
        // the select must have used another source.
        EXPECT_EQ(twin, Floor());
        seenB += variety == b;
    }
    EXPECT_GT(seenB, 0);
}

// --- ciphertexts ---

TEST_F(LotteryDrawTest, CiphertextsAreDrawnOnTheFloorAndInterpretedOnce) {
    engine::LogCapture log;
    // Without entries there is nothing to draw from, so the answer is -1 along with an error, not
    // an index.
    EXPECT_EQ(run->NewCiphertext(), -1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no ciphertext entry"));
    run->save->ciphertexts.configs.resize(3);
    for (int i = 0; i < 10; ++i) {
        engine::SeededRandom twin = Floor();
        // One step of the floor generator, reduced to the number of entries, gives the index: with
        // three entries it is 0, 1 or 2.
        EXPECT_EQ(run->NewCiphertext(), twin.Next() % 3);
    }
    int raised = 0;
    struct Counter {
        // Points at a counter outside the struct, so the count can be read without going through
        // the handler object.
        int* n;
        void Raise() { ++*n; }
    } counter{&raised};
    run->onCiphertextInterpreted.Add(&counter, &Counter::Raise);
    EXPECT_TRUE(run->InterpreteCiphertext(2));
    // The second try is turned down because the entry is already interpreted, and the event has to
    // stay silent as well.
    EXPECT_FALSE(run->InterpreteCiphertext(2));
    EXPECT_EQ(raised, 1);
    // An index the save does not hold is refused, never read.
    EXPECT_FALSE(run->InterpreteCiphertext(3));
    EXPECT_FALSE(run->InterpreteCiphertext(-1));
    // With three entries the last valid index is 2, so 3 is the first one past the end.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "interprete ciphertext: no entry 3"));
    EXPECT_EQ(raised, 1);
    // The handler is bound to an object local to this test, so it is taken off before that object
    // goes out of scope.
    run->onCiphertextInterpreted.Clear();
}

// --- the developer's checks ---

TEST_F(LotteryDrawTest, DiceCheckCountsEachFrameWhileRunning) {
    engine::LogCapture log;
    auto* dice = engine::GameObject::Create("Dice")->AddComponent<TestLottery>();
    // A frame before Run must not count, which shows that the component waits to be started.
    app.Frame();
    EXPECT_EQ(dice->sucess + dice->failed, 0);
    dice->Run();
    for (int i = 0; i < 30; ++i) app.Frame();
    // Three dice always sum to 3..18, inside [3, 19).
    EXPECT_EQ(dice->sucess, 30);
    // One throw is counted each frame, so 30 frames make 30 throws, all inside the range.
    EXPECT_EQ(dice->failed, 0);
    EXPECT_FLOAT_EQ(dice->probability, 100.0f);
    // The upper bound is 19 and not included, so [19, 19) holds no sum and each further throw
    // fails. 30 hits out of 40 throws make the 75 percent below.
    dice->min = 19;
    for (int i = 0; i < 10; ++i) app.Frame();
    EXPECT_EQ(dice->failed, 10);
    EXPECT_FLOAT_EQ(dice->probability, 75.0f);
    EXPECT_TRUE(log.Contains("<color=red>"));
    dice->Stop();
    app.Frame();
    // Still the 40 from before, so the frame after Stop added no throw.
    EXPECT_EQ(dice->sucess + dice->failed, 40);
    dice->Reset();
    EXPECT_EQ(dice->sucess, 0);
    EXPECT_EQ(dice->probability, 0.0f);
}

TEST_F(LotteryDrawTest, GrowCheckLogsEveryRecordAndTheShares) {
    engine::LogCapture log;
    auto* scene = engine::GameObject::Create("Check")->AddComponent<TestScene>();
    scene->GenerateIndividualAttributes();
    // The first and the last of the numbered records are looked for, which shows that the check
    // ran through its whole range of 1000.
    EXPECT_TRUE(log.Contains("NO: 1 ("));
    EXPECT_TRUE(log.Contains("NO: 1000 ("));
    // The share is looked for only by its label, because its value depends on the random split.
    EXPECT_TRUE(log.Contains("DONE: <color=orange>"));
    // Eight points never give two attributes above 8 together.
    EXPECT_FALSE(log.Contains("max:<color=orange>9"));
}

} // namespace
} // namespace game
