/*
 * Runs MonsterGenerator against small hand-made recipes and a few sample assets, and checks the
 * monsters that come out. A typical case fills in a Select, wraps it with LotteryOf, calls a
 * generator method and reads the result through the Monster and its controller. The fixtures share
 * the run state held by `run`, so a case sets floors, mode or player there before it generates.
 * Random steps are pinned down with weights of 0 or 1000 per mille, with seeds, or by repeating
 * the draw. Monster::configs is the main trace of redirects: it lists the recipes used, innermost
 * first.
 */
#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/CaseName.h"

#include "engine/bt/BehaviorTree.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/physics/Rigidbody.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SkillSetting.h"
#include "game/settings/SummonInfo.h"
#include "game/support/ActorFixture.h"
#include "game/support/RecipeFixture.h"

namespace game {

// A controller class a recipe can name.
class TestRecipeController : public MonsterController {
public:
    // A count rather than a flag, so that a second OnReady on the same controller would show up as
    // 2.
    int readied = 0;
    void OnReady() override { ++readied; }
};
// Recipes name their controller with a string, so the class has to be registered before
// "TestRecipeController" can be resolved to it.
ENGINE_REGISTER_COMPONENT(TestRecipeController)

namespace {

using Select = MonsterLotterySetting::Select;
using Stand = MonsterController::Stand;
using Type = MonsterController::Type;
using LotteryPtr = std::shared_ptr<MonsterLotterySetting>;

// These are the numbers GameSetting::GetMonsterTemplate takes and Monster::idx reports. Comparing
// idx with them tells which species was really built, whatever the recipe was called.
constexpr int kSlime = 1;
constexpr int kBat = 2;

using testing::LotteryOf;
using testing::Recipe;

// Turns the recipe chain of a monster into names that are easy to compare. A redirected monster
// gives the inner recipe first and the outer one last, such as {"bats", "outer"}. A null entry
// becomes "?", so it fails the comparison instead of being dereferenced.
std::vector<std::string> ConfigNames(const Monster* m) {
    std::vector<std::string> names;
    for (const Select* s : m->configs) names.push_back(s ? s->name : "?");
    return names;
}

class MonsterGeneratorTest : public testing::ActorFixture {
protected:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        // The check is an EXPECT because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one. After a failed load the case therefore goes on
        // with a null pointer, and the path in the message tells which asset was missing.
        auto asset = engine::Resources::Load<T>(path);
        EXPECT_TRUE(asset) << path;
        return asset;
    }
};

// --- weighted pick ---

struct PickCase {
    // The expected index must be the sole possible outcome for the type and weights, since the
    // test repeats the pick and accepts no other answer. -1 stands for no pick.
    LotterySelectType type;
    std::vector<int32_t> weights;
    int expected;
};

class RandomSelectTest : public MonsterGeneratorTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(RandomSelectTest, PicksTheOnlyPossibleIndex) {
    const PickCase& c = GetParam();
    engine::SeededRandom seeded(7);
    // The generator is made once outside the loop, so the 50 picks use 50 successive states of it.
    // A case that is right just for the first roll would still fail.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(MonsterGenerator::RandomSelect(c.type, c.weights, &seeded), c.expected);
}

// The uniform modes share out the total weight, so {0, 5, 0} can give index 1 alone. The priority
// modes try entries one by one as per-mille chances: {0, 1000, 1000} stops at 1 from the front,
// while the reverse mode takes 1 from {1000, 1000} because it starts at the back. {1000, 0, 0} in
// reverse passes two hopeless entries and ends at 0. Two zeros under Priority give -1, unlike
// zeros in a uniform mode.
INSTANTIATE_TEST_SUITE_P(
    Modes, RandomSelectTest,
    ::testing::Values(PickCase{LotterySelectType::Uniformity, {0, 5, 0}, 1},
                      PickCase{LotterySelectType::Uniformity, {}, -1},
                      PickCase{LotterySelectType::UniformityUseSeed, {0, 0, 9}, 2},
                      PickCase{LotterySelectType::Priority, {0, 0}, -1},
                      PickCase{LotterySelectType::PriorityReverse, {1000, 0, 0}, 0},
                      PickCase{LotterySelectType::PriorityReverseUseSeed, {1000, 1000}, 1},
                      PickCase{LotterySelectType::PriorityUseSeed, {0, 1000, 1000}, 1}),
    [](const ::testing::TestParamInfo<PickCase>& info) {
        // Test names within a suite must be unique, and some types appear twice, so the weights
        // are made part of the name. An empty list adds no numbers and gets the word "empty"
        // instead.
        std::string words(EnumTraits<LotterySelectType>::Name(info.param.type));
        for (const int32_t w : info.param.weights) words += " " + std::to_string(w);
        return CaseName(info.param.weights.empty() ? words + " empty" : words);
    });

// When no generator is passed, the seeded mode must take its rolls from the run's own generator
// for the current floor. The twin starts from the same seed and is advanced by the same calls, so
// the two stay in step as long as each pick uses the same rolls. A draw from any other source
// would soon make the 20 results differ.
TEST_F(MonsterGeneratorTest, SeededPicksWithoutAGeneratorDrawFromTheCurrentFloor) {
    // One generator is enough because the save is set to floor 1 just below. The list and the
    // floor have to agree, or the lookup would not end at this entry.
    run->randoms = {std::make_shared<engine::SeededRandom>(42)};
    run->save->curFloor = 1;
    run->save->curLevel = 1;
    engine::SeededRandom twin(42);
    const std::vector<int32_t> weights{10, 20, 30, 40};
    for (int i = 0; i < 20; ++i) {
        const int expected = MonsterGenerator::RandomSelect(LotterySelectType::UniformityUseSeed, weights, &twin);
        EXPECT_EQ(MonsterGenerator::RandomSelect(LotterySelectType::UniformityUseSeed, weights), expected);
    }
}

// With all weights zero the uniform mode treats the entries as equals instead of picking nothing.
// Each index is expected about 100 times in 300 draws. The limit of 50 lies some six standard
// deviations lower, so chance alone practically cannot fail the test.
TEST_F(MonsterGeneratorTest, EqualZeroWeightsPickEveryIndex) {
    std::vector<int> seen(3, 0);
    // The result is used directly as an index into seen, so this relies on a pick between 0 and 2
    // being made each time. A -1 would turn into a huge size_t.
    for (int i = 0; i < 300; ++i) ++seen[static_cast<size_t>(MonsterGenerator::RandomSelect(
        LotterySelectType::Uniformity, {0, 0, 0}))];
    for (int count : seen) EXPECT_GT(count, 50);
}

// --- stats from a recipe ---

struct StatCase {
    const char* label;
    // Decides how health is read: as the final value when true, or as a per-mille offset on the
    // species' curve when false. With absolute set, the floors have no effect on the result.
    bool absolute;
    int32_t health;
    int32_t minFloor;
    int32_t totalFloor;
    int32_t baseHealth;
};

class RecipeStatTest : public MonsterGeneratorTest, public ::testing::WithParamInterface<StatCase> {};

// The sample health curve is 100 at floor 1 and 400 at floor 10.
TEST_P(RecipeStatTest, HealthFollowsTheCurveOrTheAbsoluteValue) {
    const StatCase& c = GetParam();
    // The curve is read at the higher of the run's total floor and the recipe's minFloor, so the
    // total floor has to be set before the monster is generated.
    run->save->totalFloor = c.totalFloor;
    Select s = Recipe("stat", kSlime);
    s.absolute = c.absolute;
    s.health = c.health;
    s.minFloor = c.minFloor;
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    ASSERT_TRUE(m);
    MonsterController* actor = m->Controller();
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->health.Base(), c.baseHealth);
    // Hit points start at no less than 1 even where the base health is 0. The "none left" case
    // shows it: -1000 per mille takes the whole 100 away, yet HP is 1.
    EXPECT_EQ(actor->HP, std::max(c.baseHealth, 1));
}

