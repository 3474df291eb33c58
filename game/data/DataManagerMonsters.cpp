// The owned monsters: the list, the run's lead and the simulated-battle team.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "engine/core/Random.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/data/RecordPositions.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

// An owned index after the monster at removed left the list: later ones move
// down, none stays none, and one that named the removed monster gets gone.
int32_t AfterRemoval(int32_t index, int32_t removed, int32_t gone) {
    if (index < 0 || index < removed) return index;
    // With removed at 2, index 1 stays 1, index 3 becomes 2 and index 2 becomes gone.
    return index == removed ? gone : index - 1;
}

// The count itself is still a valid colour: with 12 colours set, 12 passes and 13 throws. Without
// settings the count is 0, so a positive colour throws.
void CheckColour(int32_t colour) {
    const auto setting = GameSetting::instance();
    const auto count = setting ? static_cast<int32_t>(setting->monColors.size()) : 0;
    if (colour > count) throw std::runtime_error("invalid colour");
}

} // namespace

// Builds a monster and counts it in genTimes, but does not store it. The caller hands it to
// InsertMyMonster or puts it in the pending list.
MonsterData::Monster DataManager::GenNewMonster(int32_t id, int32_t variation, int32_t loyalty) {
    MonsterData::Monster monster;
    monster.id = id;
    const MonsterFacts* species = MonsterBook::Of(id);
    const Settings::AbilitySetting* ability = species ? species->ability.get() : nullptr;
    using Heart = Settings::AbilitySetting::HeartType;
    // The ability's heart type outranks the loyalty passed in: Glass starts at -1 and Broken at 0.
    // An unknown species or one without an ability keeps the caller's value.
    monster.loyalty = ability && ability->heart == Heart::Glass    ? -1
                      : ability && ability->heart == Heart::Broken ? 0
                                                                   : loyalty;
    monster.variation = variation;
    MonsterGenerator::GenerateGrowAttribute(monster.chealth, monster.cattack, monster.cspeed, monster.ctrade);
    data->monster.genTimes = ClampedSum(data->monster.genTimes, 1);
    return monster;
}

// Draws a position from the pool and turns it into a species id by adding one, so position 4 gives
// species 5. A negative draw result is raised to position 0, which gives species 1.
MonsterData::Monster DataManager::GenNewMonster(const std::vector<int32_t>& pool, int32_t loyalty, bool variant) {
    const int index = std::max(MonsterGenerator::RandomSelect(LotterySelectType::Uniformity, pool), 0);
    const MonsterFacts* species = MonsterBook::Of(index + 1);
    // Variation 0 is the base look. It stays when no variant was asked for, when the species is
    // unknown or a Gift, when settings are missing, or when the roll out of 1000 does not fall
    // below the set probability.
    int32_t variation = 0;
    const auto setting = GameSetting::instance();
    // A species without variations has no variant look to roll.
    if (variant && species && species->type != MonsterFacts::Type::Gift && species->variationCount > 0 && setting &&
        engine::Random::Range(0, 1000) < setting->eggSetting.variationProbability)
        variation = engine::Random::Range(1, species->variationCount + 1);
    return GenNewMonster(index + 1, variation, loyalty);
}

