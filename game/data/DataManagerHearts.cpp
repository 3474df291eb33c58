// Hearts, blessing and release of owned monsters.
#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/io/Localization.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

std::string Text(const char* key) { return engine::Localization::Instance().Get(key); }

// Zero or negative loyalty holds the recovered hearts as a negated count, so -3 gives 3. Once
// loyalty is positive it is a balance that UpgradeMonster spends, and the count reads as 0.
int32_t Recovered(const MonsterData::Monster& m) { return m.loyalty > 0 ? 0 : DataManager::LoyaltyMagnitude(m.loyalty); }

// The rarity's entry of a per-rarity table, clamped; none when it is empty.
template <class T>
const T* ByRarity(const std::vector<T>& table, const MonsterFacts* species) {
    // This must come before the clamp, whose upper bound would be -1 for an empty table.
    if (table.empty()) return nullptr;
    // A missing species counts as rarity 0. A rarity beyond the table takes the last entry, so
    // rarity 5 in a table of four reads index 3.
    const auto rarity = species ? static_cast<int32_t>(species->rarity) : 0;
    return &table[static_cast<std::size_t>(std::clamp(rarity, 0, static_cast<int32_t>(table.size()) - 1))];
}

} // namespace

int32_t DataManager::LoyaltyMagnitude(int32_t loyalty) {
    // Negating INT32_MIN overflows a 32-bit integer, so it is answered with the largest value
    // instead.
    if (loyalty == INT32_MIN) return INT32_MAX;
    return loyalty < 0 ? -loyalty : loyalty;
}

// True while the recovered count is below the species' maximum: with a maximum of 5, loyalty -4
// passes and -5 does not. A Perfect heart has nothing left to recover.
bool DataManager::MonsterCanRecoverHeart(int32_t index) {
    const MonsterData::Monster& m = GetMyMonster(index).monster;
    if (GetMonsterHeartType(m.id, m.intimacy, m.loyalty) == HeartType::Perfect) return false;
    return Recovered(m) < MaxRecoverTimes(m.id);
}

// The step after recovery: BuyMonsterHeart asks this first and falls back to
// MonsterCanRecoverHeart. It needs a known species, a heart that is not yet Perfect and a positive
// price in medals or genes.
bool DataManager::MonsterCanBuyPerfectHeart(int32_t index) {
    const MonsterData::Monster& m = GetMyMonster(index).monster;
    const MonsterFacts* species = MonsterBook::Of(m.id);
    if (!species || GetMonsterHeartType(m.id, m.intimacy, m.loyalty) == HeartType::Perfect) return false;
    const Settings::AbilitySetting* ability = species->ability.get();
    // An ability with a heart setting other than Default rules the purchase out; a species without
    // an ability may still buy.
    if (ability && ability->heart != Settings::AbilitySetting::HeartType::Default) return false;
    const auto setting = GameSetting::instance();
    const auto* quality = setting ? ByRarity(setting->monQuaSetting, species) : nullptr;
    // The recovered hearts must have reached the rarity's count first. With heartMaxTimes 5,
    // loyalty -5 passes and -4 is refused.
    if (!quality || Recovered(m) < quality->heartMaxTimes) return false;
    return species->medalPrice > 0 || species->genePrice > 0;
}

