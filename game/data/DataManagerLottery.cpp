// Eggs and their staged lottery: buying eggs, the hatchery pools, rolling,
// advancing and claiming stages, and the pity table of the egg groups.
#include <algorithm>
#include <array>
#include <stdexcept>

#include "engine/core/Random.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

const GameSetting& Setting() {
    const auto setting = GameSetting::instance();
    if (!setting) throw std::runtime_error("no game settings");
    return *setting;
}

// Treats an index out of range and an empty slot alike, so callers need a single null test.
template <class T>
const T* At(const std::vector<std::shared_ptr<T>>& list, int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(list.size()) ? list[static_cast<std::size_t>(i)].get() : nullptr;
}

// Before the game day that follows the stamp began (a stamp of 0 or less never is).
bool SameGameDay(int64_t stamp, int64_t now) { return stamp > 0 && now < DataManager::GetNextDayTimeStamp(stamp); }

// Three steps of 1 to 6 that make the sum (3 to 18), uniform over the ways
// three dice make it.
std::array<int32_t, 3> SplitIntoDice(int32_t sum) {
    // No sum has more than 27 ordered ways; 10 and 11 reach that number.
    std::array<std::array<int32_t, 2>, 27> ways{};
    int32_t count = 0;
    // The third die follows from the other two, so each valid pair is one way. A sum of 4 has
    // three: 1-1-2, 1-2-1 and 2-1-1.
    for (int32_t a = 1; a <= 6; ++a)
        for (int32_t b = 1; b <= 6; ++b)
            if (const int32_t c = sum - a - b; c >= 1 && c <= 6) ways[static_cast<std::size_t>(count++)] = {a, b};
    // The sum must be 3 to 18; outside that, count is 0 and there is no way to pick.
    const auto& way = ways[static_cast<std::size_t>(engine::Random::Range(0, count))];
    return {way[0], way[1], sum - way[0] - way[1]};
}

} // namespace

// Fills weights with one entry per species, position id - 1, and returns their sum, clamped to 32
// bits. Without settings the list is empty and the sum 0. NewLottery stores both results for each
// stage.
int32_t DataManager::GetHatcheryPool(const std::vector<std::shared_ptr<EggPool>>* pools, int32_t rarity,
                                     std::vector<int32_t>& weights) {
    const auto setting = GameSetting::instance();
    weights.clear();
    if (!setting) return 0;
    const EggPool* pool = nullptr;
    if (pools && rarity >= 0 && rarity < static_cast<int32_t>(pools->size())) pool = (*pools)[static_cast<std::size_t>(rarity)].get();
    // One redirection to another egg's pool list, not followed further.
    if (pool && pool->inheritEggIdx > 0) {
        const auto& eggs = setting->eggSetting.eggSettings;
        const auto inherit = static_cast<std::size_t>(pool->inheritEggIdx);
        const auto* other = inherit < eggs.size() && eggs[inherit] ? &eggs[inherit]->pools : nullptr;
        // A redirection that leads nowhere ends without a pool, which selects the species' own
        // weights below.
        pool = other && rarity < static_cast<int32_t>(other->size()) ? (*other)[static_cast<std::size_t>(rarity)].get()
                                                                     : nullptr;
    }
    int64_t total = 0;
    // Unavailable species still get an entry of 0; leaving them out would shift every later id.
    for (int32_t id = 1; id <= static_cast<int32_t>(setting->monsterMap.size()); ++id) {
        const MonsterFacts* species = MonsterBook::Of(id);
        int32_t weight = 0;
        if (species && species->available) {
            // Without a listed pool, the species of the asked rarity compete with their own
            // hatchery weights. A listed pool replaces that rule entirely, rarity included.
            if (!pool || pool->mons.empty()) {
                weight = static_cast<int32_t>(species->rarity) == rarity ? species->hatcheryPoolWeight : 0;
            } else {
                const auto found = std::find_if(pool->mons.begin(), pool->mons.end(),
                                                [id](const auto& mon) { return mon && mon->idx == id; });
                weight = found != pool->mons.end() ? (*found)->weight : 0;
            }
        }
        weights.push_back(weight);
        total += weight;
    }
    return ClampedSum(total, 0);
}

