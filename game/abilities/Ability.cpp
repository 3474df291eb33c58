/*
 * Runs a passive ability from its settings record: entry applies modifiers, status, immunity and
 * missions, and exit takes the effects on the owner back. Events reach the static dispatcher,
 * which orders the owner's abilities by priority and lets each one test its triggers against the
 * enabled flag and the cooldown. lastused and isenabled carry that state between events, while
 * inStatus tracks a separate on and off state that follows a flag of the owner. CreateAbility must
 * fill in source and setting before OnEnter reads them. Subclasses join in through the virtual
 * hooks and OnTrigger.
 */
#include "game/abilities/Ability.h"

#include <algorithm>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/LentList.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/ui/hud/GameUI.h"
#include "game/settings/GameSetting.h"
#include "game/settings/LotterySetting.h"
#include "game/skills/Skill.h"

namespace game {

// A missing setting or quality is logged and gives null, so callers have to check the result.
std::shared_ptr<Settings::AbilitySetting::Effect> Ability::GetConfig(const Settings::AbilitySetting* setting,
                                                                    AbilityQuality quality) {
    std::shared_ptr<Settings::AbilitySetting::Effect> found = setting ? setting->GetConfig(quality) : nullptr;
    if (!found)
        engine::Log::Error(engine::Format("config is null:{0}-{1}", setting ? setting->name : std::string(),
                                          std::string(EnumTraits<AbilityQuality>::Name(quality))));
    return found;
}

const Settings::AbilitySetting::Effect* Ability::config() {
    // A found record is cached for later calls. A missing one is looked up, and logged, again on
    // the next call.
    if (!_config) _config = GetConfig(setting.get(), quality);
    return _config.get();
}

namespace {

float Now() { return engine::Time::time(); }

engine::GameObject* PlayOn(MonsterController* owner, const Settings::EffectSetting& shown) {
    game::Monster* m = owner ? owner->Monster() : nullptr;
    if (!m || !shown.effect) return nullptr;
    return m->PlayEffect(*shown.effect, shown.mode);
}

bool HasTag(const std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::Tag>>& tags, const std::string& key) {
    return std::any_of(tags.begin(), tags.end(), [&](const auto& t) { return t && t->key == key; });
}

const Settings::AbilitySetting::Effect::Tag* FindTag(
    const std::vector<std::shared_ptr<Settings::AbilitySetting::Effect::Tag>>& tags, const std::string& key) {
    for (const auto& t : tags)
        if (t && t->key == key) return t.get();
    return nullptr;
}

} // namespace

// --- life cycle ---

void Ability::OnEnter() {
    MonsterController* const owner = source.get();
    if (setting) {
        if (engine::GameObject* shown = PlayOn(owner, setting->stayEffect)) stayEffect = shown;
        if (engine::GameObject* shown = PlayOn(owner, setting->effect)) effect = shown;
    }
    const Effect* c = config();
    // Without a record or an owner the entry stops here, so the ability is neither enabled nor
    // loaded.
    if (!c || !owner) return;
    for (const auto& s : c->strengthen)
        if (s) CreateStrengthenModifier(*s);
    if (!c->status.empty() && c->status.front()) {
        status = c->status.front();
        if (DynamicStatusAttribute* flag = StatusFlag(owner, status->type)) {
            ListenStatus(true);
            // Replays the flag's present value. If the flag was already on, the listener alone
            // would wait for a change and the status would not begin.
            OnStatusChanges(flag->Attribute(), false);
        }
    }
    if (!c->immune.empty()) {
        immueBuffMaskBit = owner->immueBuffMaskBit.GetModifyZone();
        int32_t mask = 0;
        for (const auto& i : c->immune)
            if (i) mask |= static_cast<int32_t>(i->buff);
        // The buffs are joined as bits, so values 1 and 4 give a mask of 5. The zone keeps this
        // ability's share separate from others'.
        immueBuffMaskBit->Attribute(mask);
    }
    for (const auto& m : c->mission)
        if (m && m->task) tasksys.AddTask(m->task);
    // Stamped after the status replay above; an earlier stamp could make that replay refuse the
    // status as still cooling.
    if (c->cooldown > 0.0f) SetLastused(Now());
    // The out-of-fight rule beats AutoEnable, which is asked only when the rule does not apply.
    SetEnabled(!owner->InBattle() && c->disableOutOfFight ? false : AutoEnable());
    // Comes last so that whatever an overriding Load sets, such as enabling the ability at a saved
    // cap, is not undone by the line above.
    Load();
}

void Ability::OnExit() {
    // Goes first, while the owner can still be reached to remove the summons and surrounding
    // shots.
    SetEnabled(false);
    DeleteModifiers();
    if (status) {
        // Stops listening before leaving the status, so a flag change caused by the exit skill
        // cannot start it again.
        ListenStatus(false);
        OnStatusChanges(false, false);
    }
    if (statusEffect) engine::DestroyImmediate(statusEffect.get());
    if (immueBuffMaskBit) {
        immueBuffMaskBit->Clear();
        immueBuffMaskBit.reset();
    }
    if (effect) engine::DestroyImmediate(effect.get());
    if (stayEffect) engine::DestroyImmediate(stayEffect.get());
}

void Ability::SetEnabled(bool enabled) {
    // The hooks below run only on a real change, so callers such as an Update may repeat the same
    // value every frame.
    if (enabled == isenabled) return;
    isenabled = enabled;
    // Switching on also starts the cooldown, so an ability with one is not ready at the moment it
    // is enabled.
    if (enabled && GetCooldown() > 0.0f) SetLastused(Now());
    if (effect) effect->SetActive(enabled);
    if (enabled)
        OnABEnable();
    else
        OnABDisable();
}

void Ability::OnABEnable() {
    MonsterController* const owner = source.get();
    game::Monster* m = owner ? owner->Monster() : nullptr;
    const Effect* c = config();
    if (!m || !c) return;
    for (const auto& s : c->surround) {
        if (!s) continue;
        // The template's shot, or the first shot under the root template.
        const TemplateRef& from = s->bullet ? s->bullet : s->bulletRoot;
        if (!from) continue;
        engine::GameObject* const made = engine::Instantiate(*from, m->transform(), false);
        // The search starts at the made object and covers its children, so it serves a shot
        // template and a root with a shot inside alike.
        MainBullet* const shot = made ? made->GetComponentInChildren<MainBullet>(true) : nullptr;
        if (!shot) continue;
        auto info = std::make_shared<game::Monster::ShotInfo>();
        info->shooter = owner;
        info->monster = owner;
        info->shotTemplate = shot;
        info->bullet = false;
        info->angle = m->ActualFaceDegree();
        m->DoShot(info);
        // This instance is the template of the shots just fired. OnABDisable needs the same
        // pointer to find and remove them.
        surroundBullets.emplace_back(shot);
    }
    CreateSummons(-1);
}

void Ability::OnABDisable() {
    RemoveSummons();
    game::Monster* m = source ? source->Monster() : nullptr;
    for (const engine::Ref<MainBullet>& shot : surroundBullets)
        if (m && shot) m->RemoveBulletsForTemplate(shot.get());
    // The list is emptied even when the owner is gone, so a later enable starts with no old
    // templates.
    surroundBullets.clear();
}

// --- cooldown ---

float Ability::GetCooldown() {
    const auto* c = config();
    return c ? c->cooldown : 0.0f;
}

void Ability::SetLastused(float time) {
    lastused = time;
    // Reads the cached record without a lookup. A subclass that overrides only GetCooldown does
    // not reach OnCooldown through here, as the record's own cooldown is tested.
    const Effect* c = _config.get();
    if (time >= 0.0f && c && c->cooldown > 0.0f) OnCooldown();
}

bool Ability::IsCooling(float now) {
    const float c = GetCooldown();
    // A negative lastused means that no cooldown is running. Used at 10 with a cooldown of 4, the
    // ability cools at 13.9 and is ready at 14.
    return lastused >= 0.0f && c > 0.0f && now < lastused + c;
}

void Ability::OnCooldown() {
    if (stayEffect) stayEffect->SetActive(false);
}

void Ability::OnAvailable() {
    MonsterController* const owner = source.get();
    const Effect* c = config();
    if (owner && c && !c->status.empty() && c->status.front()) {
        status = c->status.front();
        // Tries again a status that was refused while cooling. If it is already running, inStatus
        // turns the call into nothing.
        if (DynamicStatusAttribute* flag = StatusFlag(owner, status->type)) OnStatusChanges(flag->Attribute(), false);
    }
    // An owner already unable to act sends no new change when the cooldown ends, so its enter
    // triggers are offered here.
    if (owner && owner->inNoAct.Attribute()) ApplyPassiveAbility(owner, nullptr, this, When::OnNoActEnter);
    if (stayEffect) stayEffect->SetActive(true);
}

// --- status ---

DynamicStatusAttribute* Ability::StatusFlag(MonsterController* owner, Status::Type type) {
    if (!owner) return nullptr;
    switch (type) {
    case Status::Type::InLowHealth: return &owner->inLowHealth;
    case Status::Type::InLuckBullet: return &owner->inLuckBullet;
    case Status::Type::InPowerUp: return &owner->inPowerUp;
    case Status::Type::InShieldBreak: return &owner->inShieldBreak;
    case Status::Type::InNoAct: return &owner->inNoAct;
    case Status::Type::InNoMov: return &owner->inNoMov;
    case Status::Type::InFullHealth: return &owner->inFullHealth;
    case Status::Type::InStealthing: return &owner->inStealthing;
    case Status::Type::InDebuff: return &owner->inDebuff;
    // Other types have no flag to follow, so OnEnter neither listens for them nor starts a status.
    default: return nullptr;
    }
}

void Ability::ListenStatus(bool on) {
    DynamicStatusAttribute* flag = status ? StatusFlag(source.get(), status->type) : nullptr;
    if (!flag) return;
    // Zero means not subscribed, which keeps a second call from adding another listener. The
    // callback holds a bare this, so it must be removed before the ability is destroyed.
    if (on && statusListener_ == 0)
        statusListener_ = flag->onAttributeChanges.Add([this](bool now, bool old) { OnStatusChanges(now, old); });
    else if (!on && statusListener_ != 0) {
        flag->onAttributeChanges.Remove(statusListener_);
        statusListener_ = 0;
    }
}

void Ability::ShowStatusEffect() {
    MonsterController* const owner = source.get();
    if (statusEffect) {
        // A kept room effect is moved under the current room, which may not be the one it was
        // first shown in.
        if (status->stayEffect.mode == MonsterTypes::EffectMode::Room) {
            const GameManager* run = GameManager::instance();
            if (Room* room = run ? run->CurrentRoom() : nullptr; room && room->effect)
                statusEffect->transform()->SetParent(room->effect.get());
        }
        statusEffect->SetActive(true);
    } else if (engine::GameObject* shown = PlayOn(owner, status->stayEffect)) {
        statusEffect = shown;
    }
}

void Ability::HideEffect(const engine::Ref<engine::GameObject>& shown) {
    // Hidden and not destroyed, so that ShowStatusEffect can use the same object again; OnExit
    // destroys it.
    if (shown) shown->SetActive(false);
}

// The old value is ignored. inStatus decides whether anything is to be done, which makes repeated
// calls with the same value harmless.
void Ability::OnStatusChanges(bool now, bool) {
    MonsterController* const owner = source.get();
    if (!owner || !status) return;
    const float c = GetCooldown();
    if (now && !inStatus) {
        // A status refused while cooling begins again from OnAvailable.
        if (lastused >= 0.0f && c > 0.0f && !status->cooldownIgnore && Now() < lastused + c) {
            owner->OnAbilityTagChanges();
            return;
        }
        inStatus = true;
        if (!status->strengthen.empty() && status->strengthen.front()) {
            DeleteModifier(statusModifier);
            statusModifier = CreateStrengthenModifier(*status->strengthen.front());
        }
        if (status->buff != MonsterControllerTypes::BuffType::None) {
            // Stashes only when nothing is held already, so an earlier stash waiting to be
            // restored is not overwritten.
            if (statusBuffsToRestore.empty()) statusBuffsToRestore = owner->StashBuffs(status->buff);
            // The buff has no end of its own and stays until the status leaves and marks it. A
            // stack of zero or less counts as one.
            statusBuffs = owner->InsertBuff(static_cast<int32_t>(status->buff), Buff::RemoveType::Never,
                                            Buff::StackType::Auto, 0.0f, 0, std::max(status->stack, 1), false, true,
                                            nullptr);
        }
        ShowStatusEffect();
        if (status->enterSkill) Skill::ApplySkill(status->enterSkill, owner, owner, owner->transform()->position());
        if (c > 0.0f && !status->cooldownIgnore) {
            SetLastused(Now());
            if (status->exitStatusWhenCooldown) {
                // Leaves the status in the same call that entered it, so both the enter and exit
                // skills run. The nested call tells the owner about the tags, hence the return.
                OnStatusChanges(false, true);
                return;
            }
        }
    } else if (!now && inStatus) {
        inStatus = false;
        DeleteModifier(statusModifier);
        statusModifier.reset();
        if (status->buff != MonsterControllerTypes::BuffType::None) {
            // The ability's own buffs are marked for removal before the stashed ones come back.
            for (const auto& b : statusBuffs)
                if (b) b->MarkAsRemove();
            statusBuffs.clear();
            for (const auto& b : statusBuffsToRestore)
                if (b) owner->RestoreBuff(b->type, b);
            statusBuffsToRestore.clear();
        }
        if (status->exitSkill) Skill::ApplySkill(status->exitSkill, owner, owner, owner->transform()->position());
        HideEffect(statusEffect);
    }
    // Tags from the status count only while inStatus is set, so the owner is told after that flag
    // has settled.
    owner->OnAbilityTagChanges();
}

// --- strengthening ---

Ability::ModifierPtr Ability::NewModifier() {
    MonsterController* const owner = source.get();
    if (!owner) return nullptr;
    ModifierPtr m = owner->NewModifier();
    // Listed here so that OnExit can clear the modifier even if the caller drops the pointer.
    modifiers.push_back(m);
    return m;
}

Ability::ModifierPtr Ability::CreateStrengthenModifier(const Strengthen& s) {
    ModifierPtr m = NewModifier();
    if (!m) return nullptr;
    const auto& att = GameSetting::instance()->attSetting;
    // Flat stats are counted in units from the game settings: 3 with a unit of 5 gives 15.
    m->health->Attribute(s.health * att.health.unit);
    m->damage->Attribute(s.damage * att.damage.unit);
    m->shield->Attribute(s.shield * att.shield.unit);
    m->bullet->Attribute(s.bullet * att.bullet.unit);
    m->shieldRecover->Attribute(s.shieldRecover);
    m->bulletRecover->Attribute(s.bulletRecover);
    // These are changes per mille around one: 250 gives 1.25, 0 leaves the stat as it is, and
    // -1000 gives zero.
    m->healthMultiplier->Attribute((s.healthMultiplier + 1000.0f) / 1000.0f);
    m->damageMultiplier->Attribute((s.damageMultiplier + 1000.0f) / 1000.0f);
    m->shieldMultiplier->Attribute((s.shieldMultiplier + 1000.0f) / 1000.0f);
    m->bulletMultiplier->Attribute((s.bulletMultiplier + 1000.0f) / 1000.0f);
    m->bodySizeMultiplier->Attribute((s.bodySizeMultiplier + 1000.0f) / 1000.0f);
    // The two speeds leave out the one: 250 gives 0.25 and 0 gives 0.
    m->attackSpeedMultiplier->Attribute(s.attackSpeedMultiplier / 1000.0f);
    m->moveSpeedMultiplier->Attribute(s.moveSpeedMultiplier / 1000.0f);
    return m;
}

bool Ability::DeleteModifier(const ModifierPtr& modifier) {
    if (!modifier) return false;
    // Cleared before the search, so a modifier that is not in the list loses its effect too,
    // although the result is false.
    modifier->Clear();
    const auto it = std::find(modifiers.begin(), modifiers.end(), modifier);
    if (it == modifiers.end()) return false;
    modifiers.erase(it);
    return true;
}

void Ability::DeleteModifiers() {
    for (const ModifierPtr& m : modifiers)
        if (m) m->Clear();
    modifiers.clear();
    // The status modifier sits in the same list and has just been cleared. Resetting it makes the
    // later status exit skip it.
    statusModifier.reset();
}

// --- tags ---

bool Ability::ContainsTag(const std::string& key) {
    const auto* c = config();
    if (!c) return false;
    return HasTag(c->tag, key) || (inStatus && status && HasTag(status->tag, key));
}

int32_t Ability::GetTag(const std::string& key) {
    const auto* c = config();
    if (!c) return 0;
    // The record's own tag wins over one from the status. A result of 0 may mean a missing tag or
    // a value of zero; ContainsTag tells them apart.
    if (const auto* t = FindTag(c->tag, key)) return t->val;
    if (inStatus && status)
        if (const auto* t = FindTag(status->tag, key)) return t->val;
    return 0;
}

namespace {
template <class T>
T At(const std::vector<T>& list, size_t i) {
    // An index past the end gives an empty reference, so a setting may list fewer assets than a
    // caller asks for.
    return i < list.size() ? list[i] : T();
}
} // namespace

AssetRef<Settings::SkillSetting> Ability::ReferencedSkill(size_t i) const {
    return setting && setting->reference ? At(setting->reference->skill, i) : nullptr;
}

AssetRef<MonsterLotterySetting> Ability::ReferencedMon(size_t i) const {
    return setting && setting->reference ? At(setting->reference->mon, i) : nullptr;
}

TemplateRef Ability::ReferencedEffect(size_t i) const {
    return setting && setting->reference ? At(setting->reference->effect, i) : nullptr;
}

bool Ability::OnTrigger(When, MonsterController*, MonsterController*, const engine::Vector3&) { return false; }

void Ability::Awake() {
    // The actor is looked up on the game object because CreateAbility sets source only after the
    // component has been added.
    if (MonsterController* actor = gameObject()->GetComponent<MonsterController>()) actor->AttachAbility(this);
}

void Ability::OnDestroy() {
    // The listener points at this object, so leaving it in place would let the flag call a
    // destroyed ability.
    ListenStatus(false);
    if (MonsterController* actor = gameObject()->GetComponent<MonsterController>()) actor->DetachAbility(this);
}

// --- the dispatcher ---

void Ability::ApplyPassiveAbilities(MonsterController* source, MonsterController* target, When when, bool force,
                                    const engine::Vector3& pos) {
    if (!source) return;
    // An owner without health left fires nothing but its death triggers.
    if (source->HP <= 0 && when != When::OnDead) return;
    // Triggers fire per frame and nest (a trigger's hit fires the target's):
    // each call borrows the spare list, a nested one finds it taken.
    thread_local std::vector<engine::Ref<Ability>> spare;
    engine::LentList lend(spare);
    std::vector<engine::Ref<Ability>>& order = lend.list();
    source->CollectAbilities(order);
    if (order.empty()) return;
    // The reversal decides ties. A, B and C collected with priorities 0, 5 and 0 become C, B, A
    // and then run as B, C, A.
    std::reverse(order.begin(), order.end());
    // A stable insertion sort by descending priority: the same order as a
    // stable sort, without its scratch buffer (an actor holds few abilities).
    const auto priority = [](const engine::Ref<Ability>& a) {
        const auto* c = a->config();
        return c ? c->priority : 0;
    };
    for (size_t i = 1; i < order.size(); ++i) {
        engine::Ref<Ability> moving = std::move(order[i]);
        const auto p = priority(moving);
        size_t j = i;
        for (; j > 0 && priority(order[j - 1]) < p; --j) order[j] = std::move(order[j - 1]);
        order[j] = std::move(moving);
    }
    // An earlier ability's trigger may destroy a later one, so the reference is tested just before
    // its turn.
    for (const engine::Ref<Ability>& ability : order)
        if (ability) ApplyPassiveAbility(source, target, ability.get(), when, force, pos);
}

void Ability::ApplyPassiveAbility(MonsterController* source, MonsterController* target, Ability* ability, When when,
                                  bool force, const engine::Vector3& pos) {
    if (ability) ability->OnPassive(source, target, when, force, pos);
}

void Ability::OnPassive(MonsterController* src, MonsterController* target, When when, bool force,
                        const engine::Vector3& pos) {
    using Type = Effect::Trigger::Type;
    const Effect* c = config();
    if (!src || !c || c->trigger.empty() || !src->Monster()) return;
    const std::shared_ptr<Effect> keep = _config;  // the record outlives a forget inside the loop
    const engine::Ref<Ability> self(this);
    // Taken once for the whole pass, so the triggers are judged by the state before it. Two
    // triggers for one event can both fire, although the first restarts the cooldown.
    const float cooldown = GetCooldown();
    const float used = lastused;
    const bool enabled = isenabled;
    for (const auto& trigger : keep->trigger) {
        if (!self) return;
        if (!trigger) continue;
        When k = trigger->when;
        // The combined event stands for just one of the two: the shield break if the actor uses a
        // shield, otherwise death.
        if (k == When::OnShieldBreakOrDead) k = src->useShield ? When::OnShieldBreak : When::OnDead;
        // A disabled ability waits here for the event that starts its cooldown. That event stamps
        // the time and enables it again, undoing the switch-off made after firing.
        if (!force && !enabled && !trigger->cooldownIgnored) {
            if (trigger->whenToEnterCooldown != When::None && trigger->whenToEnterCooldown == when) {
                SetLastused(Now());
                SetEnabled(true);
            }
            continue;
        }
        if (k != when) continue;
        if (!force && !(used < 0.0f || cooldown <= 0.0f || trigger->cooldownIgnored || Now() >= used + cooldown))
            continue;
        // A stored value of zero or more means that this trigger has already applied, so it does
        // not fire again.
        if (!trigger->saveKey.empty() && GetSave(trigger->saveKey) >= 0) continue;
        bool applied = false;
        ++triggersFired;
        switch (trigger->type) {
        case Type::UseSkill: {
            // A zero position stands for none given and is replaced by the owner's place; an event
            // exactly at the origin is treated the same way.
            const engine::Vector3 centre = pos == engine::Vector3() ? src->transform()->position() : pos;
            applied = Skill::ApplySkill(trigger->useSkill.skill, src, target, centre);
            break;
        }
        case Type::ReplaceAbility: {
            if (trigger->replaceAbility.probablity >= 1) {
                GameManager* run = GameManager::instance();
                const auto random = run ? run->GetCurrentRandom() : nullptr;
                const int32_t draw = random ? random->Next(0, 1000) : engine::Random::Range(0, 1000);
                // The chance is per mille: at 250 a draw of 249 goes on and 250 stops. A chance
                // below 1 skips the draw and goes straight to the replacement.
                if (draw >= trigger->replaceAbility.probablity) break;
            }
            GameManager* const run = GameManager::instance();
            const auto drawn = MonsterGenerator::GenerateAbility(
                trigger->replaceAbility.lottery.shared(), static_cast<int32_t>(Settings::AbilitySetting::DropPool::Grow),
                run ? &run->ExcludedAbilities : nullptr, nullptr, false, 0);
            // Nothing drawn: nothing to replace with, the ability stays.
            if (!drawn.ability) break;
            src->ReplaceAbility(this, drawn.ability.shared());
            if (src->IsPlayer())
                if (GameUI* hud = GameUI::instance()) hud->Dirty();
            // Leaves without touching members again, as the replaced ability may no longer exist.
            // The forget case returns for the same reason.
            return;
        }
        case Type::Resummons:
            ReSummons();
            applied = true;
            break;
        case Type::ForgetAbility:
            src->ForgetAbility(this);
            return;
        // The remaining types belong to the subclasses. The base OnTrigger returns false, so they
        // count as not applied unless overridden.
        default: applied = OnTrigger(when, src, target, pos); break;
        }
        if (!self) return;
        // A forced pass leaves the cooldown alone, and so does a failed attempt when the trigger
        // asks for success first.
        if (!force && !trigger->cooldownIgnored && !(trigger->cooldownRequireApplied && !applied)) {
            // A negative cooldown means one use: the ability is switched off until something
            // enables it again.
            if (cooldown >= 0.0f)
                SetLastused(Now());
            else
                SetEnabled(false);
        }
        if (trigger->whenToEnterCooldown != When::None) SetEnabled(false);
        if (applied && !trigger->saveKey.empty()) SetSave(trigger->saveKey, 0);
        PlayOn(src, trigger->triggerEffect);
        if (trigger->popup && setting) src->ShowIconTrigger(setting->icon.shared());
    }
}

bool Ability::CanCreate(const Settings::AbilitySetting* setting) {
    // An empty custom name stands for a plain Ability, the same choice CreateAbility makes. Any
    // other name must be registered as a kind of Ability.
    return setting && (setting->custom.empty() || engine::ComponentRegistry::IsA<Ability>(setting->custom));
}

Ability* Ability::CreateAbility(const std::shared_ptr<Settings::AbilitySetting>& setting, AbilityQuality quality,
                                MonsterController* owner, std::shared_ptr<TaskData> save) {
    if (!setting || !owner) return nullptr;
    engine::GameObject* const go = owner->gameObject();
    Ability* const made = setting->custom.empty() ? go->AddComponent<Ability>() : go->AddComponentAs<Ability>(setting->custom);
    if (!made) return nullptr;
    made->source = owner;
    made->setting = setting;
    made->quality = quality;
    made->tasksys.dataSource = made;
    made->tasksys.owner = made;
    // Without a save passed in, the new ability keeps the one it was made with.
    if (save) made->save = std::move(save);
    return made;
}

// --- once a fight ---

void OnceInBattleAbility::OnEnter() {
    Ability::OnEnter();
    // Undoes any enabling by the base, so the ability waits for the next fight to start.
    SetEnabled(false);
}

// Has no effect if the ability is still on from an earlier fight, as SetEnabled ignores an
// unchanged value.
void OnceInBattleAbility::OnMonsterStartFight() { SetEnabled(true); }

ENGINE_MESSAGES(OnceInBattleAbility, Ability,
                ENGINE_RECEIVER(OnceInBattleAbility, "OnMonsterStartFight", OnMonsterStartFight))
ENGINE_REGISTER_COMPONENT(OnceInBattleAbility)

ENGINE_REGISTER_COMPONENT(Ability)

} // namespace game