// The offset is applied after the floor is chosen. "half more" is 100 * 1500 / 1000 = 150, and
// "min floor wins" takes the 400 of floor 10 and makes it 400 * 1500 / 1000 = 600. "run floor
// wins" reaches the same 400 through totalFloor, with no offset.
INSTANTIATE_TEST_SUITE_P(PerMille, RecipeStatTest,
                         ::testing::Values(StatCase{"half more", false, 500, 1, 1, 150},
                                           StatCase{"none left", false, -1000, 1, 1, 0},
                                           StatCase{"unchanged", false, 0, 1, 1, 100},
                                           StatCase{"min floor wins", false, 500, 10, 1, 600},
                                           StatCase{"run floor wins", false, 0, 1, 10, 400},
                                           StatCase{"absolute", true, 3000, 10, 1, 3000}),
                         [](const auto& info) {
                             std::string name = info.param.label;
                             // gtest rejects parameter names that contain spaces, so the readable
                             // labels are joined with underscores.
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// The per-mille result of a speed must not be rounded to a whole number. An attack speed of 1 with
// -500 has to give 0.5, which integer arithmetic would turn into 0.
TEST_F(MonsterGeneratorTest, SpeedsAreFloatOffsetsOfTheFlooredCurve) {
    Select s = Recipe("speeds", kBat);
    s.moveSpeed = 200.0f;    // curve 30 at floor 1: 36
    s.attackSpeed = -500.0f;  // curve 1 at floor 1: 0.5
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->Controller()->moveSpeed.Base(), 36.0f);
    EXPECT_FLOAT_EQ(m->Controller()->attackSpeed.Base(), 0.5f);
}

// A negative last argument means "no override", so zero is a real value and must win over the
// recipe's 2.5. Testing the argument for being non-zero, or greater than zero, would lose the
// first case.
TEST_F(MonsterGeneratorTest, DamageFactorOverrideOfZeroCounts) {
    Select s = Recipe("dmgf", kSlime);
    s.dmgf = 2.5f;
    const engine::Template* slime = GameSetting::instance()->GetMonsterTemplate(kSlime).get();
    Monster* overridden = MonsterGenerator::BuildMonster(slime, s, nullptr, nullptr, nullptr, -1, 0.0f);
    Monster* own = MonsterGenerator::BuildMonster(slime, s, nullptr, nullptr, nullptr, -1, -1.0f);
    ASSERT_TRUE(overridden && own);
    EXPECT_EQ(overridden->Controller()->dmgf, 0.0f);
    EXPECT_EQ(own->Controller()->dmgf, 2.5f);
}

struct CoinCase {
    int32_t coinDropProb;
    int32_t coin;
    int32_t dropped;
};

class CoinDropTest : public MonsterGeneratorTest, public ::testing::WithParamInterface<CoinCase> {};

// The chance is per mille and is rolled as the monster is built, hence the five repeats. Chances
// of -1 and 0 drop nothing, while 1000 is certain. An amount of -3 is written through unchanged
// here; as a recipe on top of another, a negative amount behaves differently.
TEST_P(CoinDropTest, ChanceDecidesTheCoins) {
    const CoinCase& c = GetParam();
    Select s = Recipe("coins", kSlime);
    s.coinDropProb = c.coinDropProb;
    s.coin = c.coin;
    for (int i = 0; i < 5; ++i) {
        Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({s}));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Controller()->drop.coin, c.dropped);
    }
}

INSTANTIATE_TEST_SUITE_P(Chances, CoinDropTest,
                         ::testing::Values(CoinCase{-1, 7, 0}, CoinCase{0, 7, 0}, CoinCase{1000, 7, 7},
                                           CoinCase{1000, -3, -3}),
                         [](const ::testing::TestParamInfo<CoinCase>& info) {
                             return CaseName("chance " + std::to_string(info.param.coinDropProb) + " coin " +
                                             std::to_string(info.param.coin));
                         });

