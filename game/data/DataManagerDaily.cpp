// The features that renew with the game day or are claimed once: the
// simulated battle's factors, the seven-day sign-in, the lucky wheel, redeem
// codes, the review prompt, the first clear, the collection's fresh marks.
#include <algorithm>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/io/Localization.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

using BattleLevel = SimulateBattleConfig::BattleLevel;
using PlanetFactor = SimulateBattleConfig::PlanetFactor;

std::string Text(const char* key) { return engine::Localization::Instance().Get(key); }

// The pointer is borrowed from the settings, so it is fetched anew by each method that needs it
// and not stored.
const SimulateBattleConfig* Battle() {
    const auto setting = GameSetting::instance();
    return setting ? setting->simulateBattleSetting.get() : nullptr;
}

// Null stands for both an index outside the list and an empty slot, so callers test once for
// either.
const BattleLevel* LevelAt(const SimulateBattleConfig& battle, int32_t i) {
    const auto& levels = battle.levels;
    return i >= 0 && i < static_cast<int32_t>(levels.size()) ? levels[static_cast<std::size_t>(i)].get() : nullptr;
}

const PlanetFactor* FactorAt(const SimulateBattleConfig& battle, int32_t i) {
    const auto& factors = battle.factors;
    return i >= 0 && i < static_cast<int32_t>(factors.size()) ? factors[static_cast<std::size_t>(i)].get() : nullptr;
}

// Takes a uniform entry out of the list into out; nothing from an empty list.
void TakeOne(std::vector<int32_t>& list, std::vector<int32_t>& out) {
    if (list.empty()) return;
    const auto at = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())));
    out.push_back(list[at]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
}

// Leaves the list unchanged, unlike TakeOne, so the same entry can come up again. The list must
// not be empty.
int32_t Pick(const std::vector<int32_t>& list) {
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

} // namespace

// The stamp is written after the factors are made, so a throw on the way leaves the renewal due.
bool DataManager::RenewFactors(int64_t now) {
    if (!IsDailyResetDue(data->simulate.lastGenFactorsTime, now)) return false;
    GenTodayFactors();
    data->simulate.lastGenFactorsTime = static_cast<int32_t>(now);
    return true;
}

// Makes the new tasks but does not register them; RenewGameDay does that when this returns true.
bool DataManager::RenewDailyTasks(int64_t now) {
    if (!IsDailyResetDue(data->lastUpdateDailyTaskTime, now)) return false;
    GenTodayTasks();
    data->lastUpdateDailyTaskTime = static_cast<int32_t>(now);
    return true;
}

bool DataManager::RenewWheel(int64_t now) {
    if (!IsDailyResetDue(data->turntableGameData.lastResetTime, now)) return false;
    data->turntableGameData.todayPlayTimes = 0;
    data->turntableGameData.lastResetTime = static_cast<int32_t>(now);
    return true;
}

// Must test the same three stamps as the Renew methods: one left out here would keep OnHubShown
// from queueing that renewal when it alone is due.
bool DataManager::IsGameDayDue(int64_t now) const {
    return IsDailyResetDue(data->simulate.lastGenFactorsTime, now) ||
           IsDailyResetDue(data->lastUpdateDailyTaskTime, now) ||
           IsDailyResetDue(data->turntableGameData.lastResetTime, now);
}

bool DataManager::RenewGameDay(int64_t now) {
    bool renewed = RenewFactors(now);
    if (RenewDailyTasks(now)) {
        RegistDailyTasks();
        renewed = true;
    }
    // RenewWheel stands on the left so that it runs even when something was already renewed; with
    // the operands swapped, || would skip it.
    return RenewWheel(now) || renewed;
}

void DataManager::OnHubShown(std::function<void(bool)> callback) {
    // Nothing is written while the day is the same; the work decides again.
    const int64_t now = GetTimeStamp();
    if (!IsGameDayDue(now)) {
        if (callback) callback(false);
        return;
    }
    // Shared between the work and its callback, which may both run after this method has returned.
    auto renewed = std::make_shared<bool>(false);
    Try([this, renewed] { *renewed = RenewGameDay(GetTimeStamp()); },
        [renewed, callback = std::move(callback)] {
            if (callback) callback(*renewed);
        });
}