// Runs inside Try and reports refusals by throwing. One call either buys the perfect heart or
// fills up all the missing recoveries at once, then picks the sleeper again if this monster held
// the bed.
void DataManager::BuyMonsterHeart(int32_t index, std::function<void()> callback) {
    Try(
        [this, index] {
            MonsterData::Monster& m = GetMyMonster(index).monster;
            if (m.loyalty > 0) throw std::runtime_error(Text("100285"));
            const MonsterFacts* species = MonsterBook::Of(m.id);
            if (species && MonsterCanBuyPerfectHeart(index)) {
                // The gene price wins when both prices are set. MonsterCanBuyPerfectHeart has made
                // sure that one of them is positive, so the medal branch has a real price. Paying
                // comes before the loyalty changes, so a payment that throws leaves the heart as
                // it was.
                if (species->genePrice > 0) DecGene(species->genePrice);
                else DecMedal(species->medalPrice);
                // Going positive switches the meaning of the field from recovered count to
                // balance. It also makes a second purchase throw above, and 1 is the floor that
                // UpgradeMonster preserves.
                m.loyalty = 1;
                // Counted twice on purpose: under 0 for all species together, and under the
                // species id for this one.
                RecordTaskData("PurchaseHeartCount", 1, RecordMergeType::COUNT, 0, true);
                RecordTaskData("PurchaseHeartCount", 1, RecordMergeType::COUNT, m.id, true);
            } else if (species && MonsterCanRecoverHeart(index)) {
                const int32_t most = MaxRecoverTimes(m.id);
                // Only the missing hearts are charged: with a maximum of 5, loyalty -2 and a cost
                // of 10, the price is 10 * 3 = 30. The product is taken in 64 bits and then
                // clamped to 32.
                DecElement(Element::AI,
                           ClampedSum(0, int64_t{species->recoverLoyaltyCost} * (int64_t{most} - Recovered(m))));
                m.loyalty = -most;
            }
            // The heart may have changed who should sleep. The sleep clock restarts even if the
            // same monster is chosen again, but listeners hear only of a real change.
            if (data->monster.sleep == index) {
                data->monster.sleep = NextSleepMonster();
                data->lastSummarizeSleepTime = GetTimeStamp();
                if (data->monster.sleep != index) {
                    onSleepMonsterChanges.Invoke();
                    OnSleepMonsterChanges();
                }
            }
        },
        std::move(callback));
}

// Spends loyalty on one growth point. The price comes from a curve over the points already on the
// four attributes, so it depends on the total and not on how they are spread.
void DataManager::UpgradeMonster(int32_t index, std::function<void()> callback) {
    Try(
        [this, index] {
            MonsterData::Monster& m = GetMyMonster(index).monster;
            if (m.loyalty <= 0) throw std::runtime_error("未获得忠诚之心");
            const MonsterFacts* species = MonsterBook::Of(m.id);
            const auto first = [](const std::vector<int32_t>& list) { return list.empty() ? 0 : int64_t{list.front()}; };
            // The limit is the sum of the first entries of the four lists, an empty list adding 0.
            // An unknown species has a limit of 0, so a monster with no points yet is refused as
            // well.
            const int64_t most = species ? first(species->mhealth) + first(species->mattack) + first(species->mspeed) +
                                               first(species->mtrade)
                                         : 0;
            // The first operand is widened so that the whole sum is done in 64 bits.
            const int64_t points = int64_t{m.health} + m.attack + m.speed + m.trade;
            if (points >= most) throw std::runtime_error("努力值已达最大");
            const auto setting = GameSetting::instance();
            const auto price = static_cast<int64_t>(
                std::floor(setting ? setting->attSetting.indGrowLoyaltyCurve.Evaluate(static_cast<float>(points)) : 0.0f));
            // One loyalty point must remain, or the heart would fall back to the range that means
            // recovered hearts. At a price of 9, loyalty 10 is enough and leaves 1, while 9 is
            // refused.
            if (int64_t{m.loyalty} - 1 < price) throw std::runtime_error("忠诚点数不足");
            MonsterGenerator::GenerateGrowAttribute(1, m.health, m.attack, m.speed, m.trade);
            // A negative curve value costs nothing; without the max it would add loyalty.
            m.loyalty = ClampedSum(m.loyalty, -std::max<int64_t>(price, 0));
        },
        std::move(callback));
}

// Charges are stored by species id minus one, and the list may be shorter than the species range.
// An id outside it has no charges.
int32_t DataManager::GetMonsterBlessCount(int32_t id) const {
    const auto& charges = data->blesses.monsters;
    if (id <= 0 || id > static_cast<int32_t>(charges.size())) return 0;
    return charges[static_cast<std::size_t>(id - 1)];
}

// Turns intimacy into a total of attribute points by searching down from the curve's last key, so
// the highest fitting whole step wins. If steps 0, 1 and 2 need 0, 10 and 30, intimacy 20 gives 1.
int32_t DataManager::GetMonsterBlessAttributeCount(int32_t intimacy) {
    const Curve& curve = monsterBlessSetting.initialAttUpgradeCurve;
    for (auto t = static_cast<int32_t>(std::floor(curve.LastKeyTime())); t >= 0; --t)
        if (curve.Evaluate(static_cast<float>(t)) <= static_cast<float>(intimacy)) return t;
    return 0;
}