// Follows one recipe with many fields set through the whole build, to catch a field that is not
// carried over. Its fields land in different places: penetrate and mass on the Monster and its
// body, most others on the controller.
TEST_F(MonsterGeneratorTest, BuiltMonsterIsRankedSidedLoadedAndIdle) {
    Select s = Recipe("full", kBat, Stand::Harm, Type::Elite);
    s.bullets = {{300, 100}, {500, 200}};
    s.penetrate = true;
    s.disableMove = true;
    s.talks = {"600002", "600003"};
    s.openTalk = "600001";
    s.trade = 400;
    s.mass = 4.0f;
    const LotteryPtr lottery = LotteryOf({s});
    Monster* m = MonsterGenerator::GenerateMonster(lottery);
    ASSERT_TRUE(m);
    MonsterController* c = m->Controller();
    EXPECT_EQ(c->stand, Stand::Harm);
    EXPECT_EQ(c->type, Type::Elite);
    // Compared with the combined Attribute() and not with Base(), because the monster is an elite
    // and its rank may raise the maximum above the base.
    EXPECT_EQ(c->HP, c->health.Attribute());
    EXPECT_EQ(c->drop.bullets.size(), 2u);
    EXPECT_TRUE(m->ignoreBullet.Attribute());
    EXPECT_FALSE(c->moveable.Attribute());
    EXPECT_EQ(c->openTalk, "600001");
    EXPECT_EQ(c->talks, (std::vector<std::string>{"600002", "600003"}));
    // The first of the two talks is given while openTalk is kept apart from the list, so "600001"
    // must not turn up here.
    EXPECT_EQ(c->GetTalk(), "600002");
    EXPECT_EQ(c->skill.trade, 400);
    EXPECT_TRUE(c->IsTrader());
    EXPECT_FLOAT_EQ(m->GetBody()->mass(), 4.0f);
    EXPECT_EQ(m->lottery.shared(), lottery);
    EXPECT_EQ(ConfigNames(m), std::vector<std::string>{"full"});
    // The magazine is full and the behaviour holds still until a room starts it.
    const int32_t capacity = std::min(c->bulletNumber.Attribute(), GameSetting::instance()->maxBulletCount);
    // Guards the next check: with a capacity of zero an empty magazine would count as full.
    EXPECT_GT(capacity, 0);
    EXPECT_EQ(static_cast<int32_t>(c->bullets.size()), capacity);
    ASSERT_TRUE(c->behavior);
    EXPECT_EQ(c->moveDir, engine::Vector3::zero);
    // The generator does not place the monster in a room. That is left to the caller, and the
    // behaviour waits for it.
    EXPECT_FALSE(c->room);
}

// A recipe without a behaviour gets one of three defaults, chosen by the cost of its attack. A
// behaviour named by the recipe takes precedence over that choice.
TEST_F(MonsterGeneratorTest, DefaultBehaviourFollowsTheAttackCost) {
    const auto& defaults = GameSetting::instance()->specialBehaviors.defaults;
    ASSERT_EQ(defaults.size(), 3u);
    Monster* byCost = MonsterGenerator::GenerateMonster(LotteryOf({Recipe("cost", kSlime)}));
    ASSERT_TRUE(byCost && byCost->Controller()->behavior);
    const int32_t cost = byCost->attackAction().cost;
    // Cost 1 maps to the first default, 2 to the second, and 3 or more to the last. The clamp also
    // sends a cost of 0 to the first, as 0 - 1 would otherwise leave the list.
    const size_t expected = static_cast<size_t>(std::clamp(cost - 1, 0, 2));
    EXPECT_EQ(byCost->Controller()->behavior->externalBehavior(), defaults[expected].shared());

    Select own = Recipe("own", kSlime);
    own.behavior = defaults[2];
    Monster* authored = MonsterGenerator::GenerateMonster(LotteryOf({own}));
    // The behaviour object belongs to the monster, while the asset it runs is shared. That is why
    // the comparison is made on externalBehavior().
    ASSERT_TRUE(authored && authored->Controller()->behavior);
    EXPECT_EQ(authored->Controller()->behavior->externalBehavior(), defaults[2].shared());
}

// --- main shot ---

TEST_F(MonsterGeneratorTest, MainBulletRootWinsOverMainBullet) {
    const auto plain = engine::Template::FromText(
        R"({"$type": "Template", "name": "PlainShot", "components": [{"$type": "MainBullet"}]})");
    // The shot sits in an inactive child and not on the root, so it is found just when the search
    // goes into children and includes inactive ones.
    const auto root = engine::Template::FromText(
        R"({"$type": "Template", "name": "ShotRoot",
            "children": [{"name": "Inner", "active": false, "components": [{"$type": "MainBullet"}]}]})");
    ASSERT_TRUE(plain && root);
    Select s = Recipe("shots", kSlime);
    s.mainBullet = AssetRef<engine::Template>(plain);
    Monster* onlyPlain = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    s.mainBulletRoot = AssetRef<engine::Template>(root);
    // The same recipe is used again with both fields set, so the difference between the two
    // monsters comes from mainBulletRoot alone.
    Monster* both = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    ASSERT_TRUE(onlyPlain && both);
    ASSERT_TRUE(onlyPlain->mainBullet());
    // Instantiating a template adds "(Clone)" to the name of its root object. Children keep their
    // names, which is why the second monster's shot is plain "Inner". The names thus show which
    // template the shot came from.
    EXPECT_EQ(onlyPlain->mainBullet()->gameObject()->name, "PlainShot(Clone)");
    // The shot on the monster is a pattern to be copied, so it stays inactive and does not act as
    // a bullet of its own.
    EXPECT_FALSE(onlyPlain->mainBullet()->gameObject()->activeSelf());
    ASSERT_TRUE(both->mainBullet());
    EXPECT_EQ(both->mainBullet()->gameObject()->name, "Inner");
    EXPECT_NE(both->mainBullet(), both->bullet());
    // The plain shot was never copied onto the second monster.
    for (MainBullet* shot : both->gameObject()->GetComponentsInChildren<MainBullet>(true))
        EXPECT_NE(shot->gameObject()->name, "PlainShot(Clone)");
}

// --- redirects ---

class RedirectTest : public MonsterGeneratorTest {
protected:
    void SetUp() override {
        MonsterGeneratorTest::SetUp();
        // Two inner lotteries of different species, with names of their own. A case can then see
        // from either idx or the recipe names which redirect was followed.
        slimes = LotteryOf({Recipe("slimes", kSlime)});
        bats = LotteryOf({Recipe("bats", kBat)});
    }
    LotteryPtr slimes;
    LotteryPtr bats;
};

// Both lists could redirect here, and the level list wins. Level 7 is beyond its three entries and
// takes the last one, bats. If the floor list had been used the result would be a slime.
TEST_F(RedirectTest, LevelLotteryComesBeforeFloorLotteryAndClampsTheLevel) {
    Select outer = Recipe("outer", kSlime);
    outer.health = 500;
    outer.levelLottery = {slimes, slimes, bats};
    outer.floorLottery = {slimes};
    const LotteryPtr lottery = LotteryOf({outer});
    Monster* m = MonsterGenerator::GenerateMonster(lottery, 3, 7);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->idx, kBat);
    EXPECT_EQ(ConfigNames(m), (std::vector<std::string>{"bats", "outer"}));
    // The monster remembers the lottery the call started from and not the inner one that supplied
    // its species.
    EXPECT_EQ(m->lottery.shared(), lottery);
    // Only the `lottery` redirect applies the outer stats.
    EXPECT_EQ(m->Controller()->health.Base(), 100);
}