// Makes one factor list for each score from 1 up to the next level's requirement; the list for
// score s sits at index s - 1. The old lists go first, so without battle settings none remain.
void DataManager::GenTodayFactors() {
    data->simulate.allFactors.clear();
    const SimulateBattleConfig* battle = Battle();
    if (!battle || battle->levels.empty()) return;
    const int32_t level = SimulateBattleLevel();
    const auto top = static_cast<int32_t>(battle->levels.size()) - 1;
    // Levels count from 1 and the list from 0, so index level is the next level. With requirements
    // 0, 10, 20 and a best score of 12, the level is 2, index 2 asks for 20 and 20 lists are made.
    // At level 3 the index stops at 2.
    const BattleLevel* next = LevelAt(*battle, std::min(level, top));
    int32_t scores = next ? next->requireScore : 0;
    // A next level with a negative requirement gives no target, so the lists end at the
    // requirement of the level already reached, or at none for level 0.
    if (scores < 0) {
        const BattleLevel* reached = LevelAt(*battle, level - 1);
        scores = reached ? reached->requireScore : 0;
    }
    for (int32_t s = 1; s <= scores; ++s) data->simulate.allFactors.push_back(GenFactorsForScore(s));
}

// Draws the distinct factor types one score list may use. They are split into those that stack
// once, those worth 1 and the rest; the level's two counts then say how many to take. Factors
// without a stack or a positive score never take part.
std::vector<int32_t> DataManager::GenFactorTypes(int32_t level) {
    std::vector<int32_t> result;
    const SimulateBattleConfig* battle = Battle();
    if (!battle || battle->levels.empty()) return result;
    // Callers may pass a level past the last index, which then uses the last level's counts. The
    // clamp needs a non-empty list, checked above.
    const BattleLevel* counts = LevelAt(*battle, std::clamp(level, 0, static_cast<int32_t>(battle->levels.size()) - 1));
    std::vector<int32_t> unique, scoreOne, other;
    for (int32_t i = 0; i < static_cast<int32_t>(battle->factors.size()); ++i) {
        const PlanetFactor* factor = FactorAt(*battle, i);
        if (!factor || factor->stack <= 0 || factor->score < 1) continue;
        // Tested before the score, so a factor worth 1 that stacks once counts as unique and not
        // as a score-one type.
        if (factor->stack == 1) unique.push_back(i);
        else if (factor->score == 1) scoreOne.push_back(i);
        else other.push_back(i);
    }
    // One stackable type worth 1 is taken ahead of the counts, if there is one, because
    // GenFactorsForScore fills odd remainders with points of 1. Those not taken then compete with
    // the others: with {3, 7} worth 1, {5} other and a count of 2, all three end up chosen.
    TakeOne(scoreOne, result);
    other.insert(other.end(), scoreOne.begin(), scoreOne.end());
    // Authored counts beyond the lists stop at their ends (the asset check refuses them).
    for (int32_t k = 0; counts && k < counts->uniqueFactorCount && !unique.empty(); ++k) TakeOne(unique, result);
    for (int32_t k = 0; counts && k < counts->otherFactorCount && !other.empty(); ++k) TakeOne(other, result);
    return result;
}