// Spends one charge, raises intimacy, tops up the attributes to the total that intimacy now
// allows, and finally handles a change of heart. Both refusals come before the first change.
void DataManager::BlessMonster(int32_t index, std::function<void(std::shared_ptr<BlessMonRet>)> callback) {
    Try<BlessMonRet>(
        [this, index] {
            auto ret = std::make_shared<BlessMonRet>();
            MonsterData::Monster& m = GetMyMonster(index).monster;
            const MonsterBlessSetting& bless = monsterBlessSetting;
            if (m.intimacy >= bless.maxIntimacy) throw std::runtime_error(Text("100570"));
            if (GetMonsterBlessCount(m.id) <= 0) throw std::runtime_error(Text("100571"));
            // Taken before intimacy moves, as the comparison further down needs the old heart.
            const HeartType before = GetMonsterHeartType(m.id, m.intimacy, m.loyalty);
            // The positive count above also proves that the id lies within the list, which makes
            // this index valid.
            --data->blesses.monsters[static_cast<std::size_t>(m.id - 1)];
            const MonsterFacts* species = MonsterBook::Of(m.id);
            if (const int32_t* gain = ByRarity(bless.blessIntimacy, species)) m.intimacy = ClampedSum(m.intimacy, *gain);
            // Each attribute may reach a quarter of the curve's last step: with a last key at 40,
            // 10 each and 40 together.
            const auto cap = static_cast<int32_t>(std::floor(0.25f * bless.initialAttUpgradeCurve.LastKeyTime()));
            const int32_t target = GetMonsterBlessAttributeCount(m.intimacy);
            int32_t* fields[] = {&m.health, &m.attack, &m.speed, &m.trade};
            // Points already present count towards the target: with a target of 7 and a sum of 5,
            // two are added. A monster already at or above the target gets none.
            for (int64_t count = int64_t{m.health} + m.attack + m.speed + m.trade; count < target; ++count) {
                std::vector<int32_t> candidates;
                for (int32_t f = 0; f < 4; ++f)
                    if (*fields[f] < cap) candidates.push_back(f);
                // With all four attributes at the cap the target cannot be reached, and there
                // would be nothing to draw from.
                if (candidates.empty()) break;
                const int32_t pick =
                    candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
                ++*fields[pick];
                // Callers get positions in the fields array, 0 for health to 3 for trade, one per
                // added point and in the order drawn.
                ret->properties.push_back(pick);
            }
            if (!ret->properties.empty()) onMonsterBlessAttributeUpgrade.Invoke();
            const HeartType after = GetMonsterHeartType(m.id, m.intimacy, m.loyalty);
            if (after == before) return ret;
            ret->heartUpgraded = true;
            // A sleeper that becomes Perfect gives up the bed, and the successor starts with a
            // fresh clock.
            if (before == HeartType::Respect && after == HeartType::Perfect && data->monster.sleep == index) {
                data->monster.sleep = NextSleepMonster();
                data->lastSummarizeSleepTime = GetTimeStamp();
                onSleepMonsterChanges.Invoke();
                OnSleepMonsterChanges();
            }
            // Owned index 0 is a monster: only a negative index is an empty bed.
            if (after == HeartType::Respect && data->monster.sleep < 0) {
                data->monster.sleep = NextSleepMonster();
                data->lastSummarizeSleepTime = GetTimeStamp();
                if (data->monster.sleep >= 0) {
                    onSleepMonsterChanges.Invoke();
                    OnSleepMonsterChanges();
                }
            }
            // The empty record limits this to the first time; later Respect hearts leave it alone.
            if (after == HeartType::Respect && GetRecordData("HasGotSleepMon").empty())
                RecordTaskData("HasGotSleepMon", 1, RecordMergeType::OVERRIDE, 0, true);
            onMonsterHeartTypeUpgrade.Invoke();
            return ret;
        },
        std::move(callback));
}