// In mode 2 harderLottery takes precedence over the level list. In mode 1 it is skipped and the
// level list decides. Both monsters come from the same lottery object, so the mode is read at each
// generation and not stored in the recipe.
TEST_F(RedirectTest, HarderLotteryOnlyInTheSimulatedBattle) {
    Select outer = Recipe("outer", kSlime);
    outer.harderLottery = bats;
    outer.levelLottery = {slimes};
    const LotteryPtr lottery = LotteryOf({outer});
    run->save->mode = 1;
    Monster* normal = MonsterGenerator::GenerateMonster(lottery);
    run->save->mode = 2;
    Monster* harder = MonsterGenerator::GenerateMonster(lottery);
    ASSERT_TRUE(normal && harder);
    EXPECT_EQ(ConfigNames(normal), (std::vector<std::string>{"slimes", "outer"}));
    EXPECT_EQ(ConfigNames(harder), (std::vector<std::string>{"bats", "outer"}));
}

// Floors count from 1 and the list from 0, so floor 1 takes the first entry and floor 9 is held to
// the last of the two. Floor 0 has no entry, and the outer recipe is then built itself instead of
// borrowing the first one.
TEST_F(RedirectTest, FloorLotteryIsIgnoredOnFloorZero) {
    Select outer = Recipe("outer", kSlime);
    outer.floorLottery = {bats, slimes};
    const LotteryPtr lottery = LotteryOf({outer});
    Monster* onZero = MonsterGenerator::GenerateMonster(lottery, 0);
    Monster* onOne = MonsterGenerator::GenerateMonster(lottery, 1);
    Monster* onNine = MonsterGenerator::GenerateMonster(lottery, 9);
    ASSERT_TRUE(onZero && onOne && onNine);
    EXPECT_EQ(ConfigNames(onZero), std::vector<std::string>{"outer"});
    EXPECT_EQ(onZero->idx, kSlime);
    EXPECT_EQ(ConfigNames(onOne), (std::vector<std::string>{"bats", "outer"}));
    EXPECT_EQ(ConfigNames(onNine), (std::vector<std::string>{"slimes", "outer"}));
}

// The species comes from the inner recipe, while the outer one adjusts the finished monster. Its
// offsets are per mille of the inner values: 100 health with 500 becomes 150, and 10 damage with
// -500 becomes 5.
TEST_F(RedirectTest, LotteryRedirectAppliesTheOuterRecipeOnTop) {
    Select outer;
    outer.name = "outer";
    outer.probability = 100;
    outer.health = 500;
    outer.damage = -500;
    outer.coin = 9;
    outer.coinDropProb = 1000;
    outer.stand = Stand::Neutral;
    outer.talks = {"600002"};
    outer.persist = true;
    outer.trade = -1;
    outer.lottery = bats;
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({outer}));
    ASSERT_TRUE(m);
    MonsterController* c = m->Controller();
    EXPECT_EQ(m->idx, kBat);
    EXPECT_EQ(c->health.Base(), 150);
    EXPECT_EQ(c->damage.Base(), 5);
    // The outer health offset raises the maximum after the inner monster was built, so the hit
    // points must be filled again. Otherwise the monster would start with the inner 100 out of
    // 150.
    EXPECT_EQ(c->HP, c->health.Attribute());
    EXPECT_EQ(c->drop.coin, 9);
    EXPECT_EQ(c->stand, Stand::Neutral);
    EXPECT_EQ(c->talks, std::vector<std::string>{"600002"});
    EXPECT_TRUE(m->persist.Attribute());
    EXPECT_EQ(ConfigNames(m), (std::vector<std::string>{"bats", "outer"}));
}

// On an outer recipe a negative coin amount means "leave the drop alone". The chance of 1000 makes
// sure its roll succeeds, so the 4 coins are kept because of the sign and not because of a failed
// roll.
TEST_F(RedirectTest, NegativeCoinOnTopKeepsTheInnerCoins) {
    Select inner = Recipe("inner", kBat);
    inner.coin = 4;
    inner.coinDropProb = 1000;
    Select outer;
    outer.name = "outer";
    outer.probability = 100;
    outer.coin = -1;
    outer.coinDropProb = 1000;
    outer.lottery = LotteryOf({inner});
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({outer}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Controller()->drop.coin, 4);
}

// Probability lotteries are tried before the plain `lottery`. When none of them succeeds, the
// search goes on to the next kind of redirect and does not end without a monster. The second half
// checks the other way round, with a certain entry that wins over the recipe's own species.
TEST_F(RedirectTest, ProbabilityLotteryThatPicksNothingFallsThroughToLottery) {
    Select outer = Recipe("outer", kSlime);
    Select::ProbabilityLottery never;
    never.probability = 0;
    never.lottery = slimes;
    outer.probabilityLottery = {never};
    outer.lottery = bats;
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({outer}));
    ASSERT_TRUE(m);
    EXPECT_EQ(ConfigNames(m), (std::vector<std::string>{"bats", "outer"}));

    Select sure = Recipe("sure", kBat);
    Select::ProbabilityLottery always;
    always.probability = 1000;
    always.lottery = slimes;
    sure.probabilityLottery = {always};
    Monster* picked = MonsterGenerator::GenerateMonster(LotteryOf({sure}));
    ASSERT_TRUE(picked);
    EXPECT_EQ(ConfigNames(picked), (std::vector<std::string>{"slimes", "sure"}));
}

// The bonus of a tag on the player is added to the per-mille chance of the entry that names it.
// The entry starts at 0 and cannot be drawn; with 1000 from "Lucky" it becomes certain.
TEST_F(RedirectTest, PlayerTagsRaiseAProbabilityLottery) {
    Select outer = Recipe("outer", kSlime);
    Select::ProbabilityLottery lucky;
    lucky.probability = 0;
    lucky.tagBonusName = "Lucky";
    lucky.lottery = bats;
    outer.probabilityLottery = {lucky};
    const LotteryPtr lottery = LotteryOf({outer});
    Monster* without = MonsterGenerator::GenerateMonster(lottery);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->idx, kSlime);

    MonsterController* player = Spawn(kSlime, Stand::Help);
    auto* tag = player->gameObject()->AddComponent<Ability>();
    Hold(player, tag);  // a bare tag carrier in a slot counts as a learned, enabled ability
    tag->setting = TaggedSetting({{"Lucky", 1000}});
    // The bonus is looked up through the run's player, so the ability has no influence on the draw
    // until this is set.
    run->player = player;
    Monster* with = MonsterGenerator::GenerateMonster(lottery);
    ASSERT_TRUE(with);
    EXPECT_EQ(ConfigNames(with), (std::vector<std::string>{"bats", "outer"}));
}

