/*
 * Checks two validators of daily settings: one for eggs, the simulated battle and redeem codes,
 * the other for sign-in rewards and the wheel. For the first, Sound fills a fresh GameSetting with
 * small valid content, a table row spoils it, and EggAndBattleProblems must return one problem
 * containing the expected text. The first row spoils nothing and proves that the base is accepted,
 * without which the other rows would mean little. The second validator is fed growing lists, and
 * its whole result is compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/settings/CheckDailySettings.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

using Egg = GameSetting::EggSetting::Egg;
using Group = GameSetting::EggSetting::EggGroup;

// One egg of one stage in group "g", a pity table of one entry, two levels
// of factors that can be drawn, one code.
void Sound(GameSetting& s) {
    auto egg = std::make_shared<Egg>();
    egg->group = "g";
    // The first two numbers are the window's min and max; 5 to 12 lies inside the allowed sums 3
    // to 19.
    egg->pointRange = {std::make_shared<Egg::Range>(Egg::Range{5, 12, 0, 0})};
    s.eggSetting.eggSettings = {egg};
    s.eggSetting.medalEggs = {{0, 100}};
    auto drop = std::make_shared<Group::DropsKind::OneDrop>();
    // Both values lie within 0 to 1000, the second on the upper edge; the pity rows move one of
    // them to 1001 or to -1.
    drop->probabilities = {500, 1000};
    auto kind = std::make_shared<Group::DropsKind>();
    kind->drops = {drop};
    auto group = std::make_shared<Group>();
    group->group = "g";
    group->dropKinds = {kind};
    s.eggSetting.eggGroupSettings = {group};
    auto battle = std::make_shared<SimulateBattleConfig>();
    // Stack and score of factors 0 to 3. Factor 0, with stack 1, is the unique one; the other
    // three can stack, and factors 1 and 2 are worth 1. The rows below refer to them by these
    // indices.
    for (const auto& [stack, score] : {std::pair{1, 2}, {3, 1}, {2, 1}, {2, 3}}) {
        auto f = std::make_shared<SimulateBattleConfig::PlanetFactor>();
        f->stack = stack;
        f->score = score;
        battle->factors.push_back(f);
    }
    auto level = std::make_shared<SimulateBattleConfig::BattleLevel>();
    level->requireScore = 5;
    // The level asks for as many as the factors above can give, one unique and two others. One
    // more of either is refused, as 2 of 1 or 3 of 2.
    level->uniqueFactorCount = 1;
    level->otherFactorCount = 2;
    battle->levels = {level};
    s.simulateBattleSetting = battle;
    s.redeem.packages = {{"WELCOME", true, {}}};
}

TEST(DailySettingsCheckTest, RefusesWhatTheRulesWouldIndexPastOrNeverDraw) {
    struct Case {
        const char* name;
        std::function<void(GameSetting&)> spoil;
        // Part of the path or message that must occur in the single problem returned.
        const char* expected;  // empty: no problem
    };
    const Case cases[] = {
        {"sound", [](GameSetting&) {}, ""},
        {"a window below 3", [](GameSetting& s) { s.eggSetting.eggSettings[0]->pointRange[0]->min = 2; },
         "eggSetting.eggSettings[0].pointRange[0]: the window 2 to 12 is outside"},
        {"a window past 19", [](GameSetting& s) { s.eggSetting.eggSettings[0]->pointRange[0]->max = 20; },
         "outside the sums 3 to 19"},
        {"an egg without stages", [](GameSetting& s) { s.eggSetting.eggSettings[0]->pointRange.clear(); },
         "eggSetting.eggSettings[0].pointRange: no stage to roll"},
        {"pity above 1000",
         [](GameSetting& s) { s.eggSetting.eggGroupSettings[0]->dropKinds[0]->drops[0]->probabilities[1] = 1001; },
         "eggSetting.eggGroupSettings[0].dropKinds[0].drops[0].probabilities[1]: 1001 is outside 0 to 1000"},
        {"pity below 0",
         [](GameSetting& s) { s.eggSetting.eggGroupSettings[0]->dropKinds[0]->drops[0]->probabilities[0] = -1; },
         "is outside 0 to 1000"},
        {"no medal egg", [](GameSetting& s) { s.eggSetting.medalEggs.clear(); }, "eggSetting.medalEggs: no medal egg"},
        {"a short point map", [](GameSetting& s) { s.eggSetting.pointMap = {0, 1}; }, "eggSetting.pointMap"},
        {"more unique factors than there are",
         [](GameSetting& s) { s.simulateBattleSetting->levels[0]->uniqueFactorCount = 2; },
         "simulateBattleSetting.levels[0].uniqueFactorCount: 2 of 1 unique factors"},
        {"more other factors than there are",
         [](GameSetting& s) { s.simulateBattleSetting->levels[0]->otherFactorCount = 3; },
         "simulateBattleSetting.levels[0].otherFactorCount: 3 of 2 other factors"},
        {"no stackable factor worth 1",
         [](GameSetting& s) {
             // Factors 1 and 2 are the two stackable ones worth 1, so both must change before none
             // is left.
             s.simulateBattleSetting->factors[1]->score = 2;
             s.simulateBattleSetting->factors[2]->score = 2;
         },
         "no stackable factor worth 1"},
        {"an offered factor worth 0",
         [](GameSetting& s) {
             s.simulateBattleSetting->factors[3]->score = 0;
             // Asking for one other factor instead of two keeps the level within what remains, so
             // the zero score stays the single problem.
             s.simulateBattleSetting->levels[0]->otherFactorCount = 1;
         },
         "simulateBattleSetting.factors[3].score"},
        {"a code in lower case", [](GameSetting& s) { s.redeem.packages[0].code = "welcome"; },
         "redeem.packages[0].code: 'welcome' is not 1 to 32 printable ASCII characters in upper case"},
        {"an overlong code", [](GameSetting& s) { s.redeem.packages[0].code = std::string(33, 'A'); },
         "redeem.packages[0].code"},
    };
    for (const Case& c : cases) {
        // Sound allocates new objects for each row's setting, so a change made through a shared
        // pointer cannot reach the next row.
        GameSetting setting;
        Sound(setting);
        c.spoil(setting);
        const std::vector<std::string> problems = EggAndBattleProblems(setting);
        // The sound row ends here, since it has no problem text to look for.
        if (!*c.expected) {
            EXPECT_TRUE(problems.empty()) << c.name << ": " << ::testing::PrintToString(problems);
            continue;
        }
        // The count comes first, both to catch a row that causes a second problem and because the
        // next line reads problems[0].
        ASSERT_EQ(problems.size(), 1u) << c.name << ": " << ::testing::PrintToString(problems);
        EXPECT_NE(problems[0].find(c.expected), std::string::npos) << c.name << ": " << problems[0];
    }
}

TEST(DailySettingsCheckTest, RefusesAnEmptyWheelAndFewerThanSevenSignInRewards) {
    SevenDaySignInSetting signIn;
    TurntableGameSetting wheel;
    // Both lists start empty. Vector equality compares order too, so the sign-in problem must come
    // ahead of the wheel's.
    EXPECT_EQ(SignInAndWheelProblems(signIn, wheel),
              (std::vector<std::string>{"sevenDaySignInSetting.allRewards: 0 rewards for the seven days",
                                        "turntableGameSetting.allrewards: the wheel has no slot"}));
    // Six is one short of the seven days, while one slot is enough for the wheel, so one problem
    // remains; the seventh reward below clears it.
    for (int i = 0; i < 6; ++i) signIn.allRewards.push_back(std::make_shared<SevenDaySignInSetting::SevenDaySignInReward>());
    wheel.allrewards.push_back(std::make_shared<TurntableGameSetting::Reward>());
    EXPECT_EQ(SignInAndWheelProblems(signIn, wheel),
              (std::vector<std::string>{"sevenDaySignInSetting.allRewards: 6 rewards for the seven days"}));
    signIn.allRewards.push_back(std::make_shared<SevenDaySignInSetting::SevenDaySignInReward>());
    EXPECT_TRUE(SignInAndWheelProblems(signIn, wheel).empty());
}

} // namespace
} // namespace game
