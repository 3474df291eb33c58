// The lab's formulas: the player's records, the views the shop draws and the
// use of a formula, which runs whole inside one queued work.
#include <algorithm>
#include <climits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Localization.h"
#include "game/common/ClampedSum.h"
#include "game/common/RoutineWait.h"
#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

using FormulaSetting = FormulaView::Setting;
using Param = FormulaView::Param;
using Resource = DataManager::Reward::Resource;

std::string Text(const char* key) { return engine::Localization::Instance().Get(key); }

// With no settings loaded this hands back a shared empty list, so InTable is false for every index
// and SettingOf throws.
const std::vector<FormulaSetting>& Formulas() {
    static const std::vector<FormulaSetting> none;
    const auto setting = GameSetting::instance();
    return setting ? setting->purchaseSetting.formulas : none;
}

bool InTable(int32_t idx) { return idx >= 0 && static_cast<std::size_t>(idx) < Formulas().size(); }

const FormulaSetting& SettingOf(int32_t idx) {
    if (!InTable(idx)) throw std::runtime_error("no lab formula " + std::to_string(idx));
    return Formulas()[static_cast<std::size_t>(idx)];
}

// A decimal key without sign or leading zeros, inside the table.
std::optional<int32_t> IndexOfKey(const std::string& key) {
    // Nine digits at most keep the value at or below 999999999, so the int32_t sum below cannot
    // overflow. "0" passes and "07" does not: an accepted key is exactly what std::to_string gives
    // for its index, so GetFormulaCollect(idx) finds the same record again.
    if (key.empty() || key.size() > 9 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    int32_t idx = 0;
    for (const char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        idx = idx * 10 + (c - '0');
    }
    if (!InTable(idx)) return std::nullopt;
    return idx;
}

// The n-th entry; the last repeats past the end; none for an empty list.
template <class T>
std::shared_ptr<const T> PickByCount(const std::vector<std::shared_ptr<T>>& list, int32_t n) {
    if (list.empty()) return nullptr;
    const auto last = static_cast<int32_t>(list.size()) - 1;
    // With three entries n = 5 gives index 2 and n = -1 gives index 0. The caller shares
    // ownership, so the entry stays alive across waits.
    return list[static_cast<std::size_t>(std::clamp(n, 0, last))];
}

// The list must not be empty, since clamp would then get an upper bound of -1; callers test that
// first. The level is 0, or 1 with data->noads, and a list of one entry serves both.
template <class T>
const T& AtLevel(const std::vector<T>& list, int32_t level) {
    const auto last = static_cast<int32_t>(list.size()) - 1;
    return list[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

// A price entry's amount after n earlier uses of the period.
int32_t EffectiveAmount(const Resource& res, int32_t n) {
    // Count 10, increaseByTimes 5 and increaseStartTimes 2 give 10 up to n = 2, 15 at n = 3 and 25
    // at n = 5. The product is taken in 64 bits before it is added.
    if (res.increaseByTimes > 0 && n > res.increaseStartTimes)
        return ClampedSum(res.count, static_cast<int64_t>(res.increaseByTimes) * (n - res.increaseStartTimes));
    return res.count;
}

int64_t TimerSeconds(const FormulaSetting::Restriction& r) {
    return r.hours * 3600LL + r.mins * 60LL + r.secs;
}

bool HasTimer(const FormulaSetting::Restriction& r) { return r.hours > 0 || r.mins > 0 || r.secs > 0; }

int32_t UniformOutput(const FormulaSetting& setting) {
    if (setting.output.empty()) return 0;
    return engine::Random::Range(0, static_cast<int32_t>(setting.output.size()));
}

} // namespace

// Inserts a default record when the index has none. Use ReadFormulaCollect, which returns a copy
// and leaves the map as it is, where a lookup must not create an entry.
CollectData::Formula& DataManager::GetFormulaCollect(int32_t idx) {
    return data->collect.formulaCollects[std::to_string(idx)];
}

CollectData::Formula DataManager::ReadFormulaCollect(int32_t idx) const {
    const auto it = data->collect.formulaCollects.find(std::to_string(idx));
    return it == data->collect.formulaCollects.end() ? CollectData::Formula{} : it->second;
}

bool DataManager::IsFormulaCollected(int32_t idx) const {
    const auto it = data->collect.formulaCollects.find(std::to_string(idx));
    return it != data->collect.formulaCollects.end() && it->second.status == CollectData::Formula::Status::Collected;
}

int32_t DataManager::GetFormulaTimes(int32_t idx) const { return ReadFormulaCollect(idx).times; }

// Starts a new period from the current time. GetFormula passes true when a timer or day limit has
// run out; Calculating passes false after a use, so choices driven by timesTotal carry on. Status,
// collectTime and selectedOutput stay untouched.
void DataManager::ResetFormula(int32_t idx, bool withTotalTimes) {
    CollectData::Formula& record = GetFormulaCollect(idx);
    record.times = 0;
    if (withTotalTimes) record.timesTotal = 0;
    record.lastRefreshTime = GetTimeStamp();
    // Takes the whole O balance, not a price. The InTable test comes first because SettingOf
    // throws outside the table.
    if (InTable(idx) && SettingOf(idx).restriction.clearResOnReset == FormulaSetting::Restriction::ClearRes::O)
        DecElement(Element::O, data->elements.o);
    onFormulaReseted.Invoke(idx);
}

// Building a view can write: a due reset changes the stored record, may empty the O balance and
// fires onFormulaReseted. Throws when idx is outside the table.
DataManager::Formula DataManager::GetFormula(CollectData::Formula& record, int32_t idx, int32_t level, int64_t now) {
    const FormulaSetting& setting = SettingOf(idx);
    const auto& restriction = setting.restriction;
    Formula view;
    view.idx = idx;
    view.setting = setting;
    // Input and output by the counts as they stand before a due reset.
    if (!setting.input.empty())
        view.input = PickByCount(setting.input, setting.inputUseTotalTimes ? record.timesTotal : record.times);
    // A random output is read from the stored draw, not rolled here, so repeated views show the
    // same output until Calculating draws again.
    if (!setting.output.empty()) {
        const int32_t n = setting.outputUseRandomSelect ? record.selectedOutput
                          : setting.outputUseTotalTimes ? record.timesTotal
                                                        : record.times;
        view.output = PickByCount(setting.output, n);
    }
    // With canUseWhenTimeOutAndResetOnUse the timer blocks use instead of renewing the counts:
    // Calculating refuses until it ends and resets after the use.
    const bool timerDue = !restriction.canUseWhenTimeOutAndResetOnUse && HasTimer(restriction) &&
                          now >= record.lastRefreshTime + TimerSeconds(restriction);
    const bool dayDue = restriction.days > 0 && now >= GetNextDayTimeStamp(record.lastRefreshTime, restriction.days);
    if (timerDue || dayDue) ResetFormula(idx, true);
    // Read after the reset, so a renewed formula shows the new period's count and, below, the new
    // period's finish time.
    view.times = record.times;
    view.maxTimes = restriction.times;
    view.restrictionFinishTime = HasTimer(restriction) ? record.lastRefreshTime + TimerSeconds(restriction)
                                                       : GetNextDayTimeStamp(record.lastRefreshTime, restriction.days);
    // The promotion day: 04:00 boundaries passed since the collect day, a started day counting.
    const auto& promotion = setting.promotion;
    if (!promotion.periods.empty()) {
        // Before the first boundary the difference is negative and is held at 0. One second past
        // it gives day 1, 86400 seconds still day 1, and 86401 day 2.
        const int64_t since = std::max<int64_t>(now - GetNextDayTimeStamp(record.collectTime, 1), 0);
        const int64_t days = (since + 86399) / 86400;
        const int64_t circle = promotion.circleDays;
        // Days fold into repeating cycles: with circleDays 7, day 16 becomes cycle 2, day 2. Zero
        // or less means no repetition, and the day is used as it is.
        const int64_t cycles = circle > 0 ? days / circle : 0;
        const int64_t day = days - cycles * circle;
        int64_t smallest = INT64_MAX;
        // The first period holding the day wins and ends the search, so the order of the list
        // matters where periods overlap. The finish day is exclusive.
        for (const auto& period : promotion.periods) {
            if (period.startDaySinceCollect <= day && day < period.finishDaySinceCollect) {
                view.promotionPeriod = period;
                // For a running period the pending time is its end: a finish day of 3 in cycle 2
                // of 7 days is 17 days from collecting. For a period still to come it is the
                // start.
                view.promotionPendingTime = GetNextDayTimeStamp(
                    record.collectTime, static_cast<int32_t>(period.finishDaySinceCollect + cycles * circle));
                if (!period.input.empty()) view.input = PickByCount(period.input, record.times);
                if (!period.output.empty()) view.output = PickByCount(period.output, record.times);
                break;
            }
            int64_t wait = period.startDaySinceCollect - day;
            int64_t added = 0;
            // A start already passed in this cycle moves on by whole cycles. Start 1 on day 5 with
            // a circle of 7 gives wait -4, added (4 + 6) / 7 = 1, and so a wait of 3 days.
            if (circle > 0 && wait < 0) {
                added = (-wait + circle - 1) / circle;
                wait += added * circle;
            }
            if (wait < smallest) {
                smallest = wait;
                view.pendingPromotionPerid = period;
                view.promotionPendingTime = GetNextDayTimeStamp(
                    record.collectTime,
                    static_cast<int32_t>(period.startDaySinceCollect + (cycles + added) * circle));
            }
        }
    }
    // inputDiscountParam counts from 1, so 3 names index 2 of the regular input list, even when
    // view.input came from a promotion. Zero or less means no discount.
    if (view.input && !setting.input.empty() && view.input->inputDiscountParam >= 1)
        view.discount = PickByCount(setting.input, view.input->inputDiscountParam - 1);
    // Must come last: it reads the times, the limit and the input, which the reset and the
    // promotion above may have changed.
    view.pin = IsFormulaPin(view, level);
    return view;
}

void DataManager::GetFormula(int32_t idx, std::function<void(std::optional<Formula>)> callback) {
    // The shared holder outlives this call, so the work can fill it and the success callback can
    // read it later. The failure callback answers nullopt instead.
    auto view = std::make_shared<std::optional<Formula>>();
    Try([this, idx, view] { *view = GetFormula(GetFormulaCollect(idx), idx, data->noads ? 1 : 0, GetTimeStamp()); },
        [view, callback] {
            if (callback) callback(*view);
        },
        [callback] {
            if (callback) callback(std::nullopt);
        });
}

void DataManager::GetFormulas(std::function<void(std::shared_ptr<std::vector<Formula>>)> callback) {
    Try<std::vector<Formula>>([this] { return std::make_shared<std::vector<Formula>>(ListFormulas()); },
                              std::move(callback));
}

std::vector<DataManager::Formula> DataManager::ListFormulas() {
    const int64_t now = GetTimeStamp();
    const int32_t level = data->noads ? 1 : 0;
    std::vector<Formula> list;
    list.reserve(data->collect.formulaCollects.size() + 2);
    // The unlock entries: the highest known, not yet unlocked ability priced in medals, then in genes.
    if (const auto setting = GameSetting::instance()) {
        const auto& map = setting->abilityMap;
        for (const bool medal : {true, false}) {
            const int32_t templateIdx = medal ? 20 : 21;
            // The test runs before the decrement, so five entries are visited as 4, 3, 2, 1: index
            // 0 is left out, and an empty map ends at once.
            for (std::size_t i = map.size(); i-- > 1;) {
                const auto& ability = map[i];
                if (!ability || ability->leagcy || ability->hideInWikiBook || !ability->unlock) continue;
                if ((medal ? ability->medal : ability->gene) <= 0) continue;
                const auto status = ReadAbilityCollect(static_cast<int32_t>(i)).status;
                if (status != CollectData::Ability::Status::New && status != CollectData::Ability::Status::Discover)
                    continue;
                if (!InTable(templateIdx)) break;
                CollectData::Formula fresh;
                Formula view = GetFormula(fresh, templateIdx, 0, now);
                // From here idx is an ability index, not a formula index. Readers must check the
                // two link flags before using it to look up a formula.
                view.idx = static_cast<int32_t>(i);
                (medal ? view.linkToUnlockMedalAbility : view.linkToUnlockGeneAbility) = true;
                list.push_back(std::move(view));
                break;
            }
        }
    }
    // A reset inside GetFormula goes through the map by index. IndexOfKey lets through canonical
    // keys alone, so that lookup hits this very record and inserts nothing during the loop.
    for (auto& [key, record] : data->collect.formulaCollects) {
        const std::optional<int32_t> idx = IndexOfKey(key);
        if (!idx || Formulas()[static_cast<std::size_t>(*idx)].leagcy) continue;
        if (record.status != CollectData::Formula::Status::Collected) continue;
        list.push_back(GetFormula(record, *idx, level, now));
    }
    // The unlock entries were added first and so end up last, the gene one before the medal one;
    // the collected formulas come in reverse map order.
    std::reverse(list.begin(), list.end());
    return list;
}

bool DataManager::IsFormulaPin(const Formula& formula, int32_t level) const {
    // A maxTimes of zero or less means no limit.
    if (formula.maxTimes > 0 && formula.times >= formula.maxTimes) return false;
    return IsInputPin(formula.input.get(), formula.times, level);
}

// The first filled price list decides. No input means the formula is paid by an ad, which pins it
// just at level 1, that is with noads; a purchase never pins.
bool DataManager::IsInputPin(const Param* param, int32_t times, int32_t level) const {
    if (!param) return level > 0;
    if (!param->iap.empty()) return false;
    if (!param->medal.empty()) return IsResPin(param->medal, times, data->medal, level);
    if (!param->gene.empty()) return IsResPin(param->gene, times, data->gene, level);
    if (!param->o.empty()) return IsResPin(param->o, times, data->elements.o, level);
    if (!param->h.empty()) return IsResPin(param->h, times, data->elements.h, level);
    return level > 0;
}

bool DataManager::IsResPin(const std::vector<Resource>& reses, int32_t times, int32_t current, int32_t level) {
    if (reses.empty()) return false;
    const Resource& res = AtLevel(reses, level);
    const int32_t amount = EffectiveAmount(res, times);
    // A zero price pins whatever the balance. Otherwise the balance must cover the amount and the
    // entry must carry inputRequireEnough: 12 against a price of 10 pins with the flag and not
    // without it.
    return amount == 0 || (current >= amount && res.inputRequireEnough);
}

int32_t DataManager::FilterTypesUsedByCollectedFomulas() const {
    int32_t mask = 0;
    for (const auto& [key, record] : data->collect.formulaCollects) {
        const std::optional<int32_t> idx = IndexOfKey(key);
        if (!idx) continue;
        const FormulaSetting& setting = Formulas()[static_cast<std::size_t>(*idx)];
        const auto param = PickByCount(setting.input, record.times);
        // AD stands when there is no input or none of the lists below is filled.
        LabFilterType type = LabFilterType::AD;
        if (param) {
            if (!param->iap.empty()) type = LabFilterType::IAP;
            else if (!param->medal.empty()) type = LabFilterType::Medal;
            else if (!param->gene.empty()) type = LabFilterType::Gene;
            else if (!param->o.empty()) type = LabFilterType::O;
            else if (!param->h.empty()) type = LabFilterType::H;
        }
        mask |= static_cast<int32_t>(type);
    }
    return mask;
}

void DataManager::CalculateFormula(int32_t idx, std::function<void()> callback) {
    TryAsync(Calculating(idx), [this, callback] {
        CompleteDeliveries();
        if (callback) callback();
    });
}

// Steps the inner routine by hand and passes its waits on. An exception goes to the handler and
// this routine then ends normally, so the awaiting code resumes and must check for the failure
// itself.
engine::Routine DataManager::CatchException(engine::Routine routine, std::function<void(std::exception_ptr)> handler) {
    while (true) {
        bool more = false;
        try {
            more = routine.MoveNext();
        } catch (...) {
            if (handler) handler(std::current_exception());
            co_return;
        }
        if (!more) co_return;
        co_await WaitLike(routine.Current());
    }
}

engine::Routine DataManager::Calculating(int32_t idx) {
    // Every decision is taken here, inside the one work: two quick taps run
    // one after the other and the second sees the first's counts.
    if (GetFormulaCollect(idx).status != CollectData::Formula::Status::Collected)
        throw std::runtime_error("UNCOLLECTED FORMULA");
    const int64_t now = GetTimeStamp();
    const int32_t level = data->noads ? 1 : 0;
    // Held by value across the waits: price, level and output stay those decided here, however
    // long an ad or purchase takes. A due reset has already run, so a finished period does not
    // trip the limit below.
    const Formula view = GetFormula(GetFormulaCollect(idx), idx, level, now);
    const auto& restriction = view.setting.restriction;
    if (view.maxTimes > 0 && view.times >= view.maxTimes) throw std::runtime_error(Text("100302"));
    if (restriction.canUseWhenTimeOutAndResetOnUse && now < view.restrictionFinishTime)
        throw std::runtime_error(Text("倒计时未完成"));

    std::exception_ptr failure;
    // The handler refers to a local of this coroutine, which lives on in its frame while the waits
    // run.
    const auto keep = [&failure](std::exception_ptr e) { failure = std::move(e); };
    if (!view.input) {
        co_await CatchException(PlayingAds(view.setting.adType), keep);
    } else if (!view.input->iap.empty()) {
        engine::Log::Info("内购开始");
        co_await CatchException(ProcessPurchase(AtLevel(view.input->iap, level)), keep);
        if (!failure) engine::Log::Info("内购成功");
    } else {
        const Param& input = *view.input;
        // A null pay marks an element price, taken through DecElement instead; the list's address
        // then tells H from O.
        struct Price {
            const std::vector<Resource>* list;
            void (DataManager::*pay)(int32_t);
            int32_t balance;
            const char* shortKey;
        };
        const Price prices[] = {
            {&input.medal, &DataManager::DecMedal, data->medal, "100041"},
            {&input.gene, &DataManager::DecGene, data->gene, "100042"},
            {&input.h, nullptr, data->elements.h, "100303"},
            {&input.o, nullptr, data->elements.o, "100304"},
        };
        // The first filled list is the one price handled, so the order of the array decides. With
        // no list filled, nothing is charged.
        for (const Price& price : prices) {
            if (price.list->empty()) continue;
            const Resource& res = AtLevel(*price.list, level);
            const int32_t amount = EffectiveAmount(res, view.times);
            if (res.inputRequireEnough) {
                if (price.balance < amount) throw std::runtime_error(Text(price.shortKey));
            } else if (price.pay) {
                (this->*price.pay)(amount);
            } else {
                DecElement(price.list == &input.h ? Element::H : Element::O, amount);
            }
            break;
        }
    }
    // Stops before the counts and the output, so a failed ad or purchase neither uses up a turn
    // nor gives anything.
    if (failure) std::rethrow_exception(failure);

    // Read again: nothing may hold a record across the waits above.
    CollectData::Formula& record = GetFormulaCollect(idx);
    record.times = ClampedSum(record.times, 1);
    record.timesTotal = ClampedSum(record.timesTotal, 1);
    // This draw is for the next use; the current one gives view.output, picked before the payment.
    if (view.setting.outputUseRandomSelect) record.selectedOutput = UniformOutput(view.setting);
    if (view.output) DistributeOutput(*view.output, idx, level, true, {});
    const int32_t times = GetFormulaCollect(idx).times;
    // With a limit of 3 and resetOnMaxTimes, the third use brings times back to 0 while timesTotal
    // keeps counting.
    if ((restriction.resetOnMaxTimes && times >= restriction.times) || restriction.canUseWhenTimeOutAndResetOnUse)
        ResetFormula(idx, false);
    if (idx == 8) SendTEventLater("ACCOUNT_" + std::to_string(GetFormulaCollect(idx).times), {});
    // Fired after the payment, the output and a possible reset, so listeners read the final
    // counts.
    onFormulaCalculated.Invoke(idx);
}

} // namespace game