// With the last flags off, the recipe is built as it stands. It has both a species and a lottery,
// so following the redirect by mistake would show as a bat.
TEST_F(RedirectTest, NotNestedIgnoresRedirects) {
    Select outer = Recipe("outer", kSlime);
    outer.lottery = bats;
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({outer}), 0, 0, nullptr, false, false);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->idx, kSlime);
    EXPECT_EQ(ConfigNames(m), std::vector<std::string>{"outer"});
}

TEST_F(RedirectTest, JoiningRecipeFallsBackToDefaultLottery) {
    // No species may join yet, so every template of a joining recipe fails.
    Select joining = Recipe("joining", kSlime, Stand::Neutral, Type::Default);
    joining.skillSelect.join = true;
    EXPECT_FALSE(MonsterGenerator::GenerateMonster(LotteryOf({joining})));
    // defaultLottery is a fallback and not a first choice. It is used once the recipe's own
    // templates have failed, and the failed recipe still appears in configs as the outer one.
    joining.defaultLottery = bats;
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({joining}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->idx, kBat);
    EXPECT_EQ(ConfigNames(m), (std::vector<std::string>{"bats", "joining"}));
}

// All three cases return null and do not fail in another way. The last one matters most: a null
// entry in a redirect list ends the generation, although the recipe has a slime of its own to fall
// back on.
TEST_F(RedirectTest, MissingOrEmptyLotteryGivesNone) {
    EXPECT_FALSE(MonsterGenerator::GenerateMonster(nullptr));
    EXPECT_FALSE(MonsterGenerator::GenerateMonster(LotteryOf({})));
    Select broken = Recipe("broken", kSlime);
    broken.levelLottery = {nullptr};
    EXPECT_FALSE(MonsterGenerator::GenerateMonster(LotteryOf({broken})));
}

// --- controller classes ---

TEST_F(MonsterGeneratorTest, ControllerIsMadeByClassName) {
    Select s = Recipe("custom", kSlime);
    s.controller = "TestRecipeController";
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    ASSERT_TRUE(m);
    auto* custom = dynamic_cast<TestRecipeController*>(m->Controller());
    ASSERT_TRUE(custom);
    // Exactly one OnReady: none would leave the controller unprepared, and a second would repeat
    // its setup.
    EXPECT_EQ(custom->readied, 1);
}

// Two ways a name can be wrong: nothing is registered under it, or it belongs to a component that
// is not a MonsterController, as with "Ability". Either way the half-built monster has to be
// removed again.
TEST_F(MonsterGeneratorTest, UnknownControllerBuildsNothingAndLeavesNothing) {
    // Inactive objects are counted too, since a monster given up in the middle of its build might
    // not be active.
    const size_t before = engine::FindObjectsOfType<Monster>(true).size();
    for (const char* name : {"NoSuchController", "Ability"}) {
        Select s = Recipe("bad", kSlime);
        s.controller = name;
        // A new capture for each name, so the message logged for the first cannot satisfy the
        // check for the second.
        engine::LogCapture log;
        EXPECT_FALSE(MonsterGenerator::GenerateMonster(LotteryOf({s}))) << name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "invalid custom monster controller!")) << name;
    }
    // Lets a frame pass before counting, so that objects whose removal is put off until then are
    // gone.
    app.Frame();
    EXPECT_EQ(engine::FindObjectsOfType<Monster>(true).size(), before);
}

// --- skills and variations ---

TEST_F(MonsterGeneratorTest, RequiredSkillThatCannotBeDrawnGivesNone) {
    auto empty = std::make_shared<SkillLotterySetting>();
    Select drawn = Recipe("drawn", kSlime, Stand::Neutral);
    drawn.skillSelect.required = true;
    drawn.skillSelect.lottery = empty;
    EXPECT_FALSE(MonsterGenerator::GenerateMonster(LotteryOf({drawn})));

    Select delayed = Recipe("delayed", kSlime, Stand::Neutral);
    delayed.skillSelect.required = true;
    delayed.skillSelect.delay = true;
    delayed.skillSelect.lottery = Load<SkillLotterySetting>("Settings/Lotteries/Skills/Shop");
    EXPECT_FALSE(MonsterGenerator::GenerateMonster(LotteryOf({delayed})));

    Select fixed = Recipe("fixed", kSlime, Stand::Neutral);
    fixed.skillSelect.required = true;
    fixed.skillSelect.cooldown = true;
    fixed.skillSelect.skill = Load<Settings::SkillSetting>("Settings/Skills/Haste");
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({fixed}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Controller()->skill.skill, fixed.skillSelect.skill);
    EXPECT_FALSE(m->Controller()->skill.pending);
    // With cooldown set, the monster's slot takes over the room count of the skill itself.
    EXPECT_EQ(m->Controller()->skill.rooms, fixed.skillSelect.skill->rooms);
}

// Here the skill is not required, so the delay is allowed. The controller keeps the lottery and
// the pending mark in place of a skill, which leaves the draw for later.
TEST_F(MonsterGeneratorTest, DelayedSkillKeepsItsLotteryPending) {
    Select s = Recipe("delayed", kSlime, Stand::Neutral);
    s.skillSelect.delay = true;
    s.skillSelect.lottery = Load<SkillLotterySetting>("Settings/Lotteries/Skills/Shop");
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->Controller()->skill.pending);
    EXPECT_FALSE(m->Controller()->skill.skill);
    EXPECT_EQ(m->Controller()->skill.lottery, s.skillSelect.lottery);
}