// Builds a list of factor types whose scores aim to add up to the given score, with a type
// repeated for each stack taken. It draws at random while the remainder exceeds the dearest type's
// score, then closes the gap exactly where the buckets allow.
std::vector<int32_t> DataManager::GenFactorsForScore(int32_t score) {
    std::vector<int32_t> result;
    const SimulateBattleConfig* battle = Battle();
    if (!battle || score < 1) return result;
    int32_t level = 0;
    for (int32_t i = static_cast<int32_t>(battle->levels.size()) - 1; i >= 0; --i) {
        const BattleLevel* entry = LevelAt(*battle, i);
        // Strictly below, unlike SimulateBattleLevel: with requirements 0, 10 and 20, a score of
        // 10 still uses level 1 and 11 uses level 2.
        if (entry && entry->requireScore >= 0 && entry->requireScore < score) {
            level = i + 1;
            break;
        }
    }
    // Bucket k holds the types worth k + 1, once per stack; a stack needs no
    // more copies than the score has points.
    std::vector<std::vector<int32_t>> buckets;
    for (const int32_t type : GenFactorTypes(level)) {
        // Dereferenced without a test because GenFactorTypes returns only indexes whose factor
        // exists in these same settings.
        const PlanetFactor& factor = *FactorAt(*battle, type);
        // A type worth more than the whole score would overshoot it. Skipping it also keeps the
        // bucket count no larger than the score.
        if (factor.score > score) continue;
        if (static_cast<int32_t>(buckets.size()) < factor.score) buckets.resize(static_cast<std::size_t>(factor.score));
        auto& bucket = buckets[static_cast<std::size_t>(factor.score - 1)];
        bucket.insert(bucket.end(), static_cast<std::size_t>(std::min(factor.stack, score)), type);
    }
    const auto b = static_cast<int32_t>(buckets.size());
    int32_t remaining = score;
    std::vector<int32_t> candidates;
    // b is the highest score among the buckets, so a draw made while more than b remains leaves at
    // least 1. For score 7 and b = 3, drawing a 3 and a 2 leaves 2, which ends the loop.
    while (remaining > b) {
        candidates.clear();
        // The first b copies worth 1 get no weight, so that many are held back for the finish.
        // With b = 3 and five copies, the bucket weighs 2. The comparison also keeps the unsigned
        // subtraction from wrapping.
        if (b > 0 && static_cast<int32_t>(buckets[0].size()) > b)
            candidates.insert(candidates.end(), buckets[0].size() - static_cast<std::size_t>(b), 0);
        for (int32_t j = 1; j < b; ++j) candidates.insert(candidates.end(), buckets[static_cast<std::size_t>(j)].size(), j);
        if (candidates.empty()) break;  // nothing left to draw: the top-up below fills what it can
        // Candidates name buckets, repeated by their weight, so a fuller bucket is drawn more
        // often; the copy within it is then chosen evenly.
        auto& bucket = buckets[static_cast<std::size_t>(Pick(candidates))];
        const auto at = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(bucket.size())));
        const int32_t taken = bucket[at];
        bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(at));
        result.push_back(taken);
        remaining -= FactorAt(*battle, taken)->score;
    }
    if (remaining >= 1) {
        // One factor worth exactly the remainder is preferred; failing that, points of 1 are used,
        // so a remainder of 2 becomes two of them. The size test comes first because the index is
        // valid only up to b.
        if (remaining <= b && !buckets[static_cast<std::size_t>(remaining - 1)].empty()) {
            result.push_back(Pick(buckets[static_cast<std::size_t>(remaining - 1)]));
        } else if (b > 0) {
            for (int32_t k = 0; k < remaining && !buckets[0].empty(); ++k) result.push_back(Pick(buckets[0]));
        }
    }
    return result;
}

// Redraws the list of a single score and leaves the others as they are.
void DataManager::RefreshTodaySimulateFactors(int32_t score, std::function<void()> callback) {
    Try(
        [this, score] {
            auto& all = data->simulate.allFactors;
            // Scores count from 1 and are limited by the lists made today. Checked before the
            // genes are taken, so a score without a list costs nothing.
            if (score <= 0 || static_cast<std::size_t>(score) > all.size()) throw std::runtime_error("不可刷新");
            DecGene(5);
            all[static_cast<std::size_t>(score - 1)] = GenFactorsForScore(score);
        },
        std::move(callback));
}

