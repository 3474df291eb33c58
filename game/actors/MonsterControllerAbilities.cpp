/*
 * Keeps an actor's abilities in slots, held in three lists and one single skill slot, and answers
 * queries about them. Learning and forgetting each funnel into one internal method that edits a
 * list, runs the ability's hooks and passive triggers, and ends in OnAbilityChanges, which derives
 * stats from the slots again. A negative position means the hidden list, addressed by bitwise
 * complement. A clone shares its master's save bag, and that shared bag is how the two are paired,
 * so the clone has to go before its master does.
 */
#include <algorithm>
#include <limits>

#include "game/abilities/Ability.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/actors/MonsterController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

// --- ability slots ---

bool MonsterController::HasAbility(const Settings::AbilitySetting* setting) const {
    if (!setting) return false;
    // Matches by the address of the setting, so two settings with equal contents count as
    // different. Disabled abilities count as held.
    const auto holds = [&](const AbilitySlotPtr& slot) {
        const Ability* a = slot ? slot->ability.get() : nullptr;
        return a && a->setting.get() == setting;
    };
    return std::any_of(abilities.begin(), abilities.end(), holds) ||
           std::any_of(clonedAbilities.begin(), clonedAbilities.end(), holds) ||
           std::any_of(hiddenAbilities.begin(), hiddenAbilities.end(), holds) || holds(skillAbility);
}

// A position of zero or more goes to the main list. A negative one is a hidden index in complement
// form: -1 becomes 0 and -3 becomes 2.
bool MonsterController::LearnCertainAbility(const std::shared_ptr<Settings::AbilitySetting>& setting, bool init,
                                            int32_t pos, bool notify, LearnTrigger trigger,
                                            std::shared_ptr<TaskData> save) {
    if (pos >= 0) return LearnCertainAbilityInternal(setting, init, false, pos, &abilities, notify, trigger, std::move(save));
    // Hidden slots belong to the initial set and honour only the learn trigger.
    const auto kept = static_cast<LearnTrigger>(static_cast<int32_t>(trigger) & static_cast<int32_t>(LearnTrigger::OnLearn));
    return LearnCertainAbilityInternal(setting, true, false, ~pos, &hiddenAbilities, notify, kept, std::move(save));
}

// The slot joins the list before the hooks run, so OnEnter, the OnLearn passives and the
// OnLearnAbility message find the ability already held. CloneAbility needs force, since a clone
// has the very setting its master holds and the duplicate check would refuse it.
bool MonsterController::LearnCertainAbilityInternal(const std::shared_ptr<Settings::AbilitySetting>& setting,
                                                    bool init, bool force, int32_t pos,
                                                    std::vector<AbilitySlotPtr>* slots, bool,
                                                    LearnTrigger trigger, std::shared_ptr<TaskData> save) {
    if (!slots || !setting) return false;
    if (!force && !setting->repeat && HasAbility(setting.get())) return false;
    if (Defensing()) Defended(false, false);

    // Every ability learned into a list starts at quality Bad.
    Ability* const ability = Ability::CreateAbility(setting, AbilityQuality::Bad, this, std::move(save));
    if (!ability) return false;
    auto slot = std::make_shared<AbilitySlot>();
    slot->init = init;
    slot->ability = ability;
    std::vector<AbilitySlotPtr>& list = *slots;
    const auto count = static_cast<int32_t>(list.size());
    // With three slots, position 1 pushes the old slot 1 to 2, while 3 and the largest int32 both
    // append at index 3. For a position of zero or more an empty list takes the append branch,
    // which keeps clamp from getting an upper bound of -1.
    if (pos < count)
        list.insert(list.begin() + std::clamp(pos, 0, count - 1), slot);
    else
        list.push_back(slot);

    ability->OnEnter();
    if ((static_cast<int32_t>(trigger) & static_cast<int32_t>(LearnTrigger::OnLearn)) != 0)
        Ability::ApplyPassiveAbility(this, nullptr, ability, Ability::When::OnLearn);
    OnLearnAbilityArgs args{engine::Ref<Ability>(ability)};
    SendMessage("OnLearnAbility", args);
    TryDoShield(false);
    OnAbilityChanges();
    return true;
}