// The sample's second colour variation grants IceBullet and rewards a skill
// from the shop lottery.
TEST_F(MonsterGeneratorTest, VariationGrantsItsAbilityDamageFactorAndReward) {
    Select s = Recipe("coloured", kSlime, Stand::Harm);
    MonsterLotterySetting::VariationSelect::VariationGroup group;
    group.probability = 100;
    // The position of the certain entry is the variation number. The same index selects from the
    // group's other lists, so variation 1 takes the factor 3.0 and not 0.5.
    group.probabilities = {0, 1000};
    group.dmgfsOverrided = {0.5f, 3.0f};
    s.variationSelect.variations = {group};
    const auto ice = Load<Settings::AbilitySetting>("Settings/Abilities/IceBullet");

    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    ASSERT_TRUE(m);
    MonsterController* c = m->Controller();
    EXPECT_EQ(m->variation, 1);
    EXPECT_FLOAT_EQ(c->dmgf, 3.0f);
    EXPECT_TRUE(c->HasAbility(ice.get()));
    EXPECT_TRUE(c->skill.skill);

    // LotteryOf receives a copy of the recipe, so changes made here affect just the monsters
    // generated from now on.
    s.variationSelect.variations[0].disableVarRewards = true;
    s.variationSelect.variations[0].disableVarAbilities = true;
    s.skillSelect.skill = Load<Settings::SkillSetting>("Settings/Skills/Haste");
    Monster* plain = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->variation, 1);
    EXPECT_FALSE(plain->Controller()->HasAbility(ice.get()));
    // A variation on a hostile recipe never uses the recipe's own skill.
    EXPECT_FALSE(plain->Controller()->skill.skill);

    // Because a hostile variation ignores the recipe's skill, and the rewards are switched off, a
    // required skill cannot be met and there is no monster. The same recipe for a helper does use
    // Haste, so the side makes the difference.
    s.skillSelect.required = true;
    EXPECT_FALSE(MonsterGenerator::GenerateMonster(LotteryOf({s})));
    s.stand = Stand::Help;
    Monster* helper = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->Controller()->skill.skill, s.skillSelect.skill);
}

// A variation can bring its own lottery. It then works as a redirect: the bat recipe supplies the
// species, and the recipe that held the variation is recorded as the outer one.
TEST_F(MonsterGeneratorTest, VariationLotteryRedirects) {
    Select s = Recipe("coloured", kSlime, Stand::Harm);
    MonsterLotterySetting::VariationSelect::VariationGroup group;
    group.probability = 100;
    group.probabilities = {1000};
    group.lotterys = {LotteryOf({Recipe("bats", kBat)})};
    s.variationSelect.variations = {group};
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->idx, kBat);
    EXPECT_EQ(ConfigNames(m), (std::vector<std::string>{"bats", "coloured"}));
}

// Thorns may not be learned twice, so the second entry does not open another slot. It does replace
// the quality, which ends as Bad, the later of the two.
TEST_F(MonsterGeneratorTest, RecipeAbilitiesAreLearnedOnceEach) {
    Select s = Recipe("thorny", kSlime);
    const auto thorns = Load<Settings::AbilitySetting>("Settings/Abilities/Thorns");
    ASSERT_FALSE(thorns->repeat);
    s.abilitySelect.abilities = {{thorns, MonsterController::AbilityQuality::Excellent},
                                 {thorns, MonsterController::AbilityQuality::Bad}};
    Monster* m = MonsterGenerator::GenerateMonster(LotteryOf({s}));
    ASSERT_TRUE(m);
    const auto& slots = m->Controller()->abilities;
    ASSERT_EQ(slots.size(), 1u);
    ASSERT_TRUE(slots[0]->ability);
    EXPECT_EQ(slots[0]->ability->setting, thorns);
    EXPECT_EQ(slots[0]->ability->quality, MonsterController::AbilityQuality::Bad);
    // An ability from the recipe counts as given by the monster itself, so source points back to
    // its own controller.
    EXPECT_EQ(slots[0]->ability->source.get(), m->Controller());
    EXPECT_FALSE(slots[0]->init);
}

// --- sample content ---

TEST_F(MonsterGeneratorTest, SampleTraderSellsASkillFromTheShop) {
    Monster* m = MonsterGenerator::GenerateMonster(Load<MonsterLotterySetting>("Settings/Lotteries/Monsters/Trader"));
    ASSERT_TRUE(m);
    MonsterController* c = m->Controller();
    EXPECT_EQ(c->stand, Stand::Neutral);
    EXPECT_TRUE(c->IsTrader());
    EXPECT_EQ(c->openTalk, "600001");
    EXPECT_EQ(c->talks.size(), 2u);
    ASSERT_TRUE(c->skill.skill);
    EXPECT_TRUE(c->skill.disappear);
    EXPECT_EQ(m->idx, kSlime);
}

// The lottery is drawn from at random, so one monster would prove little. Each of the 20 must be
// hostile and must remember the lottery that was asked for.
TEST_F(MonsterGeneratorTest, SampleFightLotteryAlwaysGivesAHostileMonster) {
    const auto fight = Load<MonsterLotterySetting>("Settings/Lotteries/Monsters/Fight");
    for (int i = 0; i < 20; ++i) {
        Monster* m = MonsterGenerator::GenerateMonster(fight, 1);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Controller()->stand, Stand::Harm);
        EXPECT_EQ(m->lottery.shared(), fight);
        EXPECT_FALSE(m->configs.empty());
    }
}

TEST_F(MonsterGeneratorTest, SamplePackIsTwoOrThreeSlimesOrOneOrTwoBats) {
    const auto pack = Load<LotterySetting>("Settings/Lotteries/Pack");
    for (int i = 0; i < 20; ++i) {
        const std::vector<Monster*> drawn = MonsterGenerator::GenerateMonsters(pack, false, nullptr);
        int slimes = 0, bats = 0;
        for (Monster* m : drawn) (m->idx == 1 ? slimes : bats) += 1;
        // The inequality works as an exclusive or: exactly one of the two counts may be in its
        // range. Alone it would accept 2 slimes with 3 bats, because 3 is out of range for bats.
        // The next check rules out such mixed packs.
        EXPECT_TRUE((slimes == 2 || slimes == 3) != (bats == 1 || bats == 2)) << slimes << " " << bats;
        EXPECT_TRUE(slimes == 0 || bats == 0) << "one kind a pack";
        // Removed at once, so that twenty packs do not pile up in the scene during the loop.
        for (Monster* m : drawn) engine::DestroyImmediate(m->gameObject());
    }
}

// Returns the template that would be used and builds nothing, yet follows the inner lottery as a
// real generation does. A null lottery gives a null template.
TEST_F(MonsterGeneratorTest, SelectMonsterFollowsNestedLotteries) {
    Select outer = Recipe("outer", kSlime);
    outer.lottery = LotteryOf({Recipe("bats", kBat)});
    EXPECT_EQ(MonsterGenerator::SelectMonster(LotteryOf({outer})),
              GameSetting::instance()->GetMonsterTemplate(kBat).get());
    EXPECT_EQ(MonsterGenerator::SelectMonster(nullptr), nullptr);
}

