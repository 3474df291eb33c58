/*
 * Walks already loaded settings and turns each value the game could not work with into one text of
 * the form "path: message". The egg, battle and redeem checks append to one shared list in that
 * order, while the sign-in and wheel checks fill a list of their own. The last function picks the
 * data manager's settings out of the checked assets, runs the second group on them and splits each
 * text into the path and message of a DataError. Checking goes on after a problem, so a null entry
 * is tested before its members are read.
 */
#include "game/settings/CheckDailySettings.h"

#include <algorithm>

#include "game/settings/DataManagerSetting.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

// Builds one step of a problem's path, and calls nest for deeper lists:
// At("eggSetting.eggSettings", 1) gives "eggSetting.eggSettings[1]", which can be extended with
// ".pools" and passed in again.
std::string At(const std::string& list, std::size_t i) { return list + "[" + std::to_string(i) + "]"; }

// Longest redeem code a player can enter.
constexpr std::size_t kCodeLength = 32;
// Copies of one factor a score is drawn from: more could not be used.
constexpr int32_t kMostStack = 1000;
// Highest requirement of a level: today's factors hold one list per point.
constexpr int32_t kMostScore = 1000;

// Checks the eggs with their pools first, then the drop chances of the egg groups, then the two
// lists that belong to all eggs together.
void CheckEggs(const GameSetting& setting, std::vector<std::string>& out) {
    const auto& eggs = setting.eggSetting;
    for (std::size_t e = 0; e < eggs.eggSettings.size(); ++e) {
        const std::string path = At("eggSetting.eggSettings", e);
        const auto& egg = eggs.eggSettings[e];
        // A missing egg gets one text and is then skipped, because everything below reads through
        // the pointer.
        if (!egg) {
            out.push_back(path + ": no egg");
            continue;
        }
        if (egg->pointRange.empty()) out.push_back(path + ".pointRange: no stage to roll");
        for (std::size_t r = 0; r < egg->pointRange.size(); ++r) {
            const auto& range = egg->pointRange[r];
            const std::string at = At(path + ".pointRange", r);
            if (!range) out.push_back(at + ": no window");
            else if (range->min < 3 || range->min > 19 || range->max < 3 || range->max > 19)
                out.push_back(at + ": the window " + std::to_string(range->min) + " to " + std::to_string(range->max) +
                              " is outside the sums 3 to 19 of three dice");
        }
        for (std::size_t p = 0; p < egg->pools.size(); ++p) {
            const auto& pool = egg->pools[p];
            // Unlike a missing egg, a missing pool is passed over without a text, and so are
            // missing monsters, groups, kinds and drops below.
            if (!pool) continue;
            // The index points into the same eggSettings list that is being walked: with 4 eggs, 0
            // to 3 pass, while -1 and 4 are reported. The size is cast to a signed type so that
            // both sides compare as signed numbers.
            if (pool->inheritEggIdx < 0 || pool->inheritEggIdx >= static_cast<int32_t>(eggs.eggSettings.size()))
                out.push_back(At(path + ".pools", p) + ".inheritEggIdx: no egg " + std::to_string(pool->inheritEggIdx));
            // A weight of zero passes; just negative weights are reported.
            for (std::size_t m = 0; m < pool->mons.size(); ++m)
                if (pool->mons[m] && pool->mons[m]->weight < 0)
                    out.push_back(At(At(path + ".pools", p) + ".mons", m) + ".weight: negative");
        }
    }
    for (std::size_t g = 0; g < eggs.eggGroupSettings.size(); ++g) {
        const auto& group = eggs.eggGroupSettings[g];
        if (!group) continue;
        for (std::size_t k = 0; k < group->dropKinds.size(); ++k) {
            const auto& kind = group->dropKinds[k];
            // The null test sits in the loop condition, so a missing kind ends the loop before its
            // drops are read.
            for (std::size_t d = 0; kind && d < kind->drops.size(); ++d) {
                if (!kind->drops[d]) continue;
                const auto& chances = kind->drops[d]->probabilities;
                for (std::size_t c = 0; c < chances.size(); ++c)
                    if (chances[c] < 0 || chances[c] > 1000)
                        out.push_back(At(At(At(At("eggSetting.eggGroupSettings", g) + ".dropKinds", k) + ".drops", d) +
                                             ".probabilities",
                                         c) +
                                      ": " + std::to_string(chances[c]) + " is outside 0 to 1000 per mille");
            }
        }
    }
    // Medal eggs are required only once there are eggs at all, so settings without eggs raise
    // nothing here.
    if (!eggs.eggSettings.empty() && eggs.medalEggs.empty()) out.push_back("eggSetting.medalEggs: no medal egg to buy");
    // The hatching screen reads the ways of every sum 0 to 18.
    if (!eggs.pointMap.empty() && eggs.pointMap.size() < 19)
        out.push_back("eggSetting.pointMap: fewer than the 19 sums 0 to 18");
}