// Must run after the list has its new content: the tag queries read the slots as they stand, so an
// earlier call would leave the stats one ability behind.
void MonsterController::OnAbilityChanges() {
    // What follows the slots: the defend kind, the magazine size and the tag-driven stats.
    defendType(DefendType());
    // A monster number of 4 with enabled abilities tagged 1 and 2 gives a magazine of 7.
    if (const game::Monster* m = monster.get())
        bulletNumber.Attribute(m->attackAction().number + GetAbilityTagSum("BulletNumber", false));
    OnAbilityTagChanges();
}

void MonsterController::OnAbilitySlotAvailable(const AbilitySlotPtr& slot, int32_t) {
    Ability* const ability = slot ? slot->ability.get() : nullptr;
    if (!ability) return;
    // A negative time stands for no running cooldown. It is set first, so that OnAvailable and the
    // passives below already find the ability ready.
    ability->SetLastused(-1.0f);
    ability->OnAvailable();
    const Settings::EffectSetting& shown = ability->setting->availableEffect;
    if (game::Monster* m = monster.get(); m && shown.effect) m->PlayEffect(*shown.effect, shown.mode);
    Ability::ApplyPassiveAbility(this, nullptr, ability, Ability::When::OnAvaliable);
}

// --- slot changes the skill effects make ---

namespace {

// Visits every slot in holder order without building a list: the tag
// queries run on hot paths.
template <class F>
void EachSlot(const MonsterController& actor, F&& f) {
    // This order decides which ability GetAbilityTag finds first. The callback runs while the
    // lists are being walked, so it must not learn or forget: an insert or erase would invalidate
    // the iterators.
    for (const auto* list : {&actor.abilities, &actor.clonedAbilities, &actor.hiddenAbilities})
        for (const MonsterController::AbilitySlotPtr& slot : *list)
            if (slot) f(*slot);
    if (actor.skillAbility) f(*actor.skillAbility);
}

// The slot's ability when it is live and, unless withDisabled, enabled.
Ability* Counted(const MonsterController::AbilitySlot& slot, bool withDisabled) {
    Ability* a = slot.ability.get();
    return a && (withDisabled || a->isenabled) ? a : nullptr;
}

} // namespace

std::vector<MonsterController::AbilitySlotPtr> MonsterController::GetAbilitySlots(bool withDisabled) {
    return GetAbilitySlots([withDisabled](const AbilitySlot& slot) { return Counted(slot, withDisabled) != nullptr; });
}

std::vector<MonsterController::AbilitySlotPtr> MonsterController::GetAbilitySlots(
    const std::function<bool(const AbilitySlot&)>& predicate) {
    std::vector<AbilitySlotPtr> slots;
    // Calling an empty std::function would throw, so it selects nothing instead. The result is a
    // list of its own, which a caller can walk while learning or forgetting.
    if (!predicate) return slots;
    const auto take = [&](const AbilitySlotPtr& slot) {
        if (slot && predicate(*slot)) slots.push_back(slot);
    };
    for (const std::vector<AbilitySlotPtr>* list : {&abilities, &clonedAbilities, &hiddenAbilities})
        for (const AbilitySlotPtr& slot : *list) take(slot);
    take(skillAbility);
    return slots;
}

// A clone counts apart from its master: if each reports 2 for the tag, the sum is 4.
int32_t MonsterController::GetAbilityTagSum(const std::string& tag, bool withDisabled) {
    int32_t sum = 0;
    EachSlot(*this, [&](const AbilitySlot& slot) {
        if (Ability* a = Counted(slot, withDisabled); a && a->ContainsTag(tag)) sum += a->GetTag(tag);
    });
    return sum;
}

bool MonsterController::HasAbilityTag(const std::string& tag, bool withDisabled) {
    bool found = false;
    // EachSlot cannot be stopped early, so after the first match the remaining slots get a null
    // ability and skip the tag lookup.
    EachSlot(*this, [&](const AbilitySlot& slot) {
        if (Ability* a = found ? nullptr : Counted(slot, withDisabled); a && a->ContainsTag(tag)) found = true;
    });
    return found;
}

