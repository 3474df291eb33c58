// Sleep and hearts: the bed recovers heart points in real time, also while
// the game is closed, credited by summaries on the trusted clock.
#include <algorithm>
#include <climits>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/io/Localization.h"
#include "engine/io/TrustedClock.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

// Points a heart has recovered: the magnitude of a loyalty of 0 or below.
int32_t Recovered(const MonsterData::Monster& monster) {
    return monster.loyalty > 0 ? 0 : DataManager::LoyaltyMagnitude(monster.loyalty);
}

} // namespace

// The first match wins: a bless upgrade for King and Challenge species, then a positive loyalty,
// then the heart of the species' ability, then the species' default. An id the book does not know
// skips the species steps, so it can only give Perfect or Weak.
DataManager::HeartType DataManager::GetMonsterHeartType(int32_t id, int32_t intimacy, int32_t loyalty) {
    const MonsterFacts* species = MonsterBook::Of(id);
    if (species) {
        const auto* upgrades = species->type == MonsterFacts::Type::King        ? &monsterBlessSetting.kingHeartUpgrade
                               : species->type == MonsterFacts::Type::Challenge ? &monsterBlessSetting.challengeHeartUpgrade
                                                                                : nullptr;
        // The walk runs from the back, so the last upgrade whose intimacy is reached is taken.
        // With thresholds 10, 20 and 30, an intimacy of 25 gives the second. This relies on the
        // list rising in intimacy; empty entries are passed over.
        if (upgrades)
            for (auto it = upgrades->rbegin(); it != upgrades->rend(); ++it)
                if (*it && (*it)->intimacy <= intimacy) return (*it)->heartType;
    }
    if (loyalty > 0) return HeartType::Perfect;
    const Settings::AbilitySetting* ability = species ? species->ability.get() : nullptr;
    if (ability && ability->heart == Settings::AbilitySetting::HeartType::Glass) return HeartType::Respect;
    if (ability && ability->heart == Settings::AbilitySetting::HeartType::Broken) return HeartType::Broken;
    return species ? species->defaultHeartType : HeartType::Weak;
}

// The cap on recovered points. The ability's heart decides before the rarity table does; 0 means
// the monster can recover nothing, which is also the answer for an unknown species or missing
// settings.
int32_t DataManager::MaxRecoverTimes(int32_t id) {
    const MonsterFacts* species = MonsterBook::Of(id);
    if (!species) return 0;
    if (const Settings::AbilitySetting* ability = species->ability.get()) {
        if (ability->heart == Settings::AbilitySetting::HeartType::Glass) return 1;
        if (ability->heart == Settings::AbilitySetting::HeartType::Broken) return 0;
    }
    const auto setting = GameSetting::instance();
    // An empty table must leave here, because the clamp below would otherwise get an upper bound
    // of -1, under its lower one.
    if (!setting || setting->monQuaSetting.empty()) return 0;
    const auto last = static_cast<int32_t>(setting->monQuaSetting.size()) - 1;
    // A rarity outside the table takes the nearest row: with four rows, 6 reads row 3 and -1 reads
    // row 0.
    return setting->monQuaSetting[static_cast<std::size_t>(std::clamp(static_cast<int32_t>(species->rarity), 0, last))]
        .heartMaxTimes;
}

bool DataManager::CanSleep(const MonsterData::Monster& monster) {
    // A Perfect heart holds points to spend, not to recover; a species
    // without a recovery time would recover every point at once.
    const MonsterFacts* species = MonsterBook::Of(monster.id);
    // The positive recovery time matters beyond this test: SummarizeSleep divides by it and reads
    // the species without a null check once CanSleep has passed.
    return monster.loyalty <= 0 && species && species->sleepRecoverTime > 0;
}

namespace {

// The owned monsters a sleeper is drawn from, in list order.
std::vector<int32_t> SleepCandidates(const MonsterData& team) {
    // The result holds positions in the owned list, not species ids, because the sleeper is stored
    // as such a position.
    std::vector<int32_t> candidates;
    for (std::size_t i = 0; i < team.monsters.size(); ++i) {
        const MonsterData::Monster& m = team.monsters[i].monster;
        if (!DataManager::CanSleep(m) || Recovered(m) >= DataManager::MaxRecoverTimes(m.id)) continue;
        // Only Respect hearts are drawn automatically. SelectSleep asks only for CanSleep, so a
        // player can put other hearts to bed by hand.
        if (DataManager::GetMonsterHeartType(m.id, m.intimacy, m.loyalty) != DataManager::HeartType::Respect)
            continue;
        candidates.push_back(static_cast<int32_t>(i));
    }
    return candidates;
}

int32_t DrawSleeper(const std::vector<int32_t>& candidates) {
    // -1 stands for an empty bed throughout these methods.
    if (candidates.empty()) return -1;
    return candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int32_t>(candidates.size())))];
}

} // namespace