// Works in two passes: the first sorts the usable factors into three tallies, the second compares
// what each level draws with those tallies. The tallies must be complete before any level is
// judged.
void CheckBattle(const GameSetting& setting, std::vector<std::string>& out) {
    const SimulateBattleConfig* battle = setting.simulateBattleSetting.get();
    if (!battle) return;
    int32_t unique = 0, scoreOne = 0, other = 0;
    for (std::size_t i = 0; i < battle->factors.size(); ++i) {
        const auto& factor = battle->factors[i];
        const std::string at = At("simulateBattleSetting.factors", i);
        if (!factor) {
            out.push_back(at + ": no factor");
            continue;
        }
        // An oversized stack is reported, but the factor still counts below, so it does not cause
        // follow-up problems in the levels.
        if (factor->stack > kMostStack) out.push_back(at + ".stack: more than " + std::to_string(kMostStack));
        if (factor->stack > 0 && factor->score < 1) out.push_back(at + ".score: an offered factor is worth 1 or more");
        // A stack of zero or less means the factor is not offered: it is left out of the tallies
        // without a text. An offered factor with a score below 1 was reported just above and is
        // left out too.
        if (factor->stack <= 0 || factor->score < 1) continue;
        // The stack is tested before the score, so a factor with stack 1 and score 1 counts as
        // unique and cannot serve as the stackable one the levels start with.
        if (factor->stack == 1) ++unique;
        else if (factor->score == 1) ++scoreOne;
        else ++other;
    }
    if (!battle->levels.empty() && scoreOne == 0)
        out.push_back("simulateBattleSetting.factors: no stackable factor worth 1, which every level starts with");
    for (std::size_t i = 0; i < battle->levels.size(); ++i) {
        const auto& level = battle->levels[i];
        const std::string at = At("simulateBattleSetting.levels", i);
        if (!level) {
            out.push_back(at + ": no level");
            continue;
        }
        // Only the upper end is tested, because a negative score is the valid mark of the
        // unreachable top level.
        if (level->requireScore > kMostScore) out.push_back(at + ".requireScore: more than " + std::to_string(kMostScore));
        if (level->uniqueFactorCount < 0 || level->uniqueFactorCount > unique)
            out.push_back(at + ".uniqueFactorCount: " + std::to_string(level->uniqueFactorCount) + " of " +
                          std::to_string(unique) + " unique factors");
        // The score-one factors left after the first join the others.
        const int32_t others = other + std::max(scoreOne - 1, 0);
        // With 3 score-one factors and 4 others the limit is 4 + 2 = 6, so a count of 7 is
        // reported. Without score-one factors the max keeps the limit at 4 instead of lowering it
        // to 3.
        if (level->otherFactorCount < 0 || level->otherFactorCount > others)
            out.push_back(at + ".otherFactorCount: " + std::to_string(level->otherFactorCount) + " of " +
                          std::to_string(others) + " other factors");
    }
}

void CheckRedeem(const GameSetting& setting, std::vector<std::string>& out) {
    const auto& packages = setting.redeem.packages;
    for (std::size_t p = 0; p < packages.size(); ++p) {
        const std::string& code = packages[p].code;
        // The length is counted in bytes, which equals characters here because anything outside
        // ASCII fails the test that follows.
        const bool typeable = !code.empty() && code.size() <= kCodeLength &&
                              std::all_of(code.begin(), code.end(), [](char c) {
                                  // Plain char may be signed, which would make bytes from 0x80 up
                                  // negative; the cast gives them their values 128 to 255, so they
                                  // fail the upper bound.
                                  const auto u = static_cast<unsigned char>(c);
                                  return u >= 0x20 && u <= 0x7E && !(u >= 'a' && u <= 'z');
                              });
        if (!typeable)
            out.push_back(At("redeem.packages", p) + ".code: '" + code +
                          "' is not 1 to 32 printable ASCII characters in upper case");
        // Comparing only with earlier packages reports each clashing pair once, at the later
        // package. Two packages may share a code as long as at least one of them is not available.
        for (std::size_t q = 0; q < p; ++q)
            if (packages[q].code == code && packages[q].available && packages[p].available)
                out.push_back(At("redeem.packages", p) + ".code: '" + code + "' is also package " + std::to_string(q));
    }
}

} // namespace

std::vector<std::string> EggAndBattleProblems(const GameSetting& setting) {
    std::vector<std::string> out;
    CheckEggs(setting, out);
    CheckBattle(setting, out);
    CheckRedeem(setting, out);
    return out;
}

std::vector<std::string> SignInAndWheelProblems(const SevenDaySignInSetting& signIn, const TurntableGameSetting& wheel) {
    std::vector<std::string> out;
    // Missing entries count towards the seven here; the loop below reports them one by one.
    if (signIn.allRewards.size() < 7)
        out.push_back("sevenDaySignInSetting.allRewards: " + std::to_string(signIn.allRewards.size()) +
                      " rewards for the seven days");
    for (std::size_t i = 0; i < signIn.allRewards.size(); ++i)
        if (!signIn.allRewards[i]) out.push_back(At("sevenDaySignInSetting.allRewards", i) + ": no reward");
    if (wheel.allrewards.empty()) out.push_back("turntableGameSetting.allrewards: the wheel has no slot");
    for (std::size_t i = 0; i < wheel.allrewards.size(); ++i)
        if (!wheel.allrewards[i]) out.push_back(At("turntableGameSetting.allrewards", i) + ": no slot");
    return out;
}

void CheckDailySettings(const std::vector<std::shared_ptr<engine::Asset>>& checked,
                        std::vector<engine::DataError>& problems) {
    const auto add = [&problems](const std::string& file, const std::string& text) {
        // Splits at the first ": ", so "turntableGameSetting.allrewards[2]: no slot" becomes that
        // path and "no slot". Each text passed in must contain the separator, since the result of
        // find is used without a test for failure.
        const auto colon = text.find(": ");
        problems.emplace_back(file, text.substr(0, colon), text.substr(colon + 2));
    };
    // The cast yields null for assets of other types and for null pointers, so both are skipped.
    // Problems are filed under the settings' fixed resource path.
    for (const auto& asset : checked)
        if (const auto* manager = dynamic_cast<const DataManagerSetting*>(asset.get()))
            for (const std::string& text : SignInAndWheelProblems(manager->sevenDaySignInSetting, manager->turntableGameSetting))
                add(std::string(DataManagerSetting::kResourcePath) + ".json", text);
}

} // namespace game