// The first match in holder order wins. A result of 0 can mean a missing tag or a tag whose value
// is 0; HasAbilityTag tells them apart.
int32_t MonsterController::GetAbilityTag(const std::string& tag, bool withDisabled) {
    bool found = false;
    int32_t value = 0;
    EachSlot(*this, [&](const AbilitySlot& slot) {
        if (Ability* a = found ? nullptr : Counted(slot, withDisabled); a && a->ContainsTag(tag)) {
            found = true;
            value = a->GetTag(tag);
        }
    });
    return value;
}

std::vector<int32_t> MonsterController::GetAbilityTags(const std::string& tag, bool withDisabled) {
    std::vector<int32_t> values;
    EachSlot(*this, [&](const AbilitySlot& slot) {
        if (Ability* a = Counted(slot, withDisabled); a && a->ContainsTag(tag)) values.push_back(a->GetTag(tag));
    });
    return values;
}

// Appends to whatever the caller's list already holds, and includes disabled abilities.
void MonsterController::CollectAbilities(std::vector<engine::Ref<Ability>>& out) const {
    const auto take = [&](const AbilitySlotPtr& slot) {
        if (slot && slot->ability) out.push_back(slot->ability);
    };
    for (const std::vector<AbilitySlotPtr>* list : {&abilities, &clonedAbilities, &hiddenAbilities})
        for (const AbilitySlotPtr& slot : *list) take(slot);
    take(skillAbility);
}

bool MonsterController::ForgetAbility(int32_t index, bool recycle) {
    if (index < 0) return ForgetAbilityInternal(~index, hiddenAbilities, false);
    // The clone goes first, while its master still sits at this index. CloneOf starts from the
    // master's slot, so afterwards the pair could no longer be matched.
    UncloneAbility(index);
    return ForgetAbilityInternal(index, abilities, recycle);
}

// A main-list ability is forgotten through the index overload, so that its clone goes with it. The
// skill ability is not searched for and gives false.
bool MonsterController::ForgetAbility(Ability* ability) {
    if (!ability) return false;
    const auto holds = [ability](const AbilitySlotPtr& s) { return s && s->ability.get() == ability; };
    if (const auto it = std::find_if(abilities.begin(), abilities.end(), holds); it != abilities.end())
        return ForgetAbility(static_cast<int32_t>(it - abilities.begin()), false);
    // Never a different ability: the other lists are searched by identity too.
    for (std::vector<AbilitySlotPtr>* list : {&clonedAbilities, &hiddenAbilities})
        if (const auto it = std::find_if(list->begin(), list->end(), holds); it != list->end())
            return ForgetAbilityInternal(static_cast<int32_t>(it - list->begin()), *list, false);
    return false;
}

// The largest index is clamped to the last slot, so the list shrinks from its end until slot 0 is
// left: four abilities take three rounds. The break stops the loop when a forget fails and the
// size might not change.
void MonsterController::ForgetAllAbilities() {
    while (abilities.size() > 1)
        if (!ForgetAbility(std::numeric_limits<int32_t>::max(), false)) break;
}

// The complement of the smallest int32 is the largest, which the clamp again turns into the last
// slot. Here the list is emptied completely.
void MonsterController::ForgetAllHiddenAbilities() {
    while (!hiddenAbilities.empty())
        if (!ForgetAbility(std::numeric_limits<int32_t>::min(), false)) break;
}

bool MonsterController::ForgetLatestAbility() {
    return ForgetAbility(static_cast<int32_t>(abilities.size()) - 1, false);
}

bool MonsterController::IsAbilityFull() const {
    return static_cast<int32_t>(abilities.size()) >= GameSetting::instance()->maxAbilityCount;
}

