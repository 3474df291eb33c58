/*
 * Keeps an ability's state as named integer records in its task system and uses them to rebuild
 * the monsters the ability has summoned. The summons list holds the live monsters, and
 * summonRecipes holds at the same index the config recipe each came from, or -1 for a monster made
 * by the override recipe. Save writes one set of records per recipe. CreateSummons reads the Leave
 * records to skip recipes, and Load then puts skills and cooldowns back on the monsters already in
 * the list, so it has to run after them. Swapping the player with a summon stores override records
 * that redirect later CreateSummons calls.
 */
#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/player/PlayerController.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/run/GameManager.h"
#include "game/run/Language.h"
#include "game/skills/Skill.h"
#include "game/ui/widgets/NoticeUI.h"

namespace game {

namespace {

// The index is the recipe's place in the config, not the monster's place in the list: recipe 2
// with field Leave gives "Summon[2].Leave". Save, Load and CreateSummons must build the same key
// to find each other's records.
std::string SummonKey(size_t i, const char* field) { return "Summon[" + std::to_string(i) + "]." + field; }

constexpr const char* kOverrideTeam = "override.summon.team";
constexpr const char* kOverrideVar = "override.summon.var";

// The override recipe for a player's former monster: a copy of the shared
// recipe and of its lottery, so the settings stay as authored.
std::shared_ptr<SummonInfo> OverrideTeamRecipe(int32_t team, int32_t var) {
    // The caller must have checked that team lies within 1 to monsterMap.size(), because it is
    // used here as a one-based index without a check. A null result means there is no usable
    // shared recipe, and CreateSummons then falls back to the configured ones.
    const auto gs = GameSetting::instance();
    const std::shared_ptr<SummonInfo>& shared = gs->specialSummons.abilitySummonOverrideTeam;
    if (!shared || !shared->monLottery) return nullptr;
    auto lottery = std::make_shared<MonsterLotterySetting>();
    lottery->selectType = shared->monLottery->selectType;
    lottery->selects = shared->monLottery->selects;
    if (lottery->selects.empty()) return nullptr;
    auto& select = lottery->selects.front();
    if (select.monSelect.items.empty()) select.monSelect.items.emplace_back();
    select.monSelect.items.front().probability = 0;
    select.monSelect.items.front().template_ = gs->monsterMap[static_cast<size_t>(team - 1)];
    if (!select.variationSelect.variations.empty()) {
        auto group = select.variationSelect.variations.front();
        // A variation from 0 to 9 gets the only nonzero weight of ten, so var 3 yields
        // 0,0,0,1,0,0,0,0,0,0 with group probability 1000. Any other value, such as the -1 of a
        // missing record, leaves all weights and the group's own probability at 0.
        const bool known = var >= 0 && var < 10;
        group.probability = known ? 1000 : 0;
        group.probabilities.assign(10, 0);
        if (known) group.probabilities[static_cast<size_t>(var)] = 1;
        select.variationSelect.variations.front() = std::move(group);
    }
    // The clone gets the new lottery but keeps the path of the shared one, while the shared recipe
    // still refers to its own lottery.
    std::shared_ptr<SummonInfo> recipe = shared->Clone();
    recipe->monLottery = AssetRef<MonsterLotterySetting>(lottery, shared->monLottery.path());
    return recipe;
}

} // namespace

Ability::Ability() {
    tasksys.dataSource = this;
    tasksys.owner = this;
}

// --- records ---

void Ability::SetSave(const std::string& name, int32_t val) { tasksys.Record(name, val, RecordMergeType::OVERRIDE, 0); }

// Returns -1 for a missing or empty record, so a stored -1 looks the same as nothing stored. Use
// HasSave where that difference matters.
int32_t Ability::GetSave(const std::string& name) {
    const TaskData::Record* r = tasksys.TryGetRecord(name);
    return r && !r->record.empty() ? r->record.front() : -1;
}

bool Ability::HasSave(const std::string& name) {
    const TaskData::Record* r = tasksys.TryGetRecord(name);
    return r && !r->record.empty();
}

void Ability::DelSave(const std::string& name) { tasksys.Clear(name); }

// The old record is cleared first so that the new values do not join a previous list. With no
// values, the call amounts to a plain delete.
void Ability::SetSaveList(const std::string& name, const std::vector<int32_t>& values) {
    DelSave(name);
    for (int32_t v : values) tasksys.Record(name, v, RecordMergeType::LIST, 0);
}

// Gives nullopt only when there is no record at all; a record that holds no values comes back as
// an empty vector.
std::optional<std::vector<int32_t>> Ability::GetSaveList(const std::string& name) {
    const TaskData::Record* r = tasksys.TryGetRecord(name);
    if (!r) return std::nullopt;
    return r->record;
}

// Unlike SetSave, this drops the value unless the task system has a checker for the name.
void Ability::Record(const std::string& name, int32_t value, RecordMergeType merge, int32_t pos) {
    if (tasksys.HasChecker(name)) tasksys.Record(name, value, merge, pos);
}

// The storage is created on first use and stays owned by save; the caller gets a bare pointer to
// it.
TaskData* Ability::GetData(TaskSystem&) {
    if (!save) save = std::make_shared<TaskData>();
    return save.get();
}

std::string Ability::TaskKey(int32_t id) { return "Task[" + std::to_string(id) + "].Achieved"; }

// A task that was never recorded reads as -1 and so counts as not achieved.
bool Ability::IsTaskAchieved(const TaskSystem::Task& task, TaskSystem&) { return GetSave(TaskKey(task.id)) > 0; }

// The achieved record is written before skills and rewards run, so code reached from them already
// sees the task as done. The matching mission is found by the task's address, not its id, so the
// task passed in must be the very object the config holds.
void Ability::TaskAchieved(const TaskSystem::Task& task, TaskSystem&) {
    SetSave(TaskKey(task.id), 1);
    MonsterController* const owner = source.get();
    const Effect* c = config();
    GameManager* const run = GameManager::instance();
    if (owner && c)
        for (const auto& m : c->mission) {
            if (!m || m->task.get() != &task) continue;
            if (m->skill) Skill::ApplySkill(m->skill, owner, owner, owner->transform()->position());
            if (run)
                for (const auto& reward : m->reward)
                    if (reward) run->GetReward(*reward);
        }
    // The mission's notice always shows the plain quality's description.
    if (const Settings::AbilitySetting* s = setting.get())
        NoticeUI::Show(Language::Localize("100390", {Language::Localize(s->name)}),
                       MakeAbilityDescription(s, AbilityQuality::Bad, nullptr, nullptr), 0, s->icon.shared());
    if (owner) owner->OnAchieveAbilityTask(this);
}

// --- summon records ---

void Ability::Save() {
    // Several summons can share a recipe, and they also share its records. If one of two is dead,
    // Leave ends up absent whichever comes first: a living one seen earlier blocks the write, and
    // one seen later deletes it. Id and Cooldown keep the values of the last living summon that
    // has a skill.
    MonsterController* const owner = source.get();
    const auto gameSetting = GameSetting::instance();
    // Per recipe: gone only when none of its summons is left.
    std::vector<int32_t> living;
    for (size_t i = 0; i < summons.size(); ++i) {
        const int32_t r = i < summonRecipes.size() ? summonRecipes[i] : static_cast<int32_t>(i);
        if (r < 0) continue;
        const auto at = static_cast<size_t>(r);
        game::Monster* const m = summons[i].get();
        MonsterController* const c = m ? m->Controller() : nullptr;
        // A monster that now answers to another summoner counts as gone, just like a dead one.
        if (!c || !c->Alive() || c->Summoner() != owner) {
            if (std::find(living.begin(), living.end(), r) == living.end()) SetSave(SummonKey(at, "Leave"), 1);
            continue;
        }
        living.push_back(r);
        DelSave(SummonKey(at, "Leave"));
        if (!c->HasSkill()) continue;
        const int32_t id = gameSetting->GetSkillId(c->skill.skill.get());
        if (id >= 1) SetSave(SummonKey(at, "Id"), id);
        SetSave(SummonKey(at, "Cooldown"), c->skill.rooms);
    }
}

// Must run once the summons exist, since it only walks the list and creates nothing. Every summon
// of a recipe receives the same stored skill and cooldown.
void Ability::Load() {
    const auto& skills = GameSetting::instance()->skillMap;
    for (size_t i = 0; i < summons.size(); ++i) {
        const int32_t r = i < summonRecipes.size() ? summonRecipes[i] : static_cast<int32_t>(i);
        if (r < 0) continue;
        const auto at = static_cast<size_t>(r);
        if (HasSave(SummonKey(at, "Leave"))) continue;
        game::Monster* const m = summons[i].get();
        MonsterController* const c = m ? m->Controller() : nullptr;
        if (!c) continue;
        const int32_t id = GetSave(SummonKey(at, "Id"));
        const int32_t cd = GetSave(SummonKey(at, "Cooldown"));
        // Skill ids are one-based, so id 1 is skills[0]. When the id is missing or out of range
        // the monster keeps the skill it has and only the cooldown is set, provided one was
        // stored.
        if (id >= 1 && id <= static_cast<int32_t>(skills.size()))
            c->LearnSkill(skills[static_cast<size_t>(id - 1)], nullptr, std::max(cd, 0), false, false, false);
        else if (cd >= 0)
            c->skill.rooms = cd;
    }
}

// --- summons ---

void Ability::CreateSummons(int32_t idx) {
    MonsterController* const owner = source.get();
    const Effect* c = config();
    if (!owner || !c) return;
    const engine::Vector3 at = owner->transform()->position();
    const int32_t team = GetSave(kOverrideTeam);
    if (team >= 1 && team <= static_cast<int32_t>(GameSetting::instance()->monsterMap.size())) {
        if (const auto recipe = OverrideTeamRecipe(team, GetSave(kOverrideVar))) {
            // The override monsters replace all configured recipes. Marked -1, they are skipped by
            // Save and Load and so never write or read Summon records.
            for (game::Monster* m : owner->Summon(recipe, at, idx)) {
                summons.emplace_back(m);
                summonRecipes.push_back(-1);
            }
            return;
        }
    }
    for (size_t i = 0; i < c->summonInfos.size(); ++i) {
        if (!c->summonInfos[i] || HasSave(SummonKey(i, "Leave"))) continue;
        const std::vector<game::Monster*> made = owner->Summon(c->summonInfos[i], at, idx);
        for (game::Monster* m : made) {
            summons.emplace_back(m);
            summonRecipes.push_back(static_cast<int32_t>(i));
        }
        // Moves past the monsters just made so the next recipe follows them: starting at 2, a
        // recipe that makes two monsters sends the next one to 4.
        if (idx >= 0) idx += static_cast<int32_t>(made.size());
    }
}

namespace {
int32_t QueuePosition(const MonsterController* owner, const game::Monster* m) {
    if (!owner || !m) return -1;
    const auto& list = owner->summons;
    const auto it = std::find_if(list.begin(), list.end(), [m](const auto& s) { return s.get() == m; });
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}
} // namespace

int32_t Ability::RemoveSummons() {
    MonsterController* const owner = source.get();
    int32_t found = -1;
    // The list is moved out and both members are emptied before the owner is called, so code
    // reached from the removals finds no summons here.
    const std::vector<engine::Ref<game::Monster>> gone = std::move(summons);
    summons.clear();
    summonRecipes.clear();
    for (const engine::Ref<game::Monster>& m : gone) {
        // The position is read before the removal, which would take the monster out of the queue.
        // The first one found is kept, for ReSummons to fill again.
        if (found < 0) found = QueuePosition(owner, m.get());
        if (owner && m) owner->RemoveSummon(m.get(), false, true);
    }
    return found;
}

// Removes only the summons whose controller carries this very recipe object. A null info matches
// nothing, and the result is then -1.
int32_t Ability::RemoveSummon(const std::shared_ptr<SummonInfo>& info) {
    MonsterController* const owner = source.get();
    int32_t found = -1;
    for (size_t i = 0; i < summons.size();) {
        game::Monster* const m = summons[i].get();
        MonsterController* const c = m ? m->Controller() : nullptr;
        if (!info || !c || c->summonInfo != info) {
            ++i;
            continue;
        }
        if (found < 0) found = QueuePosition(owner, m);
        summons.erase(summons.begin() + static_cast<std::ptrdiff_t>(i));
        // Both lists must lose the same index or later monsters would be tied to the wrong recipe.
        // The index stays put because the next entry slides into it.
        if (i < summonRecipes.size()) summonRecipes.erase(summonRecipes.begin() + static_cast<std::ptrdiff_t>(i));
        if (owner) owner->RemoveSummon(m);
    }
    return found;
}

void Ability::ReSummons() { CreateSummons(RemoveSummons()); }

// Refuses, with nothing changed, unless the player owns this ability and the summon is both the
// player's and in this ability's list.
bool Ability::ExchangeSummonOfAbilityWithPlayer(MonsterController* summon, MonsterController* player) {
    game::Monster* const model = summon ? summon->Monster() : nullptr;
    auto* const p = dynamic_cast<PlayerController*>(player);
    if (!model || !p || source.get() != player || summon->Summoner() != player) return false;
    if (std::none_of(summons.begin(), summons.end(), [model](const auto& s) { return s.get() == model; }))
        return false;
    const game::Monster* former = p->Monster();
    // The former monster is recorded and the recipe held before the replacement, as both are read
    // from objects the swap works on. ReSummons depends on these records to build the former
    // monster as the new summon.
    SetSave(kOverrideTeam, former ? former->idx : 0);
    SetSave(kOverrideVar, former ? former->variation : -1);
    const std::shared_ptr<SummonInfo> recipe = summon->summonInfo;
    p->ReplaceFightingMonster(model, true, true, false);
    RemoveSummon(recipe);
    ReSummons();
    return true;
}

} // namespace game
