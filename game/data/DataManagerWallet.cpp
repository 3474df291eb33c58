// The wallet: medals, genes and the three elements, the reward payout and
// the resources' display lookups. Changes run inside queued works.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <tuple>

#include "engine/io/Localization.h"
#include "engine/io/TrustedClock.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

using ElementEntry = GameSettingShopTypes::ElementSetting::Element;

std::string Text(const char* key) { return engine::Localization::Instance().Get(key); }

// Points into the user data so that callers can change the amount in place; a value outside the
// three elements gives null.
int32_t* FieldOf(UserData& data, DataManager::Element element) {
    switch (element) {
    case DataManager::Element::H: return &data.elements.h;
    case DataManager::Element::O: return &data.elements.o;
    case DataManager::Element::AI: return &data.elements.ai;
    }
    return nullptr;
}

// The entry of a per-level array at the level, clamped to the array.
template <class T>
const T& AtLevel(const std::vector<T>& list, int32_t level) {
    // The list must not be empty: last would be -1 and the clamp's bounds would be reversed, so
    // callers test for that first. With 3 entries, level 5 reads index 2 and level -1 reads index
    // 0.
    const auto last = static_cast<int32_t>(list.size()) - 1;
    return list[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

const std::vector<ElementEntry>* Elements() {
    const auto setting = GameSetting::instance();
    return setting ? &setting->elementSetting.elements : nullptr;
}

} // namespace

// Zero or less changes nothing and tells no listener, so a gain can never take medals away.
// IncGene and IncElement keep the same rule.
void DataManager::IncMedal(int32_t count) {
    if (count <= 0) return;
    data->medal = ClampedSum(data->medal, count);
    onMedalChanges.Invoke();
}

void DataManager::IncGene(int32_t count) {
    if (count <= 0) return;
    data->gene = ClampedSum(data->gene, count);
    onGeneChanges.Invoke();
}

// DecVal throws when the balance is too small, so listeners hear nothing of a failed payment. The
// text given here becomes the exception's message, which ShowFailure puts in the box when the work
// names no failure callback.
void DataManager::DecMedal(int32_t count) {
    DecVal(data->medal, count, Text("100041"));
    onMedalChanges.Invoke();
}

void DataManager::DecGene(int32_t count) {
    DecVal(data->gene, count, Text("100042"));
    onGeneChanges.Invoke();
}

void DataManager::IncElement(Element element, int32_t count) {
    if (count <= 0) return;
    if (int32_t* field = FieldOf(*data, element)) *field = ClampedSum(*field, count);
    onElementChanges.Invoke(element);
}

void DataManager::DecElement(Element element, int32_t count) {
    // Indexed by the numeric value of Element, so the order of these texts must follow the
    // enumerators.
    static constexpr std::array<const char*, 3> kShort{"100303", "100304", "100307"};
    // The null test also guards the index into kShort, as only the three known elements pass it.
    if (int32_t* field = FieldOf(*data, element))
        DecVal(*field, count, Text(kShort[static_cast<std::size_t>(element)]));
    onElementChanges.Invoke(element);
}

void DataManager::DecVal(int32_t& value, int32_t count, const std::string& msg) {
    // A negative price would otherwise pay the player.
    if (count <= 0) return;
    // Tested before the subtraction, so a refused payment leaves the balance as it was. Paying the
    // exact balance is allowed: 5 minus 5 leaves 0.
    if (value < count) throw std::runtime_error(msg);
    value -= count;
}

// Matches one exact type; a combination of bits, or a type that has no balance, counts as 0.
int32_t DataManager::ResourceCountOfType(LabFilterType type) const {
    switch (type) {
    case LabFilterType::Medal: return data->medal;
    case LabFilterType::Gene: return data->gene;
    case LabFilterType::AI: return data->elements.ai;
    case LabFilterType::H: return data->elements.h;
    case LabFilterType::O: return data->elements.o;
    default: return 0;
    }
}

// Needs an exact type, unlike ElementOfType, which accepts a shared bit. For 24, the bits of AI
// (8) and H (16) together, an entry for AI alone is not found here but is found there.
const ElementEntry* DataManager::ResourceSettingOfType(LabFilterType type) {
    const auto* elements = Elements();
    if (!elements) return nullptr;
    for (const ElementEntry& e : *elements)
        if (e.type == type) return &e;
    return nullptr;
}

// Returns a copy of the first entry that shares a bit with type, so the order in the settings
// decides between several. If none does, or there are no settings, the copy is an empty entry of
// type 0.
ElementEntry DataManager::ElementOfType(LabFilterType type) {
    if (const auto* elements = Elements())
        for (const ElementEntry& e : *elements)
            if ((static_cast<int32_t>(e.type) & static_cast<int32_t>(type)) > 0) return e;
    ElementEntry none;
    none.type = static_cast<LabFilterType>(0);
    return none;
}

// Picks the one price to display. A store purchase comes first and carries count 0; then the first
// list with entries wins, in the order medal, gene, O, H. A null param, or one with none of these,
// is shown as an ad with count 0.
DataManager::ElementInfo DataManager::ElementInfoOfParam(
    const GameSettingShopTypes::PurchaseSetting::Formula::Param* param, int32_t viplvl) {
    LabFilterType type = LabFilterType::AD;
    int32_t count = 0;
    if (param && !param->iap.empty()) {
        type = LabFilterType::IAP;
    } else if (param) {
        const std::pair<const std::vector<Reward::Resource>*, LabFilterType> order[] = {
            {&param->medal, LabFilterType::Medal},
            {&param->gene, LabFilterType::Gene},
            {&param->o, LabFilterType::O},
            {&param->h, LabFilterType::H},
        };
        for (const auto& [list, kind] : order) {
            if (list->empty()) continue;
            type = kind;
            count = AtLevel(*list, viplvl).count;
            break;
        }
    }
    return ElementInfo{ElementOfType(type), count};
}

// The count alone does not decide: a store purchase has count 0 in ElementInfoOfParam and is still
// not free, and an ad is free only once noads is set.
bool DataManager::IsElementFree(const ElementInfo& info) const {
    switch (info.config.type) {
    case LabFilterType::IAP: return false;
    case LabFilterType::AD: return data->noads;
    default: return info.count == 0;
    }
}

// Shows only the first resource present, in the order of this table, and its first entry whatever
// the player's level. element may be null; otherwise it is overwritten when a resource is found,
// with null if the settings lack its entry, and left untouched when the reward has none.
int32_t DataManager::RewardCountAndResourceSettingOfReward(const Reward& reward, const ElementEntry** element) {
    const std::pair<const std::vector<Reward::Resource>*, LabFilterType> order[] = {
        {&reward.medal, LabFilterType::Medal}, {&reward.gene, LabFilterType::Gene}, {&reward.h, LabFilterType::H},
        {&reward.o, LabFilterType::O},         {&reward.ai, LabFilterType::AI},
    };
    for (const auto& [list, kind] : order) {
        if (list->empty()) continue;
        const ElementEntry* found = ResourceSettingOfType(kind);
        if (element) *element = found;
        // Without a display entry nothing can be drawn, so nothing is counted.
        return found ? list->front().count : 0;
    }
    return 0;
}

// Answers for the first reward that holds one of the five resources; later ones are not added, and
// a reward of only monsters, formulas or eggs is passed over.
int32_t DataManager::RewardCountAndResourceSettingOfType(const std::vector<Reward>& rewards,
                                                         const ElementEntry** element) {
    for (const Reward& reward : rewards)
        if (!reward.medal.empty() || !reward.gene.empty() || !reward.h.empty() || !reward.o.empty() ||
            !reward.ai.empty())
            return RewardCountAndResourceSettingOfReward(reward, element);
    return 0;
}

// Pays every part the reward holds, each at the entry for viplvl, where the display lookups above
// pick just one. Cards appear for medals, genes and elements only. A part that throws leaves the
// earlier ones paid in memory, so this relies on the surrounding work to roll back.
void DataManager::DistributeOutput(const Reward& reward, int32_t idx, int32_t viplvl, bool notify,
                                   const std::string& reason) {
    // A card only for something paid: an amount of zero or less shows none.
    const bool cards = notify && presenter_;
    if (!reward.iap.empty() && AtLevel(reward.iap, viplvl).identifier == "item_noads") {
        data->noads = true;
        data->collect.formulaCollects[std::to_string(1)].times = 1;
    }
    if (!reward.medal.empty()) {
        const int32_t count = AtLevel(reward.medal, viplvl).count;
        IncMedal(count);
        if (cards && count > 0) presenter_->ShowMedal(count, reason);
    }
    if (!reward.gene.empty()) {
        const int32_t count = AtLevel(reward.gene, viplvl).count;
        IncGene(count);
        if (cards && count > 0) presenter_->ShowGene(count, reason);
    }
    if (!reward.mon.empty()) {
        const Reward::Mon& entry = AtLevel(reward.mon, viplvl);
        // Each monster is generated separately; a count of zero or less adds none.
        for (int32_t i = 0; i < entry.count; ++i) {
            MonsterData::PendingMonster pending;
            pending.monster = GenNewMonster(entry.id, entry.variation, entry.loyalty);
            InsertPendingMonster(pending);
        }
    }
    if (!reward.fml.empty()) CollectFormula(AtLevel(reward.fml, viplvl).idx, CollectData::Formula::Status::Collected);
    if (!reward.egg.empty()) {
        const Reward::Egg& egg = AtLevel(reward.egg, viplvl);
        // The formula's index is passed on only if the egg asks for that reset; otherwise -1
        // stands for no formula.
        NewLottery(egg.idx, egg.resetFormulaOnStageMax ? idx : -1);
    }
    // Each element is listed with both of its names: the wallet takes Element, the card takes the
    // LabFilterType bit.
    const std::tuple<const std::vector<Reward::Resource>*, Element, LabFilterType> elements[] = {
        {&reward.h, Element::H, LabFilterType::H},
        {&reward.o, Element::O, LabFilterType::O},
        {&reward.ai, Element::AI, LabFilterType::AI},
    };
    for (const auto& [list, element, type] : elements) {
        if (list->empty()) continue;
        const int32_t count = AtLevel(*list, viplvl).count;
        IncElement(element, count);
        if (cards && count > 0) presenter_->ShowElement(static_cast<int32_t>(type), count, reason);
    }
}

// Works out today's count without resetting the stored one. A negative time keeps the stored
// count, and from the exact moment the next day starts the answer is 0.
int32_t DataManager::CurrentMedalTimes() const {
    const int64_t last = data->lastGetMedalEggTime;
    if (last < 0 || engine::TrustedClock::Now() < GetNextDayTimeStamp(last)) return data->medalEggTimes;
    return 0;  // a game day began since the last medal egg
}

} // namespace game