int32_t DataManager::NextSleepMonster() const { return DrawSleeper(SleepCandidates(data->monster)); }

// Keeps an index that lies inside the list, even if that monster cannot sleep; SummarizeSleep then
// passes the bed on. A negative index leads to a draw, which may itself return -1.
int32_t DataManager::FixInvalidSleepIndex(int32_t index) const {
    if (index >= 0 && index < static_cast<int32_t>(data->monster.monsters.size())) return index;
    return NextSleepMonster();
}

// Turns the time since the last mark into heart points for the sleeper and hands what is left to
// the next one. With a recovery time of 100, 250 seconds elapsed and 30 already stored, the credit
// is 280: two points, and 80 seconds stored for next time.
DataManager::SleepChange DataManager::SummarizeSleep(bool invoke) {
    SleepChange change;
    const int64_t now = engine::TrustedClock::Now();
    MonsterData& team = data->monster;
    // A mark of 0 means no summary has run yet. This call only picks a sleeper and starts the
    // clock, or the whole time since the clock's epoch would count as sleep.
    if (data->lastSummarizeSleepTime == 0) {
        team.sleep = NextSleepMonster();
        data->lastSummarizeSleepTime = static_cast<int32_t>(now);
        return change;
    }
    // A clock turned back credits nothing and leaves the mark where it was,
    // so turning it forward again credits no span twice.
    int64_t credit = std::clamp<int64_t>(now - data->lastSummarizeSleepTime, 0, SleepTotalTimeMaximun);
    change.sleepTimeTotal = static_cast<int32_t>(credit);
    // Within one summary only a filled sleeper leaves the draw, so the
    // candidates are gathered once.
    std::vector<int32_t> candidates;
    bool gathered = false;
    const auto next = [&](int32_t filled) {
        // Gathered only when the bed first changes hands, so a summary whose sleeper is not filled
        // never scans the owned list. By then the first sleeper's new loyalty is already written.
        if (!gathered) candidates = SleepCandidates(team);
        gathered = true;
        candidates.erase(std::remove(candidates.begin(), candidates.end(), filled), candidates.end());
        return DrawSleeper(candidates);
    };
    while (true) {
        team.sleep = FixInvalidSleepIndex(team.sleep);
        if (team.sleep < 0) break;
        MonsterData::MyMonster& sleeper = team.monsters[static_cast<std::size_t>(team.sleep)];
        MonsterData::Monster& m = sleeper.monster;
        const int32_t most = MaxRecoverTimes(m.id);
        // A sleeper that is full or cannot sleep skips this block and gives up the bed without
        // using any credit.
        if (CanSleep(m) && Recovered(m) < most) {
            const int64_t step = MonsterBook::Of(m.id)->sleepRecoverTime;
            // Time this monster had already slept toward its next point joins the credit, so
            // splitting a sleep over many summaries loses nothing.
            credit += std::max(sleeper.sleepTime, 0);
            const int32_t before = m.loyalty;
            // The smaller of what the time pays for and what the heart still lacks. With credit
            // 500, a step of 100, a cap of 5 and 2 recovered, it is 3 points, and 200 seconds go
            // on to the next sleeper.
            const int64_t points = std::min<int64_t>(credit / step, most - Recovered(m));
            // Recovery counts downward: three points take a loyalty of -2 to -5.
            m.loyalty -= static_cast<int32_t>(points);
            credit -= points * step;
            if (m.loyalty != before) change.monsterChanges.push_back({team.sleep, before, m.loyalty});
            // Still short of the cap means the time ran out first, so the credit is now below one
            // step and is kept as this sleeper's partial time.
            if (Recovered(m) < most) {
                sleeper.sleepTime = static_cast<int32_t>(credit);
                break;
            }
        }
        sleeper.sleepTime = 0;
        team.sleep = next(team.sleep);
        // The loop must end: each monster that gives up the bed leaves the candidates, and a drawn
        // one either fills up or breaks out above. Credit left when nobody remains is dropped.
        if (credit <= 0 || team.sleep < 0) break;
    }
    // The mark never moves backward, which is what the clamp on the credit above depends on.
    data->lastSummarizeSleepTime = std::max(data->lastSummarizeSleepTime, static_cast<int32_t>(now));
    if (invoke) onSummarizeSleep.Invoke();
    return change;
}