// A draw can end in four ways: nothing, a setting straight from the shop pool, a copy that teaches
// a skill, or a copy that teaches an ability. The loop sorts each result in that order and counts
// the last kind, which must occur at least once in 60 draws.
TEST_F(MonsterGeneratorTest, SkillDrawFollowsNestedSkillLotteries) {
    const auto all = Load<SkillLotterySetting>("Settings/Lotteries/Skills/All");
    const auto shop = Load<SkillLotterySetting>("Settings/Lotteries/Skills/Shop");
    const auto teaching = GameSetting::instance()->specialSkills.learnAbility;
    int drawn = 0;
    int taught = 0;
    for (int i = 0; i < 60; ++i) {
        const auto skill = MonsterGenerator::GenerateSkill(all);
        if (!skill) continue;
        ++drawn;
        bool inShop = false;
        for (const auto& sel : shop->selects)
            for (const auto& item : sel.pool) inShop = inShop || item.setting == skill;
        if (inShop) continue;
        ASSERT_FALSE(skill->effects.empty());
        // A shop skill to carry comes as a copy of the skill-teaching skill.
        if (skill->name == GameSetting::instance()->specialSkills.learnSkill->name) {
            // The skill to be learned is carried in the first effect of the copy. The ability
            // check further down would fail for this kind, so it has to be handled before.
            EXPECT_TRUE(skill->effects.front()->skillToLearn.skill);
            continue;
        }
        // Otherwise a fresh copy of the teaching skill, carrying the ability drawn.
        EXPECT_NE(skill.get(), teaching.get());
        EXPECT_EQ(skill->name, teaching->name);
        EXPECT_TRUE(skill->effects.front()->abilityToLearn.ability);
        // The shared teaching skill must stay empty. If the drawn ability were written into it
        // instead of into a copy, each later draw would change the skills handed out before.
        EXPECT_FALSE(teaching->effects.front()->abilityToLearn.ability);
        ++taught;
    }
    EXPECT_GT(drawn, 0);
    EXPECT_GT(taught, 0);
    EXPECT_FALSE(MonsterGenerator::GenerateSkill(nullptr));
}

// --- group and summon draws ---

class GroupDrawTest : public MonsterGeneratorTest {
protected:
    void SetUp() override {
        MonsterGeneratorTest::SetUp();
        slimes = LotteryOf({Recipe("slimes", kSlime)});
        bats = LotteryOf({Recipe("bats", kBat)});
    }
    // An item that always makes exactly one monster.
    static LotterySetting::Select::Item One(const std::string& name, const LotteryPtr& monster, int32_t trade = -1) {
        LotterySetting::Select::Item item;
        item.name = name;
        item.probability = 100;
        // The position in the list is the number of monsters: zero has weight 0 and one has weight
        // 1000. This keeps the sizes expected in the cases below exact.
        item.count = {0, 1000};
        item.trade = trade;
        item.monster = monster;
        return item;
    }
    static std::shared_ptr<LotterySetting> GroupOf(std::vector<LotterySetting::Select> selects) {
        auto group = std::make_shared<LotterySetting>();
        group->selects = std::move(selects);
        return group;
    }
    // Builds one pass entry of a group. `times` says how often its items are drawn from, and the
    // name ends up in Monster::select of the monsters it makes.
    static LotterySetting::Select Pass(const std::string& name, int32_t times,
                                       std::vector<LotterySetting::Select::Item> items) {
        LotterySetting::Select select;
        select.name = name;
        select.times = times;
        select.items = std::move(items);
        return select;
    }
    LotteryPtr slimes;
    LotteryPtr bats;
};

// The limit is checked after a pass has added its monster, and the list must exceed it. Total 0
// therefore still gives one monster, and total 1 gives two. Without a limit all three passes run.
TEST_F(GroupDrawTest, PassesStopOnceTheListHoldsMoreThanTotal) {
    const auto group = GroupOf({Pass("wave", 3, {One("a", slimes)})});
    EXPECT_EQ(MonsterGenerator::GenerateMonsters(group, false, nullptr, 0).size(), 1u);
    EXPECT_EQ(MonsterGenerator::GenerateMonsters(group, false, nullptr, 1).size(), 2u);
    const std::vector<Monster*> all = MonsterGenerator::GenerateMonsters(group, false, nullptr);
    ASSERT_EQ(all.size(), 3u);
    for (Monster* m : all) {
        EXPECT_EQ(m->select, "wave");
        EXPECT_FALSE(m->Controller()->room);
    }
}

// Each name that is drawn goes into the excluded list. The first two passes use up "slime" and
// "bat" in either order, and the third finds nothing left, so three passes give two monsters.
TEST_F(GroupDrawTest, DrawnNamesAreExcludedFromLaterPasses) {
    const auto group = GroupOf({Pass("wave", 3, {One("slime", slimes), One("bat", bats, 250)})});
    std::vector<std::string> excluded;
    const std::vector<Monster*> drawn = MonsterGenerator::GenerateMonsters(group, false, &excluded);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NE(drawn[0]->idx, drawn[1]->idx);
    EXPECT_EQ(excluded.size(), 2u);
    for (Monster* m : drawn) {
        if (m->idx == kBat) {
            // The trade value of the group item reaches the monster, although its own recipe sets
            // no price.
            EXPECT_EQ(m->Controller()->skill.trade, 250);
        }
    }
    // A name already excluded never comes back.
    EXPECT_TRUE(MonsterGenerator::GenerateMonsters(group, false, &excluded).empty());
}

// With the flag set, nameless items are left out at first. The mixed group gives its bat once, and
// the other four passes find no further named item. A group without names would come out empty, so
// the whole draw is repeated with nameless items allowed and gives both slimes.
TEST_F(GroupDrawTest, NamedItemsFirstAndTheWholeDrawAgainWithoutThem) {
    const auto mixed = GroupOf({Pass("mixed", 5, {One("", slimes), One("bat", bats)})});
    std::vector<std::string> excluded;
    const std::vector<Monster*> named = MonsterGenerator::GenerateMonsters(mixed, true, &excluded);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0]->idx, kBat);

    const auto anonymous = GroupOf({Pass("anonymous", 2, {One("", slimes)})});
    const std::vector<Monster*> again = MonsterGenerator::GenerateMonsters(anonymous, true, nullptr);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0]->idx, kSlime);
}

// The item's own monster comes first, then those of its nested group. Total 0 ends the outer draw
// but does not reach the inner one, whose two passes both run: one slime and two bats make 3.
TEST_F(GroupDrawTest, NestedGroupsAreAppended) {
    auto item = One("outer", slimes);
    item.monsters = GroupOf({Pass("inner", 2, {One("", bats)})});
    const std::vector<Monster*> drawn = MonsterGenerator::GenerateMonsters(GroupOf({Pass("outer", 1, {item})}), false,
                                                                           nullptr, 0);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0]->select, "outer");
    EXPECT_EQ(drawn[1]->select, "inner");
    EXPECT_EQ(drawn[2]->idx, kBat);
}