// An index past the end is clamped, not refused: in a list of three, 2 and 50 both remove the last
// slot. The OnForget passives run while the ability is still in place; OnExit and the destruction
// follow once the slot has left the list.
bool MonsterController::ForgetAbilityInternal(int32_t index, std::vector<AbilitySlotPtr>& list, bool recycle) {
    if (list.empty()) return false;
    index = std::clamp(index, 0, static_cast<int32_t>(list.size()) - 1);
    // A copy of the shared pointer keeps the slot alive through the trigger and the erase, and
    // serves as the identity to search for afterwards.
    const AbilitySlotPtr slot = list[static_cast<size_t>(index)];
    if (Ability* ability = slot ? slot->ability.get() : nullptr) {
        Ability::ApplyPassiveAbility(this, nullptr, ability, Ability::When::OnForget);
        const Settings::AbilitySetting::Effect* config = ability ? ability->config() : nullptr;
        if (recycle && config && config->recycle > 0)
            if (GameManager* run = GameManager::instance())
                run->PlayCoinEffect(transform()->position(), config->recycle);
    }
    // The forget trigger may have changed the list: remove the slot itself.
    const auto at = std::find(list.begin(), list.end(), slot);
    if (at == list.end()) return false;
    list.erase(at);
    if (Ability* ability = slot ? slot->ability.get() : nullptr) {
        ability->OnExit();
        engine::DestroyImmediate(ability);
    }
    // The erase moved later clones down by one, so their stored indices no longer fit.
    if (&list == &clonedAbilities) RenumberClones();
    OnAbilityChanges();
    return true;
}

// Moves the time of last use back until the cooldown has just run out: at time 30, an ability used
// at 25 with a cooldown of 8 gets 22. Returns whether a cooldown was still running.
bool MonsterController::ResetAbilityCooldowns() {
    bool any = false;
    const float now = engine::Time::time();
    for (size_t i = 0; i < abilities.size(); ++i) {
        // The slot is copied and the size read again each round, because OnAbilitySlotAvailable
        // runs passives that may change the list.
        const AbilitySlotPtr slot = abilities[i];
        Ability* a = slot ? slot->ability.get() : nullptr;
        if (!a || a->lastused < 0.0f) continue;
        const float cooldown = a->GetCooldown();
        if (cooldown > 0.0f && now - a->lastused < cooldown) {
            any = true;
            // Early in the run now - cooldown is negative and would read as
            // no cooldown at all: the cooldown ends here instead.
            if (now - cooldown >= 0.0f)
                a->SetLastused(now - cooldown);
            else
                OnAbilitySlotAvailable(slot, static_cast<int32_t>(i));
        }
    }
    return any;
}

bool MonsterController::LevelUp(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(abilities.size())) return false;
    const AbilitySlotPtr slot = abilities[static_cast<size_t>(index)];
    Ability* const a = slot ? slot->ability.get() : nullptr;
    if (!a || a->quality > AbilityQuality::Good) return false;
    return ReplaceAbility(a, a->setting);
}

bool MonsterController::LevelDown(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(abilities.size())) return false;
    const AbilitySlotPtr slot = abilities[static_cast<size_t>(index)];
    Ability* const a = slot ? slot->ability.get() : nullptr;
    if (!a || a->quality <= AbilityQuality::Bad) return false;
    return ReplaceAbility(a, a->setting);
}

bool MonsterController::Evolution() {
    // Read before LevelUp, whose replacement runs forget and learn triggers that may change HP and
    // shield.
    const int32_t hp = HP;
    const int32_t sd = SD;
    const bool done = LevelUp(0);
    SetHP(hp);
    IncShield(sd, true);
    return done;
}

bool MonsterController::ReplaceAbility(Ability* ability, const std::shared_ptr<Settings::AbilitySetting>& asked) {
    // Held here: the setting may be the forgotten ability's own field.
    const std::shared_ptr<Settings::AbilitySetting> setting = asked;
    const auto it = std::find_if(abilities.begin(), abilities.end(),
                                 [ability](const AbilitySlotPtr& s) { return ability && s && s->ability.get() == ability; });
    if (it == abilities.end()) return false;
    // What cannot be learned keeps the old ability: asked before it goes.
    if (!Ability::CanCreate(setting.get())) return false;
    // Applies the duplicate rule of the learn step, but leaves out the old ability so that it can
    // be replaced by its own setting. Left to the learn step alone, a refusal would come after the
    // old ability was destroyed.
    if (!setting->repeat) {
        const Settings::AbilitySetting* const s = setting.get();
        bool held = false;
        EachSlot(*this, [&](const AbilitySlot& slot) {
            const Ability* a = slot.ability.get();
            if (a && a != ability && a->setting.get() == s) held = true;
        });
        if (held) return false;
    }
    // The index is reused to keep the order. Replacing 1 of three slots leaves two and inserts
    // between them; replacing 2 leaves two and appends.
    const auto i = static_cast<int32_t>(it - abilities.begin());
    if (!ForgetAbility(i, false)) return false;
    return LearnCertainAbility(setting, false, i, true, LearnTrigger::OnLearn);
}

