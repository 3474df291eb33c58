/*
 * Builds the carousel's list by giving each entry a sort key and ordering the keys. GetData
 * settles the mode and colours, keys the random cell and the monsters that pass the filter, sorts,
 * and copies the entries out. KeyOf turns the ranking, the mode's rules and the birthday into
 * numbers, while CompareKeys holds the order itself, so Compare and GetData agree. Unusable modes
 * and colours fall back to a default.
 */
#include "game/ui/menus/MonsterCarouselContents.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"

namespace game {
namespace {

using HeartType = MonsterTypes::StartTypes::HeartType;

// Every rule of the order as one key, compared lexicographically with the
// larger first, so the order is a strict weak one whatever the data.
struct SortKey {
    bool random = false;  // the random cell: before everything
    int64_t ranking = 0;
    int64_t first = 0;   // the mode's first rule
    int64_t second = 0;  // and its second
    int64_t third = 0;
    int64_t birthday = 0;

    // The sequence here is the priority of the rules: a field counts only when those before it are
    // equal. The tuple holds references, so it must not outlive the key.
    auto Tied() const { return std::tie(ranking, first, second, third, birthday); }
};

SortKey KeyOf(const MonsterData::MyMonster& entry, int32_t mode, const MonIconHorScrollView::RankingFunc& ranking) {
    SortKey key;
    const MonsterData::Monster& m = entry.monster;
    if (m.id == 0) {
        // Returning here means that a ranking function is not asked about the random cell.
        key.random = true;
        return key;
    }
    if (ranking) key.ranking = ranking({nullptr, entry});
    // Heart type leads, then loyalty above 0, then its size: a loyalty of -3 gives second 0 and
    // third 3, ahead of -1. A Perfect heart counts as loyalty 1 whatever is stored. Mode 1 adds no
    // rule, which leaves ranking and birthday to decide.
    if (mode == 2) {
        const HeartType heart = DataManager::GetMonsterHeartType(MonIcon::SpeciesOf(m.id), m.intimacy, m.loyalty);
        const int64_t effective = heart < HeartType::Perfect ? m.loyalty : 1;
        key.first = static_cast<int64_t>(heart);
        key.second = effective > 0 ? 1 : 0;
        key.third = effective < 0 ? -effective : effective;  // wide enough for the lowest int
    } else if (mode == 0) {
        key.first = m.loyalty > 0 ? 1 : 0;
        const MonsterFacts* species = MonsterBook::Of(MonIcon::SpeciesOf(m.id));
        // The lower kind first; a species outside the map after every kind.
        key.second = species ? -static_cast<int64_t>(species->type) : INT64_MIN;
    }
    key.birthday = entry.birthday;
    return key;
}

int32_t CompareKeys(const SortKey& x, const SortKey& y) {
    // The flag is compared by itself because the random key's other fields are 0 and would lose to
    // any positive ranking.
    if (x.random != y.random) return x.random ? -1 : 1;
    if (x.random) return 0;
    if (x.Tied() == y.Tied()) return 0;
    return x.Tied() > y.Tied() ? -1 : 1;
}

// 0 means no filter on that colour. The two are matched by position: a filter of 1 and 2 rejects a
// monster of 2 and 1.
bool Passes(const MonsterData::Monster& m, int32_t colourA, int32_t colourB) {
    if (colourA != 0 && m.colorA != colourA) return false;
    if (colourB != 0 && m.colorB != colourB) return false;
    return true;
}

int32_t UsableColour(int32_t colour, int32_t colourCount, const char* which) {
    if (colour >= 0 && colour < colourCount) return colour;
    engine::Log::Warning(std::string("monster list: colour filter ") + which + " " + std::to_string(colour) +
                         " is outside the " + std::to_string(colourCount) + " colours; no filter on it");
    return 0;
}

} // namespace

int32_t MonsterCarouselContents::Mode(int32_t overrideFilterType, const ConfigData& config) {
    // An override past the last mode does not return to the player's choice: 5 gives 1, while -1
    // with a saved 2 gives 2.
    const int32_t mode = overrideFilterType >= 0 ? overrideFilterType : config.filterType;
    return mode >= 0 && mode < kModes ? mode : 1;
}

MonIcon::TypeIcon MonsterCarouselContents::IconOf(int32_t mode) {
    return mode == 0 ? MonIcon::TypeIcon::Type : mode == 2 ? MonIcon::TypeIcon::Heart : MonIcon::TypeIcon::None;
}

int32_t MonsterCarouselContents::NextFilterColor(int32_t current, int32_t colourCount) {
    if (current < 0 || current >= colourCount) return 0;
    const int32_t next = current + 1;
    return next >= colourCount ? 0 : next;
}

std::vector<MonsterData::MyMonster> MonsterCarouselContents::GetData(const UserData& user, int32_t overrideFilterType,
                                                                     const MonIconHorScrollView::RankingFunc& ranking,
                                                                     int32_t colourCount) {
    const int32_t mode = Mode(overrideFilterType, user.config);
    const int32_t colourA = UsableColour(user.config.filterColorA, colourCount, "A");
    const int32_t colourB = UsableColour(user.config.filterColorB, colourCount, "B");
    const auto& owned = user.monster.monsters;
    if (owned.empty()) engine::Log::Info("monster list: the account owns no monster");
    std::vector<std::pair<SortKey, const MonsterData::MyMonster*>> keyed;
    keyed.reserve(owned.size() + 1);
    // The keyed list points at this local and into the user's monsters, so both must stay in place
    // until the copies are made below. The random cell is added without the colour filter.
    const MonsterData::MyMonster random;
    keyed.emplace_back(KeyOf(random, mode, ranking), &random);
    // Each key is built once, so the ranking and the species lookup do not run again for every
    // comparison of the sort.
    for (const MonsterData::MyMonster& mine : owned)
        if (Passes(mine.monster, colourA, colourB)) keyed.emplace_back(KeyOf(mine, mode, ranking), &mine);
    std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return CompareKeys(x.first, y.first) < 0; });
    std::vector<MonsterData::MyMonster> entries;
    entries.reserve(keyed.size());
    for (const auto& [key, entry] : keyed) entries.push_back(*entry);
    return entries;
}

int32_t MonsterCarouselContents::Compare(const MonsterData::MyMonster& x, const MonsterData::MyMonster& y, int32_t mode,
                                         const MonIconHorScrollView::RankingFunc& ranking) {
    return CompareKeys(KeyOf(x, mode, ranking), KeyOf(y, mode, ranking));
}

} // namespace game