int32_t DataManager::NumOfDaySinceAccountCreate() const {
    const int64_t first = GetNextDayTimeStamp(data->accountCreateTime);
    const int64_t now = GetTimeStamp();
    // Day 0 until the first 04:00 after the account was made, then one more per 24 hours.
    if (now < first) return 0;
    // Worked in 64 bits and capped before the cast, so the result fits int32_t. 90000 seconds
    // after the first 04:00 gives 1 + 1 = day 2.
    return static_cast<int32_t>(std::min<int64_t>((now - first) / 86400 + 1, 1 << 30));
}

namespace {

// The sign-in days due and not yet received, in order (at most the seven).
std::vector<int32_t> DueSignInDays(const UserData& user, int32_t day, std::size_t rewards) {
    std::vector<int32_t> due;
    // The last due index is limited by the day, the seven days and the rewards that exist. No
    // rewards gives -1 and an empty list; the cast before the - 1 stops an unsigned wrap. On day 3
    // with 0 and 1 received, 2 and 3 are due, so missed days stay claimable.
    const auto last = static_cast<int32_t>(std::min<int64_t>({day, 6, static_cast<int64_t>(rewards) - 1}));
    for (int32_t i = 0; i <= last; ++i)
        if (std::find(user.sevenDayRewardReceived.begin(), user.sevenDayRewardReceived.end(), i) ==
            user.sevenDayRewardReceived.end())
            due.push_back(i);
    return due;
}

} // namespace

bool DataManager::HasUnreceivedSevenDayReward() const {
    return !DueSignInDays(*data, NumOfDaySinceAccountCreate(), GetSevenDaySignInSetting().allRewards.size()).empty();
}

bool DataManager::HasUnreceivedDoubleableSevenDayReward() const {
    const auto& rewards = GetSevenDaySignInSetting().allRewards;
    // The days returned are below rewards.size(), so they index it directly; the slot itself may
    // still be empty.
    for (const int32_t i : DueSignInDays(*data, NumOfDaySinceAccountCreate(), rewards.size()))
        if (rewards[static_cast<std::size_t>(i)] && rewards[static_cast<std::size_t>(i)]->doubleable) return true;
    return false;
}

engine::Routine DataManager::SignIn(bool doubled) {
    const int32_t day = NumOfDaySinceAccountCreate();
    const auto& rewards = GetSevenDaySignInSetting().allRewards;
    const std::vector<int32_t> due = DueSignInDays(*data, day, rewards.size());
    // Thrown before the advertisement, so none is played when there is nothing to receive.
    if (due.empty()) throw std::runtime_error(Text("100523"));
    if (doubled) co_await PlayingAds(AdManagerTypes::AdRequestTypes::Type::RewardedVideoSevenDaySignIn);
    const std::string reason = Text("100524");
    for (const int32_t i : due) {
        if (const auto& reward = rewards[static_cast<std::size_t>(i)]) {
            DistributeOutput(*reward, -1, 0, true, reason);
            // Doubling hands the same output out a second time, and just for rewards marked
            // doubleable; the other due days are given once even after an advertisement.
            if (doubled && reward->doubleable) DistributeOutput(*reward, -1, 0, true, reason);
        }
        // Recorded even when the reward slot is empty, or that day would stay due for good.
        data->sevenDayRewardReceived.push_back(i);
    }
}

void DataManager::GetAllSevenDayRewards(bool doubled, std::function<void()> callback, std::function<void()> onFailed) {
    TryAsync(SignIn(doubled), std::move(callback), std::move(onFailed));
}

// The first spin of a game day goes straight to the draw; later ones wait for an advertisement,
// until RenewWheel sets the count back to 0.
engine::Routine DataManager::SpinTurntable(std::function<void(int32_t)> callback) {
    // The wheel's own type has no slot on either network, so it could never
    // play: the wheel shows the slot that reloads itself after every close.
    if (data->turntableGameData.todayPlayTimes > 0)
        co_await PlayingAds(AdManagerTypes::AdRequestTypes::Type::RewardedVideoGameOver);
    const auto& slots = GetTurntableGameSetting().allrewards;
    if (slots.empty()) throw std::runtime_error("the wheel has no slots");
    const int32_t slot = engine::Random::Range(0, static_cast<int>(slots.size()));
    // An empty slot can be drawn: it gives nothing, yet the spin is counted and its index
    // reported.
    if (const auto& reward = slots[static_cast<std::size_t>(slot)]) DistributeOutput(*reward, -1, 0, true, Text("100525"));
    data->turntableGameData.todayPlayTimes = ClampedSum(data->turntableGameData.todayPlayTimes, 1);
    if (callback) callback(slot);
}