// Starts a lottery with its pools and counters copied in, so later rolls work from the state at
// this moment. It takes no payment; TakeMedalEgg and TakeFreeEgg charge before calling it.
void DataManager::NewLottery(int32_t index, int32_t formulaResetOnStageMax) {
    const auto setting = GameSetting::instance();
    // An egg the settings do not hold would start a lottery with nothing to draw.
    if (!setting || index < 0 || index >= static_cast<int32_t>(setting->eggSetting.eggSettings.size()) ||
        !setting->eggSetting.eggSettings[static_cast<std::size_t>(index)])
        throw std::runtime_error("invalid egg index");
    const auto& eggs = setting->eggSetting.eggSettings;
    const auto& egg = *eggs[static_cast<std::size_t>(index)];
    LotteryData::Lottery lottery;
    lottery.eggidx = index;
    lottery.group = egg.group;
    for (int32_t r = 0; r < static_cast<int32_t>(egg.pointRange.size()); ++r) {
        std::vector<int32_t> weights;
        const int32_t total = GetHatcheryPool(&egg.pools, r, weights);
        lottery.pools.push_back(std::move(weights));
        lottery.weights.push_back(total);
    }
    if (!lottery.group.empty()) {
        // Read before this egg is recorded below, so the first counter covers earlier eggs only.
        // Missing entries become 0, since LotteryHitChance looks up counters by stage number.
        const std::vector<int32_t> record = GetRecordData(lottery.group);
        for (std::size_t i = 0; i < 4; ++i) lottery.times.push_back(i < record.size() ? record[i] : 0);
    }
    // A negative value means that no formula is tied to this egg.
    if (formulaResetOnStageMax >= 0) lottery.formulasResetOnStageMax.push_back(formulaResetOnStageMax);
    // A lottery starts with one blank stage. A stage counts as hatched once its monster id is
    // positive.
    lottery.stages.emplace_back();
    data->lottery.lotterys.push_back(std::move(lottery));
    onNewLottery.Invoke();
    RecordTaskData("HatchCount", 1, RecordMergeType::COUNT, 0, true);
    // Uses the egg's group because the lottery has been moved from by now.
    if (!egg.group.empty()) RecordTaskData(egg.group, 1, RecordMergeType::COUNT, 0, true);
}

void DataManager::GetMedalEgg(std::function<void()> callback) { Try([this] { TakeMedalEgg(); }, std::move(callback)); }

// Hands out the eggs of a fixed sequence in turn. The first of a game day costs medals, further
// ones on the same day cost genes.
void DataManager::TakeMedalEgg() {
    const GameSetting& setting = Setting();
    const auto& sequence = setting.eggSetting.medalEggs;
    // Also keeps the remainders below from dividing by zero.
    if (sequence.empty()) throw std::runtime_error("invalid medal egg times");
    // A position past a list shortened since it was stored wraps round.
    const int32_t k = std::max(CurrentMedalTimes(), 0) % static_cast<int32_t>(sequence.size());
    const int64_t now = GetTimeStamp();
    // The gene branch leaves the stamp alone, so extra eggs do not prolong the day's cooldown.
    if (SameGameDay(data->lastGetMedalEggTime, now)) {
        DecGene(setting.colorfulEggGeneCost);
    } else {
        DecMedal(setting.colorfulEggMedalCost);
        data->lastGetMedalEggTime = static_cast<int32_t>(now);
    }
    NewLottery(sequence[static_cast<std::size_t>(k)].eggIdx, -1);
    // Stored already wrapped: after position 4 of a list of five comes 0.
    data->medalEggTimes = (k + 1) % static_cast<int32_t>(sequence.size());
}

void DataManager::GetFreeEgg(std::function<void()> callback) { Try([this] { TakeFreeEgg(); }, std::move(callback)); }

void DataManager::TakeFreeEgg() {
    const GameSetting& setting = Setting();
    const int64_t now = GetTimeStamp();
    const int64_t last = data->lastGetFreeEggTime;
    // Inside the interval the egg costs medals and the stamp stays, so buying does not delay the
    // next free one. A stamp of 0 or less counts as ready.
    if (last > 0 && now < last + NextTimeInterval) DecMedal(setting.freeEggMedalCost);
    else data->lastGetFreeEggTime = static_cast<int32_t>(now);
    NewLottery(setting.eggSetting.freeEggIdx, -1);
}

void DataManager::ResetMedalEggCooldown(std::function<void()> callback) {
    Try(
        [this] {
            // Refused unless the cooldown is running, so no genes are spent on nothing.
            if (!SameGameDay(data->lastGetMedalEggTime, GetTimeStamp())) throw std::runtime_error("no need to reset");
            DecGene(60);
            // A stamp that is not positive never matches the game day, which sends the next
            // TakeMedalEgg down the medal branch.
            data->lastGetMedalEggTime = -1;
        },
        std::move(callback));
}

void DataManager::ResetFreeEggCooldown(std::function<void()> callback) {
    Try(
        [this] {
            // The free egg cools down for its interval, so that is what a reset buys off.
            const int64_t last = data->lastGetFreeEggTime;
            // The exact opposite of the readiness test in TakeFreeEgg; the two must change
            // together.
            if (last <= 0 || GetTimeStamp() >= last + NextTimeInterval) throw std::runtime_error("no need to reset");
            DecMedal(20);
            data->lastGetFreeEggTime = -1;
        },
        std::move(callback));
}