// Collects what the species' ability gives on release, or else works out a price. Either list may
// be null; entries of a kind whose list is null are skipped. It changes no account data, so it can
// also serve as a preview.
int32_t DataManager::ValueForMonster(const MonsterData::MyMonster& mine, std::vector<Reward>* rewards,
                                     std::vector<Settings::AbilitySetting::Effect::Reward::Type>* types) {
    const MonsterFacts* species = MonsterBook::Of(mine.monster.id);
    const Settings::AbilitySetting* ability = species ? species->ability.get() : nullptr;
    if (ability)
        for (const auto& effect : ability->effects) {
            if (!effect) continue;
            for (const auto& entry : effect->reward) {
                if (!entry) continue;
                if (entry->type == Settings::AbilitySetting::Effect::Reward::Type::Resource) {
                    if (rewards)
                        for (const auto& bundle : entry->rewards)
                            if (bundle) rewards->push_back(*bundle);
                } else if (types) {
                    types->push_back(entry->type);
                }
            }
        }
    // A result of 0 here means that the lists hold the payment. The test looks at the whole lists,
    // so callers should pass them in empty.
    if ((rewards && !rewards->empty()) || (types && !types->empty())) return 0;
    const auto setting = GameSetting::instance();
    const auto* quality = setting ? ByRarity(setting->monQuaSetting, species) : nullptr;
    if (!quality) return 0;
    // A positive loyalty pays the full heart count, whatever the balance. With baseValue 100,
    // releaseValue 20 and heartMaxTimes 5, loyalty -3 gives 160 and loyalty 1 gives 200.
    const int32_t points = mine.monster.loyalty <= 0 ? Recovered(mine.monster) : quality->heartMaxTimes;
    return ClampedSum(quality->baseValue, int64_t{quality->releaseValue} * points);
}

void DataManager::ReleaseMonster(int32_t index, std::function<void(int32_t, int32_t)> callback) {
    Try(
        [this, index] {
            auto& owned = data->monster.monsters;
            // With no monster left there would be nobody to lead a run.
            if (owned.size() <= 1) throw std::runtime_error(Text("100052"));
            // A copy, because the entry is gone after RemoveMyMonster while the id and loyalty are
            // still read for the records.
            const MonsterData::MyMonster mine = GetMyMonster(index);
            const auto perfect = std::count_if(owned.begin(), owned.end(), [](const MonsterData::MyMonster& m) {
                return GetMonsterHeartType(m.monster.id, m.monster.intimacy, m.monster.loyalty) == HeartType::Perfect;
            });
            const MonsterData::Monster& m = mine.monster;
            // The only Perfect monster may not be released; with two of them, either one may go.
            if (perfect == 1 && GetMonsterHeartType(m.id, m.intimacy, m.loyalty) == HeartType::Perfect)
                throw std::runtime_error(Text("100052"));
            std::vector<Reward> rewards;
            std::vector<Settings::AbilitySetting::Effect::Reward::Type> types;
            const int32_t value = ValueForMonster(mine, &rewards, &types);
            if (!rewards.empty()) {
                for (const Reward& reward : rewards) DistributeOutput(reward, 0, 0, false, {});
            } else if (!types.empty()) {
                for (const auto type : types) DistributeReward(type);
            } else {
                IncElement(Element::AI, value);
            }
            const MonsterFacts* species = MonsterBook::Of(m.id);
            if (species && species->type != MonsterFacts::Type::Gift) {
                auto& charges = data->blesses.monsters;
                // Grown just far enough for this id: id 7 with four entries makes seven, the new
                // ones starting at 0.
                if (static_cast<int32_t>(charges.size()) < m.id) charges.resize(static_cast<std::size_t>(m.id), 0);
                const int32_t* per = ByRarity(monsterBlessSetting.blessIntimacy, species);
                // A rarity that gains no intimacy a blessing divides nothing.
                const int32_t extra = per && *per > 0 ? m.intimacy / *per : 0;
                int32_t& charge = charges[static_cast<std::size_t>(m.id - 1)];
                // One charge is given for the release itself, plus one for each full blessing's
                // worth of intimacy: 25 at a gain of 10 gives 2 + 1 = 3.
                const int32_t given = ClampedSum(std::max(extra, 0), 1);
                charge = ClampedSum(charge, given);
                if (presenter_) presenter_->ShowBless(m.id, given, {});
            }
            // Read before the removal, which may shift the selection.
            const bool selected = data->monster.select == index;
            RemoveMyMonster(index);
            // The size is the one after removal. Releasing the selected last of three leaves two,
            // so index 2 is out of range and the selection returns to 0.
            if (selected && index >= static_cast<int32_t>(owned.size())) data->monster.select = 0;
            RecordTaskData("ReleaseMonsterCount", 1, RecordMergeType::COUNT, 0, true);
            RecordTaskData("ReleaseMonsterCount", 1, RecordMergeType::COUNT, m.id, true);
            SendTEventLater("ON_RELEASE_MON_ID",
                            {{std::to_string(m.id), std::to_string(m.loyalty > 0 ? m.loyalty : Recovered(m))}});
        },
        [callback] {
            if (callback) callback(0, 0);
        });
}

} // namespace game