// Stores the monster, then updates collection and task records from it. The returned pointer
// points into the vector, so a later insertion or removal can leave it dangling.
MonsterData::MyMonster* DataManager::InsertMyMonster(const MonsterData::Monster& monster, bool notify) {
    if (monster.id <= 0) return nullptr;
    const MonsterFacts* species = MonsterBook::Of(monster.id);
    MonsterData::MyMonster mine;
    mine.monster = monster;
    // A colour of zero or less counts as not chosen and takes the species' default. An unknown
    // species leaves it as it came.
    if (species && mine.monster.colorA <= 0) mine.monster.colorA = species->defaultColorA;
    if (species && mine.monster.colorB <= 0) mine.monster.colorB = species->defaultColorB;
    mine.birthday = GetTimeStamp();
    data->monster.monsters.push_back(mine);
    // This refers to the local copy, not to the list element, so it stays valid even if a call
    // below makes the list reallocate.
    const MonsterData::Monster& m = mine.monster;
    const HeartType heart = GetMonsterHeartType(m.id, m.intimacy, m.loyalty);
    // The total is the species' base points plus the monster's own points, summed in 64 bits
    // before ClampedSum brings it back to 32. An unknown species adds a base of 0.
    const int64_t base = species ? int64_t{species->health} + species->attack + species->speed + species->trade : 0;
    const int32_t attributes = ClampedSum(base, int64_t{m.health} + m.attack + m.speed + m.trade);
    // GetMaxAttCount reads the AttributeCount record, so this comparison must come before that
    // record is raised below. Afterwards a new best would only equal itself and the grow time
    // would not be set.
    if (attributes > GetMaxAttCount()) data->lastMonsterGrowTime = GetTimeStamp();
    DiscoverMonster(m.id, notify);
    if (const auto setting = GameSetting::instance(); setting && species && species->ability.get()) {
        const int32_t idx = setting->GetAbilityIndex(species->ability.get());
        if (idx >= 0) CollectAbility(idx, CollectData::Ability::Status::New);
    }
    RecordTaskData("AttributeCount", attributes, RecordMergeType::MAX, 0, notify);
    // Adds one under each total from 8 up to this monster's own, so the count under p tells how
    // many monsters reached at least p. A total of 10 adds to 8, 9 and 10; a total of 7 adds
    // nothing.
    for (int32_t p = 8; p <= std::min(attributes, RecordPositions::kHighestAttributeTotal); ++p)
        RecordTaskData("MonsterCountOfAttributeCount", 1, RecordMergeType::COUNT, p, notify);
    // Counted twice on purpose: parameter 0 holds the sum over the species, and the species id
    // holds its own count.
    if (m.loyalty > 0) {
        RecordTaskData("PurchaseHeartCount", 1, RecordMergeType::COUNT, 0, notify);
        RecordTaskData("PurchaseHeartCount", 1, RecordMergeType::COUNT, m.id, notify);
    }
    // The empty check makes this a one-time record, written for the first monster whose heart type
    // is Respect.
    if (heart == HeartType::Respect && GetRecordData("HasGotSleepMon").empty())
        RecordTaskData("HasGotSleepMon", 1, RecordMergeType::OVERRIDE, 0, true);
    onMonsterChanges.Invoke();
    return &data->monster.monsters.back();
}

bool DataManager::HasKindOfMonster(int32_t id) const {
    return std::any_of(data->monster.monsters.begin(), data->monster.monsters.end(),
                       [id](const MonsterData::MyMonster& m) { return m.monster.id == id; });
}

// A pending monster is not yet owned: HasKindOfMonster and the list indexes do not see it until
// GetPendingMonsters moves it over.
void DataManager::InsertPendingMonster(const MonsterData::PendingMonster& pending) {
    data->monster.pendingMonsters.push_back(pending);
    onPendingMonsterChanges.Invoke();
}

int32_t DataManager::GetPendingMonsterCount() const { return static_cast<int32_t>(data->monster.pendingMonsters.size()); }

// Moves the waiting monsters into the owned list and collects them for the callback. It works from
// the back, so pending A, B, C are inserted as C, B, A. With nothing waiting the result is an
// empty list.
void DataManager::GetPendingMonsters(
    std::function<void(std::shared_ptr<std::vector<MonsterData::PendingMonster>>)> callback) {
    Try<std::vector<MonsterData::PendingMonster>>(
        [this] {
            auto taken = std::make_shared<std::vector<MonsterData::PendingMonster>>();
            auto& pending = data->monster.pendingMonsters;
            while (!pending.empty()) {
                // Copied before pop_back, which destroys the element that back() refers to.
                MonsterData::PendingMonster last = pending.back();
                pending.pop_back();
                InsertMyMonster(last.monster, true);
                taken->push_back(std::move(last));
            }
            return taken;
        },
        std::move(callback));
}

// Indexing creates the entry when the species has none, which suits writers such as
// CollectMonster. Readers go through ReadCollectInfo.
CollectData::Info& DataManager::GetCollectInfo(int32_t id) { return data->collect.infos[std::to_string(id)]; }

// Looks for the key before indexing, so asking about an unseen species adds no entry and yields a
// default Info.
CollectData::Info DataManager::ReadCollectInfo(int32_t id) const {
    const std::string key = std::to_string(id);
    return data->collect.infos.contains(key) ? data->collect.infos[key] : CollectData::Info{};
}

CollectData::Info::Status DataManager::GetMonsterCollectStatus(int32_t id) const { return ReadCollectInfo(id).status; }

// A status can only rise here, compared by its numeric value. An equal or lower one returns false
// and leaves the entry, its fresh mark and the event untouched.
bool DataManager::CollectMonster(int32_t id, CollectData::Info::Status status) {
    CollectData::Info& info = GetCollectInfo(id);
    if (static_cast<int32_t>(info.status) >= static_cast<int32_t>(status)) return false;
    info.status = status;
    info.fresh = true;
    onMonsterCollected.Invoke();
    return true;
}