void DataManager::GetDebugLottery(int32_t index, std::function<void()> callback) {
    Try([this, index] { NewLottery(index, -1); }, std::move(callback));
}

// A roll that misses its window returns without throwing, so for Try it is a success. Whether
// something hatched shows in the monster id of the last stage.
void DataManager::Lottery(std::function<void()> onSucess, std::function<void()> onFail) {
    Try([this] { RollLottery(); }, std::move(onSucess), std::move(onFail));
}

// The newest lottery is the one in play. The pointer leads into the list, so it must not be kept
// across a NewLottery or a claim.
LotteryData::Lottery* DataManager::GetPendingLottery() {
    auto& list = data->lottery.lotterys;
    return list.empty() ? nullptr : &list.back();
}

// Looks up the chance, in thousandths, that the current stage succeeds. The stage picks the drop
// kind, the earlier hatches at that stage pick the drop, and the eggs started pick the entry. A
// result of -1 means that no table applies and plain dice decide.
int32_t DataManager::LotteryHitChance(const LotteryData::Lottery& lottery) {
    const int32_t n = static_cast<int32_t>(lottery.stages.size());
    const int32_t s = n - 1;
    const auto& times = lottery.times;
    const int32_t started = times.empty() ? 0 : times[0];
    const int32_t hatched = n >= 0 && n < static_cast<int32_t>(times.size()) ? times[static_cast<std::size_t>(n)] : 0;
    const auto setting = GameSetting::instance();
    if (!setting) return -1;
    for (const auto& group : setting->eggSetting.eggGroupSettings) {
        if (!group || group->group != lottery.group) continue;
        const auto* kind = At(group->dropKinds, s);
        const auto* drop = kind ? At(kind->drops, hatched) : nullptr;
        if (!drop || drop->probabilities.empty()) continue;
        // Past the list's end the last entry holds: no sure hit for ever.
        const auto& chances = drop->probabilities;
        // With 12 eggs started and ten entries, index 9 is used.
        const std::size_t at = std::min(static_cast<std::size_t>(std::max(started, 0)), chances.size() - 1);
        return std::clamp(chances[at], 0, 1000);
    }
    return -1;
}

std::vector<int32_t> DataManager::RollLotterySteps(int32_t chance, int32_t min, int32_t max) {
    // A window over all sums cannot be missed, and the miss draw below would have no values left,
    // so it is rolled as plain dice too.
    if (chance < 0 || (min <= 3 && max >= 19)) {
        std::vector<int32_t> dice(3);
        for (int32_t& die : dice) die = engine::Random::Range(1, 7);
        return dice;
    }
    // Sums are 3 to 18; the window is clipped to them so both draws stay in range.
    const int32_t low = std::clamp(min, 3, 19);
    // The upper end is exclusive, so 19 still admits 18. Clamping against low turns a reversed
    // window into one of width 0.
    const int32_t high = std::clamp(max, low, 19);
    const int32_t width = high - low;
    int32_t sum = 0;
    // An empty window can never hit, and the width test keeps the draw below from getting an empty
    // range.
    if (width > 0 && engine::Random::Range(0, 1000) < chance) {
        sum = engine::Random::Range(low, high);
    } else {
        // Draws from the sums outside the window by closing the gap and then jumping over it. For
        // the window 8 to 10 the width is 3 and the draw 3 to 15: 7 stays 7, 8 becomes 11 and 15
        // becomes 18.
        sum = engine::Random::Range(3, 19 - width);
        if (sum >= low) sum += width;
    }
    const std::array<int32_t, 3> steps = SplitIntoDice(sum);
    return {steps.begin(), steps.end()};
}

