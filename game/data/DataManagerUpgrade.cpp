// The account's upgrades: a file of an older release is brought up to the
// current content one version at a time, inside the login and before it
// saves, so a step that fails leaves the file as it was and runs again with
// the others at the next login.
#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Localization.h"
#include "game/common/ClampedSum.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {
using FormulaStatus = CollectData::Formula::Status;
using AbilityStatus = CollectData::Ability::Status;

std::string Text(const char* key) { return engine::Localization::Instance().Get(key); }

constexpr bool Holds(const auto& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The lab formula uses paid in AI, and those paid as their bundle, when a
// formula 8 compensated for an earlier release's prices.
constexpr std::array<int32_t, 7> kAiOutputs{2, 4, 10, 15, 18, 28, 35};
// Both lists hold positions in the output array of formula 8, counted from 0, and no position is
// in both.
constexpr std::array<int32_t, 12> kPaidOutputs{41, 43, 45, 47, 49, 51, 53, 55, 57, 59, 61, 63};

// The species of an owned monster; a monster of a species the settings lost
// cannot be judged, so the step fails rather than guess.
const MonsterFacts& SpeciesOf(const MonsterData::MyMonster& mine) {
    const MonsterFacts* species = MonsterBook::Of(mine.monster.id);
    if (!species) throw std::runtime_error("species " + std::to_string(mine.monster.id) + " of an owned monster is missing from the settings");
    return *species;
}
} // namespace

// Does nothing when the stored version is current or higher, so such data keeps its number.
void DataManager::Upgrade() {
    if (data->version < Version) Upgrade(data->version, Version);
}

// Runs the steps from + 1 up to and including to, in order: from 3 to 5 runs steps 4 and 5. A step
// that throws leaves this method at once, with the changes of the earlier steps still in memory
// but the version number not yet raised.
void DataManager::Upgrade(int32_t from, int32_t to) {
    from = std::max(from, 0);  // no step below the first; a damaged number does not loop for ever
    while (from < to) {
        ++from;
        UpgradeToVersion(from);
    }
    // Reached only when no step threw; a higher number already in the data is kept.
    if (data->version < from) data->version = from;
}