void DataManager::SelectSleep(int32_t index, std::function<void()> callback) {
    Try(
        [this, index] {
            const auto count = static_cast<int32_t>(data->monster.monsters.size());
            // Both checks throw before the summary runs, so a refused choice changes no sleep
            // data.
            if (index >= count) throw std::runtime_error("invalid monster index");
            if (index >= 0 && !CanSleep(data->monster.monsters[static_cast<std::size_t>(index)].monster))
                throw std::runtime_error("this monster cannot sleep");
            // The old sleeper is settled first; otherwise the time it slept would be credited to
            // the newly chosen one.
            SummarizeSleep(false);
            // Written after the summary, which may have put a sleeper of its own choice in the
            // bed. Any negative index empties it.
            data->monster.sleep = index < 0 ? -1 : index;
            if (index >= 0) {
                const MonsterData::MyMonster& sleeper = data->monster.monsters[static_cast<std::size_t>(index)];
                // A recovery time of 600 with 150 already slept shows 450 to go. CanSleep above
                // has made sure the species exists.
                nextSummarizeTime.Attribute(MonsterBook::Of(sleeper.monster.id)->sleepRecoverTime - sleeper.sleepTime);
            }
            onSleepMonsterChanges.Invoke();
        },
        std::move(callback));
}

// Publishes the time to the next point and, once it has run out, starts one summary.
// CheckSleepMonster calls it about once a second.
void DataManager::CheckSleep() {
    const int32_t index = data->monster.sleep;
    if (index < 0 || index >= static_cast<int32_t>(data->monster.monsters.size())) return;
    const MonsterData::MyMonster& sleeper = data->monster.monsters[static_cast<std::size_t>(index)];
    const MonsterFacts* species = MonsterBook::Of(sleeper.monster.id);
    if (!species) return;
    // With the mark at 1000, a recovery time of 600, 150 already slept and the clock at 1300, 150
    // seconds are left. The sum is made in 64 bits and only clamped when published; zero or below
    // means a point is due.
    const int64_t left = int64_t{data->lastSummarizeSleepTime} + species->sleepRecoverTime - sleeper.sleepTime -
                         engine::TrustedClock::Now();
    nextSummarizeTime.Attribute(static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX)));
    // A run writes its own checkpoints; the summary waits for its end.
    if (left > 0 || summaryPending || inGame) return;
    // Keeps the next ticks from queuing a second summary while this one waits.
    summaryPending = true;
    Try<SleepChange>(
        [this] {
            // Cleared before the summary runs, so an exception from it cannot leave the flag set
            // and stop later checks.
            summaryPending = false;
            return std::make_shared<SleepChange>(SummarizeSleep(true));
        },
        [this](const std::shared_ptr<SleepChange>& change) {
            const auto& texts = engine::Localization::Instance();
            for (const SleepChange::MonsterChange& c : change->monsterChanges) {
                // The changes carry list positions, so they are checked again against the list as
                // it stands when the result arrives.
                if (c.monster < 0 || c.monster >= static_cast<int32_t>(data->monster.monsters.size())) continue;
                const int32_t id = data->monster.monsters[static_cast<std::size_t>(c.monster)].monster.id;
                const MonsterFacts* species = MonsterBook::Of(id);
                if (presenter_)
                    presenter_->ShowMonster(texts.Get("100427"),
                                            texts.Format("100430", species ? texts.Get(species->name) : std::string()),
                                            0, id);
            }
            OnSleepMonsterChanges();
        },
        [this] { summaryPending = false; });
}

engine::Routine DataManager::CheckSleepMonster() {
    while (true) {
        // The wait comes first, so the first check falls a second after the routine starts. The
        // loop has no end of its own.
        co_await engine::WaitRealtime{1.0f};
        CheckSleep();
    }
}

void DataManager::OnSleepMonsterChanges() {
    if (!presenter_) return;
    const auto& texts = engine::Localization::Instance();
    const int32_t index = data->monster.sleep;
    // An empty bed, or an index past the list, is announced with the bed's icon instead of a
    // monster.
    if (index < 0 || index >= static_cast<int32_t>(data->monster.monsters.size())) {
        const auto setting = GameSetting::instance();
        presenter_->ShowNotice(texts.Get("100427"), texts.Get("100429"), 0,
                               setting ? setting->specialIcons.mainBed.path() : std::string());
        return;
    }
    const int32_t id = data->monster.monsters[static_cast<std::size_t>(index)].monster.id;
    const MonsterFacts* species = MonsterBook::Of(id);
    presenter_->ShowMonster(texts.Get("100427"), texts.Format("100428", species ? texts.Get(species->name) : std::string()),
                            0, id);
}

} // namespace game