// Rolls the current stage of the pending lottery. All checks up to the dice come before any
// change; a hit then draws the monster from the pool stored for that stage.
void DataManager::RollLottery() {
    LotteryData::Lottery* lottery = GetPendingLottery();
    if (!lottery) throw std::runtime_error("no lottery");
    const GameSetting& setting = Setting();
    const auto* egg = At(setting.eggSetting.eggSettings, lottery->eggidx);
    const int32_t n = static_cast<int32_t>(lottery->stages.size());
    const int32_t s = n - 1;
    if (!egg || n < 1 || n > static_cast<int32_t>(egg->pointRange.size()) || !egg->pointRange[static_cast<std::size_t>(s)])
        throw std::runtime_error("no valid stage");
    if (s >= static_cast<int32_t>(lottery->weights.size()) || s >= static_cast<int32_t>(lottery->pools.size()) ||
        lottery->weights[static_cast<std::size_t>(s)] < 1)
        throw std::runtime_error("empty weight pool");
    LotteryData::Lottery::Stage& stage = lottery->stages.back();
    // A hatched stage is final; from here the player can only claim it or move on.
    if (stage.monster.id > 0) throw std::runtime_error("already lottery");
    const auto& window = *egg->pointRange[static_cast<std::size_t>(s)];
    stage.values = RollLotterySteps(LotteryHitChance(*lottery), window.min, window.max);
    const int32_t sum = stage.values[0] + stage.values[1] + stage.values[2];
    // The dice stay in the stage for display, but the monster id and the group's counters are
    // untouched.
    if (sum < window.min || sum >= window.max) return;  // failed: saved, and may be rolled again
    // Species the settings no longer hold are not drawn.
    std::vector<int32_t> pool = lottery->pools[static_cast<std::size_t>(s)];
    if (pool.size() > setting.monsterMap.size()) pool.resize(setting.monsterMap.size());
    // Checked again because the stored total may have rested on species that were just cut off.
    if (std::none_of(pool.begin(), pool.end(), [](int32_t w) { return w > 0; }))
        throw std::runtime_error("empty weight pool");
    const auto& qualities = setting.monQuaSetting;
    // The negated heart count of the stage's quality entry, so a heartMaxTimes of 5 is passed as
    // -5. Stages past the table use its last entry.
    const int32_t loyalty =
        qualities.empty() ? 0 : -qualities[static_cast<std::size_t>(std::clamp(s, 0, static_cast<int32_t>(qualities.size()) - 1))].heartMaxTimes;
    stage.monster = GenNewMonster(pool, loyalty, true);
    // Filed under the stage number counted from 1, the position where later lotteries of the group
    // look for it; 0 is kept for eggs started.
    if (!lottery->group.empty()) RecordTaskData(lottery->group, 1, RecordMergeType::COUNT, n, true);
    // The third stage, counted from 0, is the one that resets the tied formulas.
    if (s >= 2)
        for (const int32_t idx : lottery->formulasResetOnStageMax) ResetFormula(idx, false);
}

// Finds the end of the unbroken run of stages that have weight and a non-empty window. Weights of
// 50, 20, 0 and 10 end at index 1, so a lottery with two stages is at its last.
bool DataManager::IsLastStage(const LotteryData::Lottery& lottery) const {
    const auto setting = GameSetting::instance();
    const auto* egg = setting ? At(setting->eggSetting.eggSettings, lottery.eggidx) : nullptr;
    const int32_t ranges = egg ? static_cast<int32_t>(egg->pointRange.size()) : 0;
    int32_t last = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(lottery.weights.size()) && i < ranges; ++i) {
        const auto* range = egg->pointRange[static_cast<std::size_t>(i)].get();
        if (lottery.weights[static_cast<std::size_t>(i)] < 1 || !range || range->min >= range->max) break;
        last = i;
    }
    // With no playable stage the clamp makes 0 the last, so one stage already suffices.
    return static_cast<int32_t>(lottery.stages.size()) - 1 >= std::clamp(last, 0, ranges);
}

void DataManager::NextStage(std::function<void()> callback) {
    Try(
        [this] {
            LotteryData::Lottery* lottery = GetPendingLottery();
            if (!lottery) throw std::runtime_error("no lottery");
            if (IsLastStage(*lottery)) throw std::runtime_error("no next stage");
            if (lottery->stages.empty() || lottery->stages.back().monster.id <= 0)
                throw std::runtime_error("last stage hasn't lotteryed");
            // Going on stakes the hatched monster: ClaimLottery pays out the last stage only, and
            // that one is blank again.
            lottery->stages.emplace_back();
        },
        std::move(callback));
}

void DataManager::ClaimLottery(std::function<void(int32_t, std::shared_ptr<MonsterData::Monster>)> callback) {
    // Shared by both lambdas, because the work runs in the first and the result is handed over in
    // the second.
    auto claimed = std::make_shared<std::shared_ptr<MonsterData::Monster>>();
    Try(
        [this, claimed] {
            LotteryData::Lottery* lottery = GetPendingLottery();
            if (!lottery) throw std::runtime_error("no pending lottery to claim");
            if (!lottery->stages.empty() && lottery->stages.back().monster.id > 0) {
                *claimed = std::make_shared<MonsterData::Monster>(lottery->stages.back().monster);
                InsertMyMonster(**claimed, true);
                RecordTaskData("HatchSucessCount", 1, RecordMergeType::COUNT, 0, true);
            }
            // The lottery ends even if its last stage never hatched; the callback then gets a null
            // monster.
            data->lottery.lotterys.pop_back();
        },
        [claimed, callback = std::move(callback)] {
            if (callback) callback(0, *claimed);
        });
}
} // namespace game