void DataManager::PlayTurntableGame(std::function<void(int32_t)> callback, std::function<void()> onFailed) {
    TryAsync(SpinTurntable(std::move(callback)), {}, std::move(onFailed));
}

// Turns typed text into the form used both for matching packages and for the used list, so "Ab-1"
// and "AB-1" are one code. An empty result means no code can match.
std::string DataManager::RedeemCodeKey(const std::string& code) {
    // Codes are authored in upper-case ASCII; anything else cannot match one.
    if (code.empty() || code.size() > kRedeemCodeMaxLength) return {};
    std::string key;
    for (const char c : code) {
        // Where char is signed, bytes above 0x7F would be negative; unsigned, they exceed 0x7E, so
        // text with UTF-8 multibyte characters is refused whole.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E) return {};
        key += u >= 'a' && u <= 'z' ? static_cast<char>(u - 'a' + 'A') : c;
    }
    return key;
}

void DataManager::RedeemPackageOfCode(const std::string& code, std::function<void(int32_t, int32_t)> callback,
                                      std::function<void()> onFailed) {
    Try(
        [this, code, callback = std::move(callback)] {
            const std::string key = RedeemCodeKey(code);
            if (key.empty()) throw std::runtime_error(Text("100056"));
            auto& used = data->redeemCodeUsed;
            // Asked before the packages are searched, so a used code gets its own message even if
            // its package is no longer available.
            if (std::find(used.begin(), used.end(), key) != used.end()) throw std::runtime_error(Text("100055"));
            const auto setting = GameSetting::instance();
            if (!setting) throw std::runtime_error(Text("100056"));
            const GameSetting::Redeem::Package* package = nullptr;
            // By reference, because the address of the match is kept after the loop.
            for (const auto& p : setting->redeem.packages)
                if (p.available && p.code == key) {
                    package = &p;
                    break;
                }
            if (!package) throw std::runtime_error(Text("100056"));
            int32_t medal = 0, gene = 0;
            using Type = GameSetting::Redeem::Package::Item::Type;
            for (const auto& item : package->items) {
                switch (item.type) {
                case Type::Medal:
                    IncMedal(item.count);
                    // The totals are what the callback reports; a negative count is left out of
                    // them.
                    medal = ClampedSum(medal, std::max(item.count, 0));
                    break;
                case Type::Gene:
                    IncGene(item.count);
                    gene = ClampedSum(gene, std::max(item.count, 0));
                    break;
                case Type::Monster: {
                    const MonsterFacts* species = MonsterBook::Of(item.id);
                    if (!species) throw std::runtime_error(Text("100056"));
                    // The item's variant names the look; one the species lacks is its base look.
                    const int32_t variation = item.variant > 0 && item.variant <= species->variationCount ? item.variant : 0;
                    MonsterData::PendingMonster pending;
                    pending.monster = GenNewMonster(item.id, variation, item.loyalty);
                    // Set after GenNewMonster so that these colours replace whatever it chose.
                    pending.monster.colorA = 1;
                    pending.monster.colorB = 1;
                    pending.text = Text("100526");
                    InsertPendingMonster(pending);
                    break;
                }
                }
            }
            // Reached once all the items are handled, so a throw on an unknown species leaves the
            // code out of the used list.
            used.push_back(key);
            // Called inside the work, where the totals live. Monsters are not reported here; they
            // wait as pending ones.
            if (callback) callback(medal, gene);
        },
        {}, std::move(onFailed));
}