// --- clones ---

int32_t MonsterController::CloneOf(int32_t idx) {
    if (idx < 0 || idx >= static_cast<int32_t>(abilities.size())) return -1;
    const Ability* master = abilities[static_cast<size_t>(idx)] ? abilities[static_cast<size_t>(idx)]->ability.get() : nullptr;
    // Without a bag there is nothing to pair by: a null save would equal that of another ability
    // without one.
    if (!master || !master->save) return -1;
    // By identity: the clone holds the master's very record bag.
    for (size_t j = 0; j < clonedAbilities.size(); ++j) {
        const Ability* c = clonedAbilities[j] ? clonedAbilities[j]->ability.get() : nullptr;
        if (c && c != master && c->save == master->save) return static_cast<int32_t>(j);
    }
    return -1;
}

// With clones 0, 1 and 2, removing 1 moves the last to index 1 while its record still says 2.
// Writing through the clone updates the master's record too.
void MonsterController::RenumberClones() {
    // Each clone's bag is its master's: the "clone" records follow the list.
    for (size_t j = 0; j < clonedAbilities.size(); ++j)
        if (Ability* c = clonedAbilities[j] ? clonedAbilities[j]->ability.get() : nullptr)
            if (c->HasSave(SaveKeyCloneAbility)) c->SetSave(SaveKeyCloneAbility, static_cast<int32_t>(j));
}

bool MonsterController::CloneAbility(int32_t idx) {
    if (idx < 0 || idx >= static_cast<int32_t>(abilities.size())) return false;
    Ability* const master = abilities[static_cast<size_t>(idx)] ? abilities[static_cast<size_t>(idx)]->ability.get() : nullptr;
    if (!master) return false;
    // The current size is the index the clone is about to get, since the largest int32 as position
    // appends: with two clones present, the new one is number 2.
    master->SetSave(SaveKeyCloneAbility, static_cast<int32_t>(clonedAbilities.size()));
    return LearnCertainAbilityInternal(master->setting, false, true, std::numeric_limits<int32_t>::max(),
                                       &clonedAbilities, false, LearnTrigger::All, master->save);
}

bool MonsterController::UncloneAbility(int32_t idx) {
    if (idx < 0 || idx >= static_cast<int32_t>(abilities.size())) return false;
    Ability* const master = abilities[static_cast<size_t>(idx)] ? abilities[static_cast<size_t>(idx)]->ability.get() : nullptr;
    if (!master) return false;
    const int32_t r = CloneOf(idx);
    if (r < 0) return false;
    if (!ForgetAbilityInternal(r, clonedAbilities, false)) return false;
    // Deleted only after the clone has been forgotten, so a failed forget leaves the master's
    // record in place.
    master->DelSave(SaveKeyCloneAbility);
    return true;
}

std::vector<int32_t> MonsterController::GetMasterAbilities() {
    std::vector<int32_t> masters;
    for (int32_t i = 0; i < static_cast<int32_t>(abilities.size()); ++i)
        if (CloneOf(i) >= 0) masters.push_back(i);
    return masters;
}

// Works on the difference: with masters 0 and 2 and a request for 2 and 3, it unclones 0, clones 3
// and leaves 2 alone. The result says that a difference was found, not that each step succeeded.
bool MonsterController::SetMasterAbilities(const std::vector<int32_t>& abs) {
    const std::vector<int32_t> current = GetMasterAbilities();
    const auto has = [](const std::vector<int32_t>& v, int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    bool called = false;
    for (int32_t i : current)
        if (!has(abs, i)) {
            UncloneAbility(i);
            called = true;
        }
    for (int32_t i : abs)
        if (!has(current, i)) {
            CloneAbility(i);
            called = true;
        }
    return called;
}

void MonsterController::OnAchieveAbilityTask(Ability*) {}

} // namespace game