TEST_F(GroupDrawTest, MissingGroupLotteryIsLoggedAndEmpty) {
    engine::LogCapture log;
    EXPECT_TRUE(MonsterGenerator::GenerateMonsters(nullptr, false, nullptr).empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not lottery"));
}

// The offsets are per mille of the drawn monster's values: 100 health with 500 gives 150, 10
// damage with 900 gives 19, and a move speed of 30 with -500 gives 15. The level or floor
// arguments do not enter into these numbers beyond the curve values at the start.
TEST_F(GroupDrawTest, SummonRecipeShapesTheDrawnMonster) {
    MonsterController* summoner = Spawn(kSlime, Stand::Harm, Type::Elite);
    ASSERT_TRUE(summoner);
    SummonInfo info;
    info.monLottery = slimes;
    info.health = 500;
    info.damage = 900;
    info.moveSpeed = -500.0f;
    info.rooms = 2;
    info.duration = 8.0f;
    info.appear = 0.5f;
    info.ignoreBullets = true;
    info.persist = true;
    Monster* m = MonsterGenerator::GenerateSummonMonster(info, summoner, 1);
    ASSERT_TRUE(m);
    MonsterController* c = m->Controller();
    EXPECT_EQ(c->health.Base(), 150);
    // The hit points must be refilled after the health offset, or the summoned monster would begin
    // below its new maximum.
    EXPECT_EQ(c->HP, c->health.Attribute());
    EXPECT_EQ(c->damage.Base(), 19);
    EXPECT_FLOAT_EQ(c->moveSpeed.Base(), 15.0f);
    EXPECT_EQ(c->rooms, 2);
    EXPECT_FLOAT_EQ(c->duration, 8.0f);
    EXPECT_FLOAT_EQ(c->appear, 1.5f);
    EXPECT_TRUE(m->ignoreBullet.Attribute());
    EXPECT_TRUE(m->persist.Attribute());

    // Inherited damage ignores the offset.
    info.inheritSummerDamage = true;
    Monster* heir = MonsterGenerator::GenerateSummonMonster(info, summoner, 1);
    ASSERT_TRUE(heir);
    // The summoner's combined damage is taken over, not its base, so the effect of its elite rank
    // is passed on. The 900 per mille is still set in info and must have no effect.
    EXPECT_EQ(heir->Controller()->damage.Base(), summoner->damage.Attribute());

    // Passing no monster must simply do nothing. There is no value to check, so the line passes
    // when the call returns.
    MonsterGenerator::BuildSummon(nullptr, summoner, info);
}

// The settings of the summon have to be applied to each monster of the group and not just to the
// first, hence the check of rooms on both bats.
TEST_F(GroupDrawTest, SummonGroupFinishesEveryMember) {
    MonsterController* summoner = Spawn(kSlime, Stand::Harm);
    SummonInfo info;
    info.lottery = GroupOf({Pass("pack", 2, {One("", bats)})});
    info.rooms = 3;
    const std::vector<Monster*> drawn = MonsterGenerator::GenerateSummonMonsters(info, summoner);
    ASSERT_EQ(drawn.size(), 2u);
    for (Monster* m : drawn) EXPECT_EQ(m->Controller()->rooms, 3);
}

// The copy is made from a living monster and not from a recipe, so configs stays empty and no
// coins are dropped. Values changed on the source after it was spawned must be carried over too,
// which is why they are set by hand first.
TEST_F(GroupDrawTest, MirrorCopiesTheSourcesBaseValues) {
    MonsterController* source = Spawn(kBat, Stand::Harm, Type::Elite);
    ASSERT_TRUE(source);
    source->health.Attribute(120);
    source->damage.Attribute(30);
    source->moveSpeed.Attribute(4.0f);
    source->dmgf = 1.25f;
    // Far below the maximum on purpose, so that a copy with the source's current hit points can be
    // told from a full one.
    source->SetHP(50);
    source->Monster()->SetVariation(1);
    EXPECT_FALSE(MonsterGenerator::GenerateMirrorMonster(nullptr, Type::Wild, Stand::Help, false, false, false, 0, 0,
                                                         0, 0, 0, 0, nullptr));

    Monster* copy = MonsterGenerator::GenerateMirrorMonster(source->Monster(), Type::Wild, Stand::Help, true, true,
                                                            false, 500, -500, 0.0f, 250.0f, 6.0f, 2, nullptr);
    ASSERT_TRUE(copy);
    MonsterController* c = copy->Controller();
    EXPECT_EQ(copy->idx, kBat);
    EXPECT_EQ(c->type, Type::Wild);
    EXPECT_EQ(c->stand, Stand::Help);
    // Base values, not the rank-multiplied ones of the elite source.
    EXPECT_EQ(c->health.Base(), 180);
    // The per-mille offsets work on the base values: 120 health with 500 gives 180, 30 damage with
    // -500 gives 15, and a speed of 4 with 250 gives 5. Starting from the elite's combined 240
    // health would have given 360.
    EXPECT_EQ(c->damage.Base(), 15);
    EXPECT_FLOAT_EQ(c->moveSpeed.Base(), 5.0f);
    EXPECT_FLOAT_EQ(c->dmgf, 1.25f);
    EXPECT_EQ(c->HP, 50);
    EXPECT_EQ(copy->variation, 1);
    EXPECT_FLOAT_EQ(c->duration, 6.0f);
    EXPECT_EQ(c->rooms, 2);
    EXPECT_TRUE(copy->ignoreBullet.Attribute());
    EXPECT_EQ(c->drop.coin, 0);
    EXPECT_TRUE(copy->configs.empty());

    Monster* full = MonsterGenerator::GenerateMirrorMonster(source->Monster(), Type::Wild, Stand::Harm, false, false,
                                                            true, 0, 0, 0.0f, 0.0f, 0.0f, 0, nullptr);
    ASSERT_TRUE(full);
    // The source's combined 240 is clamped to the copy's own maximum.
    EXPECT_EQ(full->Controller()->HP, full->Controller()->health.Attribute());
    // The source still has 50 hit points, so 120 shows that this copy was filled up and did not
    // take over the current value.
    EXPECT_EQ(full->Controller()->HP, 120);
    EXPECT_TRUE(full->persist.Attribute());
}

} // namespace
} // namespace game