void DataManager::DiscoverMonster(int32_t id, bool) {
    // Read before CollectMonster runs, because that call overwrites the status this test depends
    // on.
    const bool unknown = GetMonsterCollectStatus(id) == CollectData::Info::Status::Unknown;
    if (CollectMonster(id, CollectData::Info::Status::Discover) && unknown)
        RecordTaskData("DiscoverMonsterSet", id, RecordMergeType::SET, 0, true);
}

// Raises the species to Unlocked and files it in the task sets. If it was still Unknown, the
// discovery step was skipped, so the discovered set is filled here too. A species that is already
// unlocked returns early and records nothing.
void DataManager::UnlockMonster(int32_t id, bool) {
    const CollectData::Info::Status before = GetMonsterCollectStatus(id);
    if (!CollectMonster(id, CollectData::Info::Status::Unlocked)) return;
    if (before == CollectData::Info::Status::Unknown)
        RecordTaskData("DiscoverMonsterSet", id, RecordMergeType::SET, 0, true);
    RecordTaskData("UnlockedMonsterSet", id, RecordMergeType::SET, 0, true);
    const MonsterFacts* species = MonsterBook::Of(id);
    // The rarity tests are thresholds, not exact matches, so a species that passes both is entered
    // in both sets.
    if (species && species->rarity >= MonsterFacts::Rarity::Blue)
        RecordTaskData("UnlockedBlueMonsterSet", id, RecordMergeType::SET, 0, true);
    if (species && species->rarity >= MonsterFacts::Rarity::Purple)
        RecordTaskData("UnlockedPurpleMonsterSet", id, RecordMergeType::SET, 0, true);
}

// The new monster goes to the pending list, not straight to the owned one. MaxRecoverTimes gives
// the starting loyalty, which GenNewMonster still replaces for Glass and Broken hearts.
void DataManager::GetNewMonster(int32_t id, int32_t variation) {
    Try([this, id, variation] {
        MonsterData::PendingMonster pending;
        pending.monster = GenNewMonster(id, variation, MaxRecoverTimes(id));
        InsertPendingMonster(pending);
    });
}

// The room left for individual points: the curve's value at the ColorEgg record, rounded down,
// minus the design count for the rarity. A curve value of 40.7 and a design count of 30 give 10; a
// negative difference gives 0.
int32_t DataManager::GetMaxIndAtt(int32_t rarity) const {
    const auto setting = GameSetting::instance();
    if (!setting || setting->monQuaSetting.empty()) return 0;
    const std::vector<int32_t> colour = GetRecordData("ColorEgg");
    const float most = setting->attSetting.maxCurve.Evaluate(static_cast<float>(colour.empty() ? 0 : colour.front()));
    const auto last = static_cast<int32_t>(setting->monQuaSetting.size()) - 1;
    // A rarity outside the table uses the nearest row: with five rows, rarity 9 reads row 4.
    const int32_t design = setting->monQuaSetting[static_cast<std::size_t>(std::clamp(rarity, 0, last))].designAttCount;
    return std::max(static_cast<int32_t>(std::floor(most)) - design, 0);
}

// The best total on record, or the first quality row's design count while there is no record.
// InsertMyMonster uses it as the mark a new monster has to beat.
int32_t DataManager::GetMaxAttCount() const {
    const std::vector<int32_t> best = GetRecordData("AttributeCount");
    if (!best.empty()) return best.front();
    const auto setting = GameSetting::instance();
    return setting && !setting->monQuaSetting.empty() ? setting->monQuaSetting.front().designAttCount : 0;
}

// Ranks the candidate against owned monsters of the same species, measure by measure: 1 above the
// best, -1 below the worst, 0 in between or equal. With owned attacks of 5 and 9, 10 gives 1, 4
// gives -1 and 9 gives 0. Owning none of the species gives 1 throughout.
DataManager::MonComparision DataManager::CompareMonster(const MonsterData::Monster& candidate) const {
    using Measure = int64_t (*)(const MonsterData::Monster&);
    static constexpr Measure measures[] = {
        [](const MonsterData::Monster& m) { return int64_t{m.health} + m.attack + m.speed + m.trade; },
        [](const MonsterData::Monster& m) { return int64_t{m.health}; },
        [](const MonsterData::Monster& m) { return int64_t{m.attack}; },
        [](const MonsterData::Monster& m) { return int64_t{m.speed}; },
        [](const MonsterData::Monster& m) { return int64_t{m.trade}; },
    };
    MonComparision result;
    // Paired with measures by position, so a new measure needs its entry at the same place in both
    // arrays.
    int32_t* changes[] = {&result.powerChanges, &result.healthChanges, &result.attackChanges, &result.speedChanges,
                          &result.tradeChanges};
    for (std::size_t k = 0; k < std::size(measures); ++k) {
        bool any = false;
        int64_t most = 0, least = 0;
        for (const MonsterData::MyMonster& mine : data->monster.monsters) {
            if (mine.monster.id != candidate.id) continue;
            const int64_t v = measures[k](mine.monster);
            most = any ? std::max(most, v) : v;
            least = any ? std::min(least, v) : v;
            any = true;
        }
        const int64_t value = measures[k](candidate);
        *changes[k] = !any || value > most ? 1 : value < least ? -1 : 0;
    }
    return result;
}

