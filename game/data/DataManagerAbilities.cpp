// The ability collection: statuses met in runs, read in the book and
// unlocked for payment, and the locks that keep abilities out of the runs.
#include <algorithm>
#include <stdexcept>

#include "engine/core/Random.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

using Status = CollectData::Ability::Status;

// The ability at idx in the map, or none.
std::shared_ptr<Settings::AbilitySetting> AbilityAt(int32_t idx) {
    const auto setting = GameSetting::instance();
    return setting ? setting->GetAbility(idx) : nullptr;
}

// Guards the key before GetAbilityCollect can create an entry for it. With 40 entries in
// abilityMap, 39 passes and 40 fails; missing settings count as an empty map.
bool InMap(int32_t idx) {
    const auto setting = GameSetting::instance();
    return setting && idx >= 0 && idx < static_cast<int32_t>(setting->abilityMap.size());
}

bool Holds(const std::vector<int32_t>& list, int32_t idx) { return std::find(list.begin(), list.end(), idx) != list.end(); }

} // namespace

// Raises the stored status and tells the listeners; false means nothing was raised. Statuses
// compare by their enum numbers, so a repeat or a step down is refused, and reordering the enum
// would change what counts as progress.
bool DataManager::CollectAbility(int32_t idx, Status status) {
    // Checked before the entry exists: a key past the map would stay in the save.
    if (!InMap(idx)) return false;
    // A reference into the save, so the assignment below changes the stored entry itself.
    CollectData::Ability& ability = GetAbilityCollect(idx);
    if (static_cast<int32_t>(status) <= static_cast<int32_t>(ability.status)) return false;
    ability.status = status;
    onAbilityCollected.Invoke();
    return true;
}

CollectData::Ability& DataManager::GetAbilityCollect(int32_t idx) { return data->collect.abCollects[std::to_string(idx)]; }

// Returns a copy and tests for the key first, because operator[] would add an entry and a mere
// question would grow the save. An ability without an entry reads as a default one.
CollectData::Ability DataManager::ReadAbilityCollect(int32_t idx) const {
    const std::string key = std::to_string(idx);
    return data->collect.abCollects.contains(key) ? data->collect.abCollects[key] : CollectData::Ability{};
}

Status DataManager::GetAbilityCollectStatus(int32_t idx) const { return ReadAbilityCollect(idx).status; }

// True when this meeting raised the status to New; an ability already at New gives false.
bool DataManager::BattleDiscoverAbility(int32_t idx) { return idx >= 0 && CollectAbility(idx, Status::New); }

void DataManager::ReadAbility(int32_t idx, std::function<void()> callback) {
    Try(
        [this, idx] {
            // CollectAbility only returns false for an index outside the map, and its result is
            // not looked at below, so the index is refused here with a throw.
            if (!InMap(idx)) throw std::runtime_error("AB NOT IN SETTING");
            if (GetAbilityCollectStatus(idx) != Status::New) throw std::runtime_error("NOT STATUS NEW");
            CollectAbility(idx, Status::Discover);
        },
        std::move(callback));
}

void DataManager::UnlockAbility(int32_t idx, std::function<void()> callback) {
    Try(
        [this, idx] {
            const auto ability = AbilityAt(idx);
            if (!ability) throw std::runtime_error("AB NOT IN SETTING");
            // Any status but Unknown will do, so an ability at New can be unlocked without being
            // read first.
            if (GetAbilityCollectStatus(idx) == Status::Unknown) throw std::runtime_error("STATUS UNKNOWN");
            if (!ability->unlock) throw std::runtime_error("AB CANNOT UNLOCK");
            if (ability->medal > 0) DecMedal(ability->medal);
            if (ability->gene > 0) DecGene(ability->gene);
            CollectAbility(idx, Status::Unlocked);
            SendTEventLater("ON_COLLECT_ABS_ID", {{"id", std::to_string(idx)}});
            // Counted after CollectAbility, so the number sent already includes this ability.
            SendTEventLater("ON_COLLECT_ABS_COUNT", {{"count", std::to_string(GetCollectedAbsCount())}});
        },
        std::move(callback));
}

// The list holds indexes as decimal strings, the form LockAbility pushes, so the index is
// converted before comparing.
bool DataManager::IsAbilityLocked(int32_t idx) const {
    const auto& locked = data->lockedAbilities;
    return std::find(locked.begin(), locked.end(), std::to_string(idx)) != locked.end();
}

void DataManager::LockAbility(int32_t idx, std::function<void()> callback) {
    Try(
        [this, idx] {
            if (GetAbilityCollectStatus(idx) != Status::Unlocked) throw std::runtime_error("该能力还未解锁");
            if (IsAbilityLocked(idx)) throw std::runtime_error("该能力已经锁定");
            // The battle level is the number of lock slots: at level 2 a third lock is refused,
            // and at level 0 no ability can be locked.
            if (static_cast<int32_t>(data->lockedAbilities.size()) >= SimulateBattleLevel())
                throw std::runtime_error("能力锁定槽已经用完，请解锁后再试");
            data->lockedAbilities.push_back(std::to_string(idx));
            onLockedAbilityChanges.Invoke();
        },
        std::move(callback));
}

void DataManager::ReleaseLockedAbility(int32_t idx, std::function<void()> callback) {
    Try(
        [this, idx] {
            auto& locked = data->lockedAbilities;
            const auto found = std::find(locked.begin(), locked.end(), std::to_string(idx));
            // LockAbility admits no duplicates, so erasing the one match frees the slot. Neither
            // status nor battle level is asked here, so a lock can still be released when the
            // level would not allow a new one.
            if (found == locked.end()) throw std::runtime_error("能力未锁定");
            locked.erase(found);
            onLockedAbilityChanges.Invoke();
        },
        std::move(callback));
}

