/*
 * Draws the skills and abilities that monsters carry and players can learn. GenerateSkill picks a
 * select, then an item of its pool, and returns the item's skill, wraps a drawn skill or ability
 * in a copy of a teaching skill, or moves on to another lottery. GenerateAbility works in the same
 * two picks but filters through the Validate functions, which test an ability against the player,
 * the save's pools and the exclusion list. The draws change the run as they go: they extend or
 * empty the list of excluded abilities and mark the floor map as obtained.
 */
#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGeneratorRun.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/FieldCopy.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SkillSetting.h"

// Skill and ability draws: what an actor carries or sells, and what it learns.
namespace game {

namespace {

using draws::Candidates;
using Tags = std::vector<std::string>;

bool HasTag(const Tags& tags, const char* tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

// Without a run the map counts as unknown, so map skills stay available.
bool MapKnown() {
    const GameManager* run = draws::Run();
    return run && run->AlreadyGetFloorMap();
}

// floor((bonus + 100) x probability / 100), in 64 bits.
int32_t Raised(int64_t bonus, int32_t probability) {
    // A bonus of 50 on a probability of 30 gives 150 x 30 / 100 = 45; a bonus of 0 leaves the
    // probability as it is.
    const int64_t product = (bonus + 100) * probability;
    int64_t q = product / 100;
    // Integer division cuts toward zero, so negative products need one step down: -250 / 100 gives
    // -2, corrected to -3.
    if (product % 100 != 0 && product < 0) --q;
    return static_cast<int32_t>(
        std::clamp<int64_t>(q, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The player's bonus for a skill select's tags (without a player only the map rule holds).
int32_t SelectBonus(MonsterController* player, const Tags& tags) {
    // A negative result tells GenerateSkill to leave the select out, which is how the -1 for a
    // known map works.
    if (player) return player->GetSkillSelectBonus(tags);
    return MapKnown() && HasTag(tags, "Map") ? -1 : 0;
}

// Tags add up: two tags with sums of 10 and 15 raise the skill's weight by 25 percent. An item
// without a skill gets 0 and keeps its plain probability.
int64_t OwnTagSum(MonsterController* player, const Settings::SkillSetting* setting) {
    if (!player || !setting) return 0;
    int64_t sum = 0;
    for (const std::string& tag : setting->tags) sum += player->GetAbilityTagSum(tag, false);
    return sum;
}

// A missing list contains nothing. Where a missing list should mean "no restriction", the caller
// has to test for it first.
bool Contains(const std::optional<std::vector<int32_t>>& list, int32_t value) {
    return list && std::find(list->begin(), list->end(), value) != list->end();
}

// How many of the pools Grow and Shop a setting belongs to.
int32_t GrowAndShopPools(const Settings::AbilitySetting& s) {
    // Gives 0, 1 or 2, which GenerateAbility uses as a divisor after handling 0 on its own.
    const auto pool = static_cast<int32_t>(s.pool);
    return ((pool & static_cast<int32_t>(Settings::AbilitySetting::DropPool::Grow)) ? 1 : 0) +
           ((pool & static_cast<int32_t>(Settings::AbilitySetting::DropPool::Shop)) ? 1 : 0);
}

// A fresh copy of a special teaching skill whose first effect the caller fills.
std::shared_ptr<Settings::SkillSetting> TeachingCopy(const AssetRef<Settings::SkillSetting>& special, const char* what) {
    // The caller writes into the first effect, so a special skill without one is refused here and
    // logged under its name.
    if (!special || special->effects.empty() || !special->effects.front()) {
        engine::Log::Error(std::string("skill lottery: the special skill '") + what + "' is missing or has no effect");
        return nullptr;
    }
    std::shared_ptr<Settings::SkillSetting> copy = CopyFields(*special);
    // The effect is shared by the copy until replaced: the copy gets its own.
    copy->effects.front() = std::make_shared<Settings::SkillSetting::Effect>(*special->effects.front());
    return copy;
}

} // namespace

// --- skills ---

AssetRef<Settings::SkillSetting> MonsterGenerator::GenerateSkill(const AssetRef<SkillLotterySetting>& start) {
    if (!start) return nullptr;
    // Two limits work together: this guard counts the recursive calls made for skills to be
    // learned, while steps below counts the lotteries visited within one call.
    const Depth depth(skillDepth_, "skill", start.get());
    if (!depth.ok()) return nullptr;
    MonsterController* const player = draws::RunPlayer();
    const auto setting = GameSetting::instance();
    Candidates candidates;
    std::shared_ptr<SkillLotterySetting> lottery = start.shared();
    for (int32_t steps = 0; lottery; ++steps) {
        if (steps >= MaxRedirectDepth) {
            engine::Log::Error("skill lottery nested too deep (a lottery that leads back to itself?): " +
                               start->resourcePath());
            return nullptr;
        }
        // Read again for each lottery, and used for both the selects and the items so that the two
        // filters agree.
        const bool mapKnown = MapKnown();
        candidates.Clear();
        for (size_t i = 0; i < lottery->selects.size(); ++i) {
            const SkillLotterySetting::Select& s = lottery->selects[i];
            const int32_t b = SelectBonus(player, s.tags);
            // The map test is repeated here because a player's own bonus need not be negative for
            // map selects.
            if (b < 0 || (mapKnown && HasTag(s.tags, "Map"))) continue;
            candidates.Add(i, Raised(b, s.probability));
        }
        const int32_t k = candidates.At(RandomSelect(lottery->selectType, candidates.weights));
        if (k < 0) return nullptr;
        const SkillLotterySetting::Select& sel = lottery->selects[static_cast<size_t>(k)];

        // k has already been turned back into an index of the selects, so the list can be reused
        // for the pool.
        candidates.Clear();
        for (size_t i = 0; i < sel.pool.size(); ++i) {
            const auto& item = sel.pool[i];
            const Settings::SkillSetting* s = item.setting.get();
            // Only skills to be learned are checked against the run's drops. Items that hold a
            // lottery instead of a skill have a null s and pass all three filters.
            if (item.learn && s && !CanDrop(s)) continue;
            if (s && s->leagcy) continue;
            if (s && mapKnown && HasTag(s->tags, "Map")) continue;
            candidates.Add(i, Raised(OwnTagSum(player, s), item.probability));
        }
        const int32_t d = candidates.At(RandomSelect(sel.skillSelectType, candidates.weights));
        if (d < 0) return nullptr;
        const auto& item = sel.pool[static_cast<size_t>(d)];

        // The teaching copy is made before the inner skill is drawn, so a missing special skill
        // ends the draw without using up further picks. A fixed skill goes before the item's
        // lottery.
        if (item.learn) {
            auto copy = TeachingCopy(setting->specialSkills.learnSkill, "learnSkill");
            if (!copy) return nullptr;
            SkillTypes::Info& learn = copy->effects.front()->skillToLearn;
            learn.skill = item.setting ? item.setting : GenerateSkill(item.lottery);
            learn.rooms = 0;
            return AssetRef<Settings::SkillSetting>(copy);
        }
        const struct {
            const AssetRef<AbilityLotterySetting>& lottery;
            const AssetRef<Settings::SkillSetting>& special;
            const char* name;
        } teachings[] = {
            {item.ability, setting->specialSkills.learnAbility, "learnAbility"},
            {item.maxHealthConsumeAbility, setting->specialSkills.learnAbilityConsumeMaxHealth,
             "learnAbilityConsumeMaxHealth"},
            {item.maxShiledConsumeAbility, setting->specialSkills.learnAbilityConsumeMaxShiled,
             "learnAbilityConsumeMaxShiled"},
        };
        // The order of the table is a priority: the first entry whose lottery is set decides the
        // result, even if that is none, and the later ones are not tried.
        for (const auto& teaching : teachings) {
            if (!teaching.lottery) continue;
            GameManager* const run = draws::Run();
            // Passing the run's own exclusion list means an ability taught by one skill is kept
            // out of the following draws.
            AbilityTypes::Info drawn =
                GenerateAbility(teaching.lottery.shared(), static_cast<int32_t>(item.abilityPool),
                                run ? &run->ExcludedAbilities : nullptr, nullptr, false, 0);
            if (!drawn.ability) return nullptr;
            auto copy = TeachingCopy(teaching.special, teaching.name);
            if (!copy) return nullptr;
            copy->effects.front()->abilityToLearn = std::move(drawn);
            return AssetRef<Settings::SkillSetting>(copy);
        }
        if (item.setting) {
            // Marking the map as obtained at the draw, not at the use of the skill, keeps a second
            // map skill from being drawn afterwards.
            if (HasTag(item.setting->tags, "Map"))
                if (GameManager* run = draws::Run()) run->MarkAsGetFloorMap();
            return item.setting;
        }
        // The item has neither a skill nor anything to teach, so its lottery takes over; an empty
        // one ends the loop with no skill. sel and item belong to the old lottery and must not be
        // read after this.
        lottery = item.lottery.shared();
    }
    return nullptr;
}

// Skills are compared by identity, so a copy of a dropped skill is not recognised as the same.
// Without a run there are no drops and every skill may be taken.
bool MonsterGenerator::CanDrop(const Settings::SkillSetting* skill) {
    if (!skill) return false;
    const GameManager* run = draws::Run();
    if (!run) return true;
    return std::none_of(run->skillDrops.begin(), run->skillDrops.end(),
                        [skill](const AssetRef<Settings::SkillSetting>& s) { return s.get() == skill; });
}

// Duplicates are kept, and DelDrop removes one entry at a time: a skill added twice stays blocked
// for learning until it has been deleted twice.
void MonsterGenerator::AddDrop(const AssetRef<Settings::SkillSetting>& skill) {
    if (GameManager* run = draws::Run(); run && skill) run->skillDrops.push_back(skill);
}

void MonsterGenerator::DelDrop(const AssetRef<Settings::SkillSetting>& skill) {
    GameManager* run = draws::Run();
    if (!run || !skill) return;
    auto& drops = run->skillDrops;
    const auto it = std::find(drops.begin(), drops.end(), skill);
    if (it != drops.end()) drops.erase(it);
}

// --- abilities ---

bool MonsterGenerator::ValidateAbility(const Settings::AbilitySetting* setting, int32_t dropPool,
                                       const ExcludedAbilities* excluded, bool ignoreSavePool, bool ensureIsNew) {
    if (!setting || setting->leagcy) return false;
    // One shared flag between the setting's pools and dropPool is enough; a dropPool of 0 refuses
    // everything.
    if ((static_cast<int32_t>(setting->pool) & dropPool) == 0) return false;
    if (excluded && std::any_of(excluded->begin(), excluded->end(),
                                [setting](const AssetRef<Settings::AbilitySetting>& a) { return a.get() == setting; }))
        return false;
    MonsterController* const player = draws::RunPlayer();
    // Only abilities marked as repeatable can be drawn while the player already has them.
    if (!setting->repeat && player && player->HasAbility(setting)) return false;
    // Nothing after this concerns the player, so a draw that ignores the pools and does not insist
    // on new abilities is done.
    if (!ensureIsNew && ignoreSavePool) return true;
    const int32_t idx = GameSetting::instance()->GetAbilityIndex(setting);
    const GameData::Save* save = draws::RunSave();
    // Applies even when the save's pools are ignored. Without a save nothing counts as new, so the
    // ability is refused.
    if (ensureIsNew && !(save && Contains(save->pools.newAbilities, idx))) return false;
    // A run without an ability pool (no run save, or an old one holding
    // null) restricts nothing beyond the locked abilities.
    if (!ignoreSavePool && save) {
        if (save->pools.abilities && !Contains(save->pools.abilities, idx)) return false;
        if (Contains(save->pools.lockedAbilities, idx)) return false;
    }
    return true;
}

bool MonsterGenerator::ValidateAbilitySelectItem(const AbilityLotterySetting::Select::Item& item, int32_t dropPool,
                                                 const ExcludedAbilities* excluded, bool ignoreSavePool,
                                                 int32_t nested) {
    // Once set, the flag carries down: a lottery below an item that ignores the save's pools
    // ignores them too.
    const bool ignore = ignoreSavePool || item.ignoreSavePool;
    // An item with a lottery is judged by that lottery alone; its own setting is not looked at.
    if (item.lottery) return ValidateAbilityLottery(item.lottery.get(), dropPool, excluded, ignore, nested + 1);
    return ValidateAbility(item.setting.get(), dropPool, excluded, ignore, item.ensureIsNew);
}

bool MonsterGenerator::ValidateAbilitySelect(const AbilityLotterySetting::Select& select, int32_t dropPool,
                                             const ExcludedAbilities* excluded, bool ignoreSavePool, int32_t nested) {
    // One usable item is enough, and an empty pool has none.
    return std::any_of(select.pool.begin(), select.pool.end(), [&](const AbilityLotterySetting::Select::Item& item) {
        return ValidateAbilitySelectItem(item, dropPool, excluded, ignoreSavePool, nested);
    });
}

bool MonsterGenerator::ValidateAbilityLottery(const AbilityLotterySetting* lottery, int32_t dropPool,
                                              const ExcludedAbilities* excluded, bool ignoreSavePool,
                                              int32_t nested) {
    // Ends the search in lotteries that contain themselves. From a select checked at 0, its items'
    // lotteries are level 1 and theirs level 2; at level 3 the answer is no, even if something
    // usable lies deeper.
    if (!lottery || nested > 2) return false;
    return std::any_of(lottery->selects.begin(), lottery->selects.end(),
                       [&](const AbilityLotterySetting::Select& s) {
                           return ValidateAbilitySelect(s, dropPool, excluded, ignoreSavePool, nested);
                       });
}

AbilityTypes::Info MonsterGenerator::GenerateAbility(const std::shared_ptr<AbilityLotterySetting>& lottery,
                                                     int32_t dropPool, ExcludedAbilities* excluded,
                                                     const std::string* selectName, bool ignoreSavePool,
                                                     int32_t nested) {
    AbilityTypes::Info result;
    // Retries, nested lotteries and fallbacks all raise the same count, so together they end after
    // ten levels. The result then has no ability, which callers treat as nothing drawn.
    if (nested >= MaxNestedTimes) {
        engine::Log::Error("generate error: nested time exceeded!");
        return result;
    }
    if (!lottery) return result;

    Candidates candidates;
    int32_t taken = -1;
    for (size_t i = 0; i < lottery->selects.size(); ++i) {
        const AbilityLotterySetting::Select& s = lottery->selects[i];
        if (s.validation && !ValidateAbilitySelect(s, dropPool, excluded, ignoreSavePool, 0)) continue;
        // The first select with the wanted name is taken without a weighted pick. If it is absent
        // or fails its validation, the draw falls back to the weights of the others.
        if (selectName && *selectName == s.name) {
            taken = static_cast<int32_t>(i);
            break;
        }
        candidates.Add(i, s.probability);
    }
    if (taken < 0) taken = candidates.At(RandomSelect(lottery->selectType, candidates.weights));
    if (taken < 0) return result;
    const AbilityLotterySetting::Select& sel = lottery->selects[static_cast<size_t>(taken)];

    candidates.Clear();
    for (size_t i = 0; i < sel.pool.size(); ++i) {
        const AbilityLotterySetting::Select::Item& item = sel.pool[i];
        // The validation flag adds a look ahead into an item's lottery. A plain setting is tested
        // below in either case, while a lottery without the flag stays in and may turn out to give
        // nothing.
        if (item.validation && !ValidateAbilitySelectItem(item, dropPool, excluded, ignoreSavePool, 0)) continue;
        if (!item.lottery && !ValidateAbility(item.setting.get(), dropPool, excluded,
                                              ignoreSavePool || item.ignoreSavePool, item.ensureIsNew))
            continue;
        int32_t weight = item.probability;
        // Split between the pools it belongs to; in neither, it weighs nothing.
        if (const Settings::AbilitySetting* s = item.setting.get()) {
            const int32_t pools = GrowAndShopPools(*s);
            // An ability in both pools would otherwise count double across them: a probability of
            // 7 becomes 3 in each. Items without a setting keep their full probability.
            weight = pools == 0 ? 0 : weight / pools;
        }
        candidates.Add(i, weight);
    }
    // Everything usable may have been excluded by earlier draws, so the caller's list is emptied
    // and the whole draw repeated, including the pick of the select. The list is empty on that
    // second attempt, so this step cannot trigger again there.
    if (candidates.index.empty() && excluded && !excluded->empty()) {
        excluded->clear();
        return GenerateAbility(lottery, dropPool, excluded, selectName, ignoreSavePool, nested + 1);
    }
    const int32_t drawn = candidates.At(RandomSelect(sel.skillSelectType, candidates.weights));
    if (drawn < 0) return result;
    const AbilityLotterySetting::Select::Item& item = sel.pool[static_cast<size_t>(drawn)];

    int32_t depth = nested;
    if (item.lottery) {
        result = GenerateAbility(item.lottery.shared(), dropPool, excluded, nullptr,
                                 ignoreSavePool || item.ignoreSavePool, ++depth);
    } else {
        result.ability = item.setting;
        // Only a directly drawn setting is recorded here; for a nested lottery the inner call has
        // already done it.
        if (excluded) excluded->push_back(item.setting);
    }
    // Fallbacks are tried from last to first until one gives an ability, and they always respect
    // the save's pools. Each attempt raises the depth: starting at nested 8 with no lottery tried
    // before, the first fallback runs at 9 and the second is refused at 10.
    for (auto it = item._lottery.rbegin(); it != item._lottery.rend() && !result.ability; ++it)
        result = GenerateAbility(it->shared(), dropPool, excluded, nullptr, false, ++depth);
    return result;
}

} // namespace game