// A stored index outside the list is clamped to it, so null is returned only when nothing is
// owned. With three monsters, select 7 gives the last one.
const MonsterData::MyMonster* DataManager::GetSelectMonster() const {
    const auto& owned = data->monster.monsters;
    if (owned.empty()) return nullptr;
    return &owned[static_cast<std::size_t>(std::clamp(data->monster.select, 0, static_cast<int32_t>(owned.size()) - 1))];
}

// Unlike select, a negative leader means nobody was chosen and gives null. An index past the end
// falls back to the last monster.
const MonsterData::MyMonster* DataManager::GetSelectLeader() const {
    const auto& owned = data->monster.monsters;
    if (data->monster.leader < 0 || owned.empty()) return nullptr;
    return &owned[static_cast<std::size_t>(std::min(data->monster.leader, static_cast<int32_t>(owned.size()) - 1))];
}

const MonsterData::MyMonster* DataManager::GetSelectMember() const {
    const auto& owned = data->monster.monsters;
    if (data->monster.member < 0 || owned.empty()) return nullptr;
    return &owned[static_cast<std::size_t>(std::min(data->monster.member, static_cast<int32_t>(owned.size()) - 1))];
}

// Counts species that are discovered but not yet unlocked, provided the book knows them and marks
// them available.
int32_t DataManager::GetToCollectMonCount() const {
    int32_t count = 0;
    for (const auto& [key, info] : data->collect.infos) {
        if (info.status != CollectData::Info::Status::Discover) continue;
        int32_t id = 0;
        try {
            std::size_t used = 0;
            id = std::stoi(key, &used);
            // stoi stops at the first character that is not a digit, so "12x" would pass as 12
            // without this length check.
            if (used != key.size()) id = 0;
        } catch (const std::exception&) {
            // A key that is not a number, or is too large for an int, must not stop the count of
            // the others.
            id = 0;
        }
        const MonsterFacts* species = MonsterBook::Of(id);
        if (species && species->available) ++count;
    }
    return count;
}

int32_t DataManager::GetCollectedMonCount() const {
    int32_t count = 0;
    for (const auto& [key, info] : data->collect.infos)
        if (info.status == CollectData::Info::Status::Unlocked) ++count;
    return count;
}

int32_t DataManager::GetAvailableMonCount() {
    int32_t count = 0;
    for (int32_t id = 1; id <= MonsterBook::Count(); ++id)
        if (const MonsterFacts* species = MonsterBook::Of(id); species && species->available) ++count;
    return count;
}

float DataManager::GetPlayerGrowMonCount() const {
    const auto setting = GameSetting::instance();
    if (!setting) return 0.0f;
    return setting->levelSetting.growMonCountCurve.Evaluate(static_cast<float>(GetCollectedMonCount()));
}

// Throws on an index outside the list, which lets callers use it as their range check. The
// reference holds until the list next changes.
MonsterData::MyMonster& DataManager::GetMyMonster(int32_t idx) {
    auto& owned = data->monster.monsters;
    if (idx < 0 || idx >= static_cast<int32_t>(owned.size())) throw std::runtime_error("invalid monster idx");
    return owned[static_cast<std::size_t>(idx)];
}

// A released leader or member becomes -1, none. With leader 3 and member 1, releasing 1 leaves
// leader 2 and member -1.
void DataManager::TeamIndexesAfterRelease(int32_t released, int32_t& leader, int32_t& member) {
    leader = AfterRemoval(leader, released, -1);
    member = AfterRemoval(member, released, -1);
}