void DataManager::ReadCanPushReviewRequest(const std::function<void(bool)>& answer) {
    // Asked and recorded inside one work, so two asks in a row offer it once.
    auto offered = std::make_shared<bool>(false);
    Try(
        [this, offered] {
            // An existing record leaves offered false, so the later answer is no.
            if (TryGetRecord("HasPushReviewRequest")) return;
            RecordTaskData("HasPushReviewRequest", 0, RecordMergeType::COUNT, 0, true);
            *offered = true;
        },
        [offered, answer] {
            if (answer) answer(*offered);
        },
        [answer] {
            if (answer) answer(false);
        });
}

// Reading uses the flag up: both steps share one work, so a second ask gets false unless the flag
// has been set again. A failure reports false too.
void DataManager::ReadIsFirstClear(std::function<void(bool)> callback) {
    auto was = std::make_shared<bool>(false);
    Try(
        [this, was] {
            *was = data->game.firstClear;
            data->game.firstClear = false;
        },
        [was, callback] {
            if (callback) callback(*was);
        },
        [callback] {
            if (callback) callback(false);
        });
}

// Reports the newest tasks of each entry, last one first, then marks them seen. With history {4,
// 9, 2} and two fresh, the callback gets 2 and then 9.
void DataManager::ReadFreshTasks(std::function<void(int32_t, int32_t)> callback) {
    Try([this, callback = std::move(callback)] {
        for (auto& [key, info] : data->collect.infos) {
            if (info.freshTasks <= 0) continue;
            const auto& history = info.taskHistory;
            const int32_t id = std::atoi(key.c_str());
            // freshTasks may exceed the history, so the size bounds the loop as well and keeps the
            // index from going below 0.
            for (int32_t i = 0; i < info.freshTasks && i < static_cast<int32_t>(history.size()); ++i)
                if (callback) callback(id, history[history.size() - 1 - static_cast<std::size_t>(i)]);
            // Cleared even when no callback was given.
            info.freshTasks = 0;
        }
    });
}

// Clears the fresh flags alone; the freshTasks counts are left for ReadFreshTasks.
void DataManager::ClearAllFresh(std::function<void()> callback) {
    Try(
        [this] {
            for (auto& entry : data->collect.infos) entry.second.fresh = false;
        },
        std::move(callback));
}

// Adds scene 4 once the entry "6" has task 1 in its history. Finding the scene already present
// ends the work at once, so repeated checks neither add it twice nor show the notices again.
void DataManager::CheckScenes() {
    Try([this] {
        auto& scenes = data->collect.scenes;
        if (std::find(scenes.begin(), scenes.end(), 4) != scenes.end()) return;
        // Looked up with find, since operator[] would create the entry just by asking.
        const auto found = data->collect.infos.find("6");
        if (found == data->collect.infos.end()) return;
        const auto& history = found->second.taskHistory;
        if (std::find(history.begin(), history.end(), 1) == history.end()) return;
        scenes.push_back(4);
        // The scene is added before this test, so it is opened even with no presenter to announce
        // it.
        if (presenter_) {
            presenter_->ShowNotice(Text("100256"), Text("100255") + " " + Text("100257"), 2, {});
            presenter_->ShowNotice(Text("100261"), Text("100262") + " " + Text("100263"), 2, {});
        }
    });
}

// Moves the stored times back, 32 hours for the clear reward and 24 for the eggs and
// advertisement, so their waits look that much older. The three stamps IsGameDayDue tests are not
// touched, so this does not renew the game day.
void DataManager::RefreshDaily(std::function<void()> callback) {
    Try(
        [this] {
            // Widened to 64 bits before negating and adding, so the sum cannot overflow on its way
            // into ClampedSum.
            const auto back = [](int32_t& stamp, int32_t seconds) { stamp = ClampedSum(int64_t{stamp}, -int64_t{seconds}); };
            back(data->lastClearRewardGeneTime, 115200);
            back(data->lastGetMedalEggTime, 86400);
            back(data->lastGetFreeEggTime, 86400);
            data->lastDailyGeneTime.clear();
            back(data->lastAdTime, 86400);
            data->lastMonsterGrowTime = 0;
        },
        std::move(callback));
}

} // namespace game