// Applies a single step. A step reports failure by throwing, not by its result, which is true even
// for a number without a case.
bool DataManager::UpgradeToVersion(int32_t version) {
    const auto setting = GameSetting::instance();
    const auto collectFormulas = [this](std::initializer_list<int32_t> formulas) {
        for (const int32_t idx : formulas) CollectFormula(idx, FormulaStatus::Collected);
    };
    // The position in abilityMap is the ability's number, so empty slots are skipped but still
    // counted. Steps 9 and 12 share this; without settings it does nothing.
    const auto applyInitialAbilities = [this, &setting] {
        if (!setting) return;
        for (std::size_t i = 0; i < setting->abilityMap.size(); ++i) {
            const auto& ability = setting->abilityMap[i];
            if (ability && (ability->initStatus == AbilityStatus::Discover || ability->initStatus == AbilityStatus::Unlocked))
                CollectAbility(static_cast<int32_t>(i), ability->initStatus);
        }
    };
    auto& monsters = data->monster.monsters;
    switch (version) {
    case 1:
        data->rank = 2;
        data->streaks = 0;
        // The flag is only ever set here, so a firstClear already stored survives an account that
        // is not cleared.
        if (data->game.clear) data->game.firstClear = true;
        // A null lastDailyGeneTime already reads as an empty list.
        if (data->seed == 0) ResetSeed();
        break;
    case 2: data->collect.scenes.clear(); break;
    // Species with a medal or gene price, and species 51, get loyalty 1; the others get 0 and are
    // paid for by rarity. One Purple, two Blue and one of another rarity give 20 + 10 + 10 + 5 =
    // 45 genes, paid as one sum after the loop, so a missing species throws before anything is
    // paid.
    case 3: {
        int32_t compensation = 0;
        for (MonsterData::MyMonster& mine : monsters) {
            const MonsterFacts& species = SpeciesOf(mine);
            if (species.medalPrice > 0 || species.genePrice > 0 || mine.monster.id == 51) {
                mine.monster.loyalty = 1;
                continue;
            }
            mine.monster.loyalty = 0;
            switch (species.rarity) {
            case MonsterFacts::Rarity::Purple: compensation += 20; break;
            case MonsterFacts::Rarity::Blue: compensation += 10; break;
            default: compensation += 5; break;
            }
        }
        if (compensation > 0) {
            IncGene(compensation);
            if (presenter_) presenter_->ShowGene(compensation, Text("100293"));
        }
        const int32_t count = MonsterBook::Count();
        for (auto& [key, info] : data->collect.infos) {
            int32_t id = 0;
            try {
                std::size_t used = 0;
                id = std::stoi(key, &used);
                // stoi stops at the first character that is no digit: the key "12a" gives 12 with
                // used 2 against a size of 3 and is skipped. A key with no number or one out of
                // range throws and is skipped too.
                if (used != key.size()) continue;
            } catch (const std::exception&) {
                continue;
            }
            const MonsterFacts* species = id >= 1 && id <= count ? MonsterBook::Of(id) : nullptr;
            if (!species) continue;
            const auto& tasks = species->tasks;
            // The history holds positions in the species' task list. Those whose task has a
            // variation above 0 are removed; a position outside the list cannot be looked up and
            // stays.
            std::erase_if(info.taskHistory, [&tasks](int32_t t) {
                return t >= 0 && static_cast<std::size_t>(t) < tasks.size() && tasks[static_cast<std::size_t>(t)].variation > 0;
            });
        }
        break;
    }
    case 4: collectFormulas({0, 1, 2, 3, 4, 5, 7, 8}); break;
    case 5: {
        const int32_t growAtt = setting ? setting->attSetting.growAtt : 0;
        for (MonsterData::MyMonster& mine : monsters) {
            MonsterData::Monster& m = mine.monster;
            // Summed in 64 bits, since four 32-bit values could overflow. A monster whose shares
            // already add up to growAtt keeps them, so only the others are rolled anew.
            if (int64_t{m.chealth} + m.cattack + m.cspeed + m.ctrade == growAtt) continue;
            m.chealth = m.cattack = m.cspeed = m.ctrade = 0;
            MonsterGenerator::GenerateGrowAttribute(growAtt, m.chealth, m.cattack, m.cspeed, m.ctrade);
        }
        break;
    }
    // Loyalty 0 becomes -1 while a positive loyalty stays, so the monsters that step 3 left at 0
    // end at -1. Each run lowers them again, so the step must not be repeated on data that already
    // holds its result.
    case 6:
        for (MonsterData::MyMonster& mine : monsters)
            if (mine.monster.loyalty <= 0) mine.monster.loyalty = ClampedSum(mine.monster.loyalty, -1);
        break;
    case 7: collectFormulas({9, 10, 18, 19, 13, 14, 15, 16}); break;
    // Moves the uses of formula 14 onto formula 13: with 3 and 2 they end at 5 and 0. Clearing the
    // source keeps the uses from being counted twice.
    case 8: {
        CollectData::Formula& f13 = data->collect.formulaCollects["13"];
        CollectData::Formula& f14 = data->collect.formulaCollects["14"];
        f13.times = ClampedSum(f13.times, f14.times);
        f14.times = 0;
        break;
    }
    case 9: {
        const int32_t now = GetTimeStamp();
        CollectData::Formula& f14 = data->collect.formulaCollects["14"];
        f14.collectTime = f14.lastRefreshTime = now;
        // The entry was written directly rather than through CollectFormula, so the listeners are
        // told here.
        onFormulaCollected.Invoke(14);
        // CollectAbility stands first in the condition so that the ability is unlocked even
        // without a presenter; the card needs both a true result and a presenter.
        if (CollectAbility(20, AbilityStatus::Unlocked) && presenter_) {
            const auto ability = setting ? setting->GetAbility(20) : nullptr;
            presenter_->ShowFunction(Text("100325"), ability ? engine::Localization::Instance().Get(ability->name) : std::string(),
                                     Text("100257"), 1, ability ? ability->icon.path() : std::string());
        }
        applyInitialAbilities();
        // Guards the index 8 below. The changes above are already made in memory when this throws,
        // so the caller must not save after it.
        if (!setting || setting->purchaseSetting.formulas.size() <= 8)
            throw std::runtime_error("lab formula 8 is missing from the settings");
        const auto& output = setting->purchaseSetting.formulas[8].output;
        // The number of uses tells which bundles were bought: use n took the bundle at position n
        // - 1. With 16 uses, positions 0 to 15 are visited, and the AI amounts at 2, 4, 10 and 15
        // are added up.
        const int32_t times = data->collect.formulaCollects["8"].times;
        int64_t sum = 0;
        for (int32_t b = 0; b < static_cast<int32_t>(output.size()) && b < times; ++b) {
            const auto& bundle = output[static_cast<std::size_t>(b)];
            if (!bundle) continue;
            // AI amounts are only summed here and paid once after the loop. A bundle of the second
            // list is paid out whole at once, at level 0 and with its cards.
            if (Holds(kAiOutputs, b) && !bundle->ai.empty()) sum += bundle->ai.front().count;
            else if (Holds(kPaidOutputs, b)) DistributeOutput(*bundle, 0, 0, true, {});
        }
        // The sum is kept in 64 bits and clamped before it is narrowed, so a large total cannot
        // wrap to a negative one.
        const int32_t ai = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        if (ai < 1) {
            ShowMessage(Text("100036"), Text("100417"));
        } else {
            IncElement(Element::AI, ai);
            if (presenter_) presenter_->ShowElement(static_cast<int32_t>(LabFilterType::AI), ai, Text("100417"));
        }
        break;
    }
    case 10: {
        for (const MonsterData::MyMonster& mine : monsters) {
            // A species missing from the settings is passed over here, where SpeciesOf would fail
            // the whole step.
            const MonsterFacts* species = MonsterBook::Of(mine.monster.id);
            if (species && species->sleepRecoverTime > 0) {
                RecordTaskData("HasGotSleepMon", 1, RecordMergeType::OVERRIDE);
                // One such monster is enough; this leaves the loop, not the switch, so the bed and
                // the card below still follow.
                break;
            }
        }
        if (data->monster.sleep < 0) data->monster.sleep = NextSleepMonster();
        if (presenter_)
            presenter_->ShowFunction(Text("100433"), Text("100432"), Text("100257"), 2,
                                     setting ? setting->specialIcons.mainBed.path() : std::string());
        break;
    }
    case 11:
        for (const char* name : {"PurchaseHeartCount", "ClearGameCount"}) {
            // Looked up with find so that an account without the record does not gain an empty
            // one.
            const auto it = data->task.records.find(std::string(name));
            if (it == data->task.records.end()) continue;
            for (int32_t& value : it->second.record) value = std::max(value, 0);
        }
        break;
    case 12: applyInitialAbilities(); break;
    case 13: {
        // Cast before the subtraction, so an empty record gives -1 instead of wrapping round and
        // the padding loop does not run. A record of 5 entries pads the blessings with zeros up to
        // 4; existing entries are kept.
        const int64_t released = static_cast<int64_t>(GetRecord("ReleaseMonsterCount").record.size()) - 1;
        auto& blessed = data->blesses.monsters;
        while (static_cast<int64_t>(blessed.size()) < released) blessed.push_back(0);
        collectFormulas({22, 23});
        // The time of this step becomes the creation time, whatever was stored before.
        data->accountCreateTime = GetTimeStamp();
        break;
    }
    default: break;
    }
    engine::Log::Info("Upgrade account data to version:" + std::to_string(version) + " sucess!");
    return true;
}

} // namespace game