void DataManager::RemoveMyMonster(int32_t idx) {
    // Called just for its range check, before anything is changed.
    GetMyMonster(idx);
    MonsterData& team = data->monster;
    team.monsters.erase(team.monsters.begin() + idx);
    const auto count = static_cast<int32_t>(team.monsters.size());
    // Passing idx as the replacement keeps the selection at the same place, now held by the next
    // monster. If the last of four was selected and removed, 3 is clamped to 2; an emptied list
    // gives 0.
    team.select = std::clamp(AfterRemoval(team.select, idx, idx), 0, std::max(count - 1, 0));
    TeamIndexesAfterRelease(idx, team.leader, team.member);
    // Must be read before the next line, which turns the removed sleeper's index into -1.
    const bool wasSleeping = team.sleep == idx;
    team.sleep = AfterRemoval(team.sleep, idx, -1);
    if (wasSleeping) {
        // The successor is chosen once the list is shortened and the old sleeper cleared, so the
        // index it yields fits the new list.
        team.sleep = NextSleepMonster();
        data->lastSummarizeSleepTime = GetTimeStamp();
        onSleepMonsterChanges.Invoke();
        OnSleepMonsterChanges();
    }
    onMonsterChanges.Invoke();
}

void DataManager::SelectMonster(int32_t index, std::function<void()> callback) {
    Try(
        [this, index] {
            // Choosing is strict where GetSelectMonster is lenient: a bad index throws here and
            // the old selection stays.
            if (index < 0 || index >= static_cast<int32_t>(data->monster.monsters.size()))
                throw std::runtime_error("invalid monster index");
            data->monster.select = index;
        },
        std::move(callback));
}

void DataManager::SelectTeam(int32_t leader, int32_t member, std::function<void()> callback,
                             std::function<void()> onFailed) {
    Try(
        [this, leader, member] {
            // Both indexes are checked before either is written, so a refused choice leaves the
            // previous team whole.
            const auto count = static_cast<int32_t>(data->monster.monsters.size());
            if (leader < 0 || leader >= count) throw std::runtime_error("至少需要选择一名队长");
            // A member past the list would name nobody; the leader cannot also be the member.
            if (member >= count || member == leader) throw std::runtime_error("invalid monster index");
            data->monster.leader = leader;
            // Any negative member means none and is stored as -1.
            data->monster.member = member < 0 ? -1 : member;
        },
        std::move(callback), std::move(onFailed));
}

void DataManager::SetColorAForMyMonster(int32_t index, int32_t colour, std::function<void()> callback) {
    SetColour(index, colour, &MonsterData::Monster::colorA, std::move(callback));
}

void DataManager::SetColorBForMyMonster(int32_t index, int32_t colour, std::function<void()> callback) {
    SetColour(index, colour, &MonsterData::Monster::colorB, std::move(callback));
}

// The member pointer picks colorA or colorB, so both setters share the same checks. Either check
// throws before the write, leaving the old colour.
void DataManager::SetColour(int32_t index, int32_t colour, int32_t MonsterData::Monster::*field,
                            std::function<void()> callback) {
    Try(
        [this, index, colour, field] {
            MonsterData::MyMonster& mine = GetMyMonster(index);
            CheckColour(colour);
            mine.monster.*field = colour;
        },
        std::move(callback));
}

void DataManager::SetSkinForMyMonster(int32_t index, int32_t skin, std::function<void()> callback) {
    Try(
        [this, index, skin] {
            MonsterData::Monster& m = GetMyMonster(index).monster;
            // Choosing the look already worn ends here, before the gene cost is taken.
            if (m.variation == skin) return;
            // The base look is always there; a variant look only once earned.
            if (skin < 0 || (skin > 0 && !IsSkinAvailable(m.id, skin - 1))) throw std::runtime_error("invalid skin");
            const auto setting = GameSetting::instance();
            // Paid before the look changes, so if DecGene throws, the variation stays as it was.
            DecGene(setting ? setting->changeSkinColorGeneCost : 0);
            m.variation = skin;
        },
        std::move(callback));
}

// Entry k tells whether variation k + 1 is available. The base look has no entry, and an unknown
// species gives an empty list.
std::vector<bool> DataManager::GetSkinInfos(int32_t id) const {
    std::vector<bool> skins;
    const MonsterFacts* species = MonsterBook::Of(id);
    if (!species) return skins;
    for (int32_t k = 0; k < species->variationCount; ++k) skins.push_back(IsSkinAvailable(id, k));
    return skins;
}

// The skin counts from zero while a task's variation counts from one, so skin 1 needs an achieved
// task with variation 2. One such task is enough; a task whose variation is 0 grants no look.
bool DataManager::IsSkinAvailable(int32_t id, int32_t skin) const {
    const MonsterFacts* species = MonsterBook::Of(id);
    if (!species || skin < 0 || skin >= species->variationCount) return false;
    for (std::size_t i = 0; i < species->tasks.size(); ++i) {
        const int32_t variation = species->tasks[i].variation;
        if (variation > 0 && variation == skin + 1 && IsTaskAchieved(id, static_cast<int32_t>(i))) return true;
    }
    return false;
}

} // namespace game