// True when an owned monster's species has the ability as its own, or lists it in absProb or
// absMust. The collection status plays no part; monsters without a known species or ability are
// passed over.
bool DataManager::CanDiscoverAbility(int32_t idx) const {
    const auto setting = GameSetting::instance();
    if (!setting) return false;
    const auto wanted = setting->GetAbility(idx);
    for (const MonsterData::MyMonster& mine : data->monster.monsters) {
        const MonsterFacts* species = MonsterBook::Of(mine.monster.id);
        const Settings::AbilitySetting* own = species ? species->ability.get() : nullptr;
        if (!own) continue;
        if ((wanted && own == wanted.get()) || Holds(own->absProb, idx) || Holds(own->absMust, idx)) return true;
    }
    return false;
}

// Lists the Unknown abilities reachable through this setting: its own and those in absMust flagged
// true, those just in absProb flagged false. With absMust {3, 5} and absProb {5, 8}, all Unknown,
// the lists add 3 and 5 as true and 8 as false; 5 is not repeated.
std::vector<DataManager::UndiscoveredAbilitiesCanDiscoverInfo::Ability>
DataManager::SearchUndiscoveredAbilitiesCanDiscover(const Settings::AbilitySetting* setting) const {
    std::vector<UndiscoveredAbilitiesCanDiscoverInfo::Ability> found;
    if (!setting) return found;
    const auto settings = GameSetting::instance();
    const int32_t own = settings ? settings->GetAbilityIndex(setting) : -1;
    if (own >= 0 && GetAbilityCollectStatus(own) == Status::Unknown) found.push_back({own, true});
    for (const int32_t idx : setting->absMust)
        if (GetAbilityCollectStatus(idx) == Status::Unknown) found.push_back({idx, true});
    for (const int32_t idx : setting->absProb)
        if (GetAbilityCollectStatus(idx) == Status::Unknown && !Holds(setting->absMust, idx))
            found.push_back({idx, false});
    return found;
}

// Counts abilities met or read but not yet unlocked, as long as the settings let them be unlocked.
// Entries whose ability is gone from the settings are left out.
int32_t DataManager::GetToCollectAbsCount() const {
    int32_t count = 0;
    for (const auto& [key, entry] : data->collect.abCollects) {
        if (entry.status != Status::New && entry.status != Status::Discover) continue;
        int32_t idx = -1;
        try {
            std::size_t used = 0;
            idx = std::stoi(key, &used);
            // stoi stops at the first non-digit, so "12x" would pass as 12; the used length (2 of
            // 3) exposes it and the key is looked up as -1 instead.
            if (used != key.size()) idx = -1;
        } catch (const std::exception&) {
            idx = -1;
        }
        const auto ability = AbilityAt(idx);
        if (ability && ability->unlock) ++count;
    }
    return count;
}

// Counts Unlocked entries without consulting the settings, unlike GetToCollectAbsCount. Both the
// unlock event and the growth curve take their number from here.
int32_t DataManager::GetCollectedAbsCount() const {
    int32_t count = 0;
    for (const auto& [key, entry] : data->collect.abCollects)
        if (entry.status == Status::Unlocked) ++count;
    return count;
}

float DataManager::GetPlayerGrowAbsCount() const {
    const auto setting = GameSetting::instance();
    if (!setting) return 0.0f;
    return setting->levelSetting.growAbsCountCurve.Evaluate(static_cast<float>(GetCollectedAbsCount()));
}

void DataManager::DistributeReward(Settings::AbilitySetting::Effect::Reward::Type type) {
    if (type != Settings::AbilitySetting::Effect::Reward::Type::DiscoverRandomUndiscoveredAbility) return;
    const auto setting = GameSetting::instance();
    if (!setting) return;
    std::vector<int32_t> candidates;
    // Starts at 1, so index 0 is never drawn. Candidates must be unlockable, shown in the book and
    // still Unknown, which means CollectAbility has something to raise.
    for (int32_t i = 1; i < static_cast<int32_t>(setting->abilityMap.size()); ++i) {
        const auto ability = setting->GetAbility(i);
        if (ability && !ability->leagcy && !ability->hideInWikiBook && ability->unlock &&
            GetAbilityCollectStatus(i) == Status::Unknown)
            candidates.push_back(i);
    }
    if (candidates.empty()) return;
    CollectAbility(candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int32_t>(candidates.size())))],
                   Status::New);
}

// The number of the highest level whose required score the best score meets, or 0 for none. With
// requirements 0, 10 and 20, a best score of 12 gives 2. A negative requirement marks a level that
// cannot be reached this way.
int32_t DataManager::SimulateBattleLevel() const {
    const auto setting = GameSetting::instance();
    if (!setting || !setting->simulateBattleSetting) return 0;
    const auto& levels = setting->simulateBattleSetting->levels;
    // Scanned from the top so the first match is the highest; an empty slot in the list is skipped
    // but still counts in the numbering.
    for (int32_t i = static_cast<int32_t>(levels.size()) - 1; i >= 0; --i) {
        const auto& level = levels[static_cast<std::size_t>(i)];
        if (level && level->requireScore >= 0 && data->simulate.bestScore >= level->requireScore) return i + 1;
    }
    return 0;
}

} // namespace game
