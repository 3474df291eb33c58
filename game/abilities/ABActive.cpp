/*
 * Nine abilities that act on the fight as it runs. They are driven in three ways: per-frame Update
 * calls, OnTrigger calls that return true when the ability took the event, and messages bound by
 * name in the tables at the end. State lives in the ability between those calls: phase timers,
 * counters, a waiting summon recipe. Owners, summons and effects are held as references that may
 * have gone empty, so the methods test them before use. The OnEnter overrides also call the base
 * entry, some setting up their own state before it and some looking up surround shots after it.
 */
#include "game/abilities/ABActive.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/Monster.h"
#include "game/dungeon/Room.h"
#include "game/player/MonsterSlot.h"
#include "game/actors/controllers/SimpleControllers.h"
#include "game/player/PlayerController.h"
#include "game/projectiles/CurveEffect.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/settings/SummonInfo.h"
#include "game/skills/Skill.h"
#include "game/ui/hud/GameUI.h"

namespace game {

namespace {

using BuffType = MonsterControllerTypes::BuffType;

// A null controller gives a default vector, so callers can pass an owner that may be gone without
// a test of their own.
engine::Vector3 At(const MonsterController* m) { return m ? m->transform()->position() : engine::Vector3(); }

// Gives null both for a null pointer and for a controller that isn't a player, so one test at the
// call covers both cases.
PlayerController* AsPlayer(MonsterController* m) { return dynamic_cast<PlayerController*>(m); }

// The instance at index of the shots made from the first surround template.
MainBullet* SurroundShot(const std::vector<engine::Ref<MainBullet>>& surround, MonsterController* owner, size_t index) {
    game::Monster* model = owner ? owner->Monster() : nullptr;
    // The first template may be an empty reference even when the list isn't empty, so both are
    // tested before front() is used as the lookup key.
    if (!model || surround.empty() || !surround.front()) return nullptr;
    const game::Monster::BulletList* made = model->BulletsForTemplate(surround.front().get());
    // The model may have made fewer shots than asked for. Index 1 needs at least two, otherwise
    // the caller gets null and goes without its particles.
    if (!made || made->size() <= index) return nullptr;
    return (*made)[index].get();
}

} // namespace

// --- comprehend ---

void ABComprehend::PlayerWillUseActiveSkill(engine::Ref<MonsterController>& skillSource) {
    // Charges the skill just before it fires, paid from the owner's stored bullets. The cooldown
    // comes back as rooms or as seconds, and the two are priced differently: seconds are paid in
    // full or not at all, rooms as far as the reserve reaches. With nothing to charge, charge
    // stays 0 and no bullet is spent.
    MonsterController* owner = source.get();
    MonsterController* from = skillSource.get();
    if (!AsPlayer(owner) || !from || !from->skill.skill || !from->SkillUsed() || from->skill.skill->unchargeable)
        return;
    int32_t rooms = 0;
    float seconds = 0.0f;
    // Both arguments are filled in by the call. They start at 0, which means no cooldown to pay
    // for.
    from->SkillCooldown(rooms, seconds);
    const int32_t reserve = owner->GetDefaultStoredBullet();
    int32_t charge = 0;
    int32_t cost = 0;
    if (rooms <= 0 && seconds > 0.0f) {
        // Prices the time left, rounded up to whole seconds. With a 10 second cooldown, last use
        // at 100 and the clock at 103.5, 6.5 seconds remain, which costs 7 bullets.
        cost = static_cast<int32_t>(std::ceil(seconds + from->skill.lastused - engine::Time::time())) * BulletsPerSecond;
        charge = 1;
        // A timed cooldown can't be bought in part, so a reserve below the full cost leaves
        // everything untouched.
        if (reserve < cost) return;
    } else if (rooms > 0) {
        // Integer division gives the rooms the reserve can afford. A reserve of 100 pays for 2
        // rooms at 40 each, so a cooldown of 3 rooms is shortened by 2 for 80 bullets. Below 40
        // the result is 0 and the check further down stops the purchase.
        charge = std::min({from->skill.rooms, rooms, reserve / BulletsPerRoom});
        cost = charge * BulletsPerRoom;
    }
    // A timed cooldown that has already run out can give a negative cost, which must not reach the
    // store as a negative withdrawal.
    if (charge <= 0 || cost < 0) return;
    // Payment comes before the charge: the skill is charged only if the store reports the full
    // cost as taken.
    if (owner->DecStoreBullet(cost, false) != cost) return;
    from->ChargeSkill(charge, false);
    if (GameManager* run = GameManager::instance()) run->PlayLostPowerEffect(At(owner), cost);
}

// --- cooperate ---

void ABCooperate::Update() {
    // Enables the ability while the owner exists and is in battle. A missing owner turns it off as
    // well.
    MonsterController* owner = source.get();
    SetEnabled(owner && owner->InBattle());
}

// Answers a coming defence by summoning a mirror of a team member that shoots once. An idle member
// is preferred and the fighting one is the fallback. Returns true even if the summon yields
// nothing, so the trigger counts as taken.
bool ABCooperate::OnTrigger(When when, MonsterController*, MonsterController*, const engine::Vector3&) {
    PlayerController* player = AsPlayer(source.get());
    if (when != When::WillDefend || !player) return false;
    int32_t member = player->GetIdleMonsterIndex();
    if (member < 0) member = player->GetFightingMonsterIndex();
    auto recipe = std::make_shared<SummonInfo>();
    // The index is checked against the list, since both lookups can give a negative number.
    // Without a valid slot the recipe goes on with no mirror set.
    if (member >= 0 && member < static_cast<int32_t>(player->monsters.size()))
        if (MonsterSlot* slot = player->monsters[static_cast<size_t>(member)].get()) recipe->mirror = slot->monster;
    // The recipe is built afresh for this trigger, so these settings don't leak into any shared
    // summon data.
    recipe->types = {MonsterController::Type::Default};
    recipe->depand = true;
    recipe->ignoreBullets = true;
    recipe->inheritSummerDamage = true;
    if (setting && setting->reference && !setting->reference->behaviors.empty())
        recipe->behavior = setting->reference->behaviors.front();
    // Summon may return null entries or monsters without a controller, and those are skipped.
    for (game::Monster* m : player->Summon(recipe, At(player), -1))
        if (MonsterController* c = m ? m->Controller() : nullptr) c->Shoot(true, true, 1.0f);
    return true;
}

// --- darkness ---

void ABDarkness::OnEnter() {
    // Takes two zones, one on the owner's invisible attribute and one on alwaysStealth, and sets
    // both to true. Later phases switch the invisible zone alone, so stealth stays set through the
    // visible phases too.
    if (GameManager* run = GameManager::instance()) player = run->player;
    if (MonsterController* owner = source.get()) {
        invisibleZone = owner->invisible.GetModifyZone();
        invisibleZone->Attribute(true);
        stealthZone = owner->alwaysStealth.GetModifyZone();
        stealthZone->Attribute(true);
    }
    hidden = true;
    // The first hidden phase lasts a random time between 0 and 5 seconds, so several owners
    // entering together don't change phase in step.
    remain = engine::Random::Range(0.0f, HiddenTime);
    Ability::OnEnter();
}

void ABDarkness::OnExit() {
    // Clears each zone before its handle is dropped, as the handle is this ability's way to reach
    // it. Either may be null if there was no owner on entry.
    for (auto* zone : {&invisibleZone, &stealthZone}) {
        if (*zone) (*zone)->Clear();
        zone->reset();
    }
    Ability::OnExit();
}

// Starts a phase and sets its length. It also asks for the appear effect, in both directions,
// though Appear may hold it back.
void ABDarkness::SetPhase(bool hide, float time) {
    hidden = hide;
    remain = time;
    if (invisibleZone) invisibleZone->Attribute(hide);
    Appear();
}

void ABDarkness::Appear() {
    MonsterController* owner = source.get();
    // Plays the effect at most once a second, however many phase changes, attacks, defences and
    // hits ask for it. A negative lastAppear means it hasn't played yet, so the first request
    // always passes this check.
    const float now = engine::Time::time();
    if (!owner || (lastAppear >= 0.0f && now - lastAppear < AppearInterval)) return;
    // The time is stamped before the effect is looked up, so a missing effect uses up the interval
    // as well.
    lastAppear = now;
    const TemplateRef effect = ReferencedEffect(0);
    GameManager* run = GameManager::instance();
    if (run && effect) run->PlayEffect(*effect, At(owner));
}

void ABDarkness::Update() {
    MonsterController* owner = source.get();
    // The phase timer stands still while the owner is dead or out of battle and picks up where it
    // stopped.
    if (!owner || !owner->Alive() || !owner->InBattle()) return;
    remain -= engine::Time::deltaTime();
    // Both arguments are worked out from the old value of hidden: a hidden owner turns visible for
    // 2 seconds, a visible one hides for 5.
    if (remain <= 0.0f) SetPhase(!hidden, hidden ? VisibleTime : HiddenTime);
    MonsterController* p = player.get();
    // Separate from the phase: the zone is switched off while the player is in stealth or the
    // owner can't move, so a hidden phase doesn't hide the owner then. The phase timer keeps
    // running meanwhile.
    if (invisibleZone) invisibleZone->Enable(!(p && p->inStealthing.Attribute()) && owner->moveable.Attribute());
}

// Death ends the hiding. Update stops for a dead owner, so the visible phase set here isn't timed
// out and the body stays in view.
bool ABDarkness::OnTrigger(When when, MonsterController*, MonsterController*, const engine::Vector3&) {
    if (when != When::OnDead) return false;
    SetPhase(false, VisibleTime);
    return true;
}

void ABDarkness::OnCauseDamageMsg(MonsterController::OnCauseDamageMsgArgs& msg) {
    // Touching the player gives it away at once.
    if (msg.args.type == MonsterController::DamageArgs::Type::Touch && msg.target && msg.target == player && hidden)
        SetPhase(false, VisibleTime);
}

void ABDarkness::OnDamagedMsg(MonsterController::OnDamagedMsgArgs&) { Appear(); }

// --- double skill ---

void ABDoubleSkill::OnBeTargetOfSkill(MonsterController::OnBeTargetOfSkillArgs& args) {
    // Applies the skill once more with the same source, target and center as the use that sent the
    // message. Skills not marked doubleable are left alone, and the icon trigger shows only when a
    // second application was made.
    PlayerController* player = AsPlayer(source.get());
    if (!player || !args.skill || !args.skill->doubleable) return;
    Skill::ApplySkill(args.skill, args.source.get(), args.target.get(), args.center);
    if (setting) player->ShowIconTrigger(setting->icon.shared());
}

// --- incendiary bomb ---

void ABIncendiaryBomb::OnPlayerBombReadyMsg(PlayerController::OnBombReadyMsgArgs& args) {
    // Marks a readied bomb with the second referenced effect. The first one is kept for burn hits.
    MonsterController* c = args.bomb.get();
    const TemplateRef effect = ReferencedEffect(1);
    if (game::Monster* m = c ? c->Monster() : nullptr; m && effect) m->PlayEffectOnRoot(*effect);
}

void ABIncendiaryBomb::OnPlayerExplosionHitMsg(PlayerController::OnHitMsgArgs& args) {
    // The burn lasts 5 seconds with a stack of 5 and names the owner as its source. The owner may
    // be null here, as it is passed on unchecked.
    if (MonsterController* target = args.target.get())
        target->InsertBuff(BuffType::Burn, Buff::RemoveType::Duration, Buff::StackType::Auto, BurnTime, 0, BurnStack,
                           false, false, source.get());
}

void ABIncendiaryBomb::OnPlayerBurnHitMsg(PlayerController::OnHitMsgArgs& args) {
    MonsterController* owner = source.get();
    MonsterController* target = args.target.get();
    if (!owner || !target) return;
    // Extra damage of a quarter of the owner's damage, rounded down: 30 gives 7. Below 4 it comes
    // to 0, and the hit is still passed to Damage.
    const auto value = static_cast<int32_t>(std::floor(static_cast<float>(owner->damage.Attribute()) * BurnDamage));
    target->Damage(MonsterController::DamageArgs(owner, value));
    const TemplateRef effect = ReferencedEffect(0);
    // The model is fetched after the damage is dealt, so a target left without one simply shows no
    // effect.
    if (game::Monster* m = target->Monster(); m && effect) m->PlayEffectOnRoot(*effect);
}

// --- leakage ---

void ABLeakage::OnEnter() {
    Ability::OnEnter();
    MainBullet* second = SurroundShot(surroundBullets, source.get(), 1);
    // The emitter is the third effect of the second surround shot. The size test guards the index,
    // and if shot or effect is missing the reference stays empty and Leak emits nothing.
    emitter = second && second->effects.size() > 2 ? second->effects[2] : engine::Ref<engine::ParticleSystem>();
}

// Takes every wasted bullet, but only each second one leaks: the count goes 1, then 2, which calls
// Leak and starts over.
bool ABLeakage::OnTrigger(When when, MonsterController*, MonsterController*, const engine::Vector3&) {
    if (when != When::OnWasteBullet) return false;
    if (++count >= Every) Leak();
    return true;
}

void ABLeakage::Leak() {
    // Leak can also arrive as a message. Either way the count returns to 0, even with no emitter,
    // so the next leak is two wasted bullets away.
    if (engine::ParticleSystem* p = emitter.get()) p->Emit(1);
    count = 0;
}

// --- sharp claw ---

void ABSharpClaw::OnEnter() {
    Ability::OnEnter();
    MainBullet* second = SurroundShot(surroundBullets, source.get(), 1);
    // Searches the second surround shot and its children. Without that shot the level still
    // counts, just with nothing to show it.
    particles = second ? second->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
}

// Each OnRealDamage50 trigger raises the level by one. Entering a new floor takes it back to 0.
bool ABSharpClaw::OnTrigger(When when, MonsterController*, MonsterController*, const engine::Vector3&) {
    if (when != When::OnRealDamage50) return false;
    SetLevel(level + 1);
    return true;
}

void ABSharpClaw::SetLevel(int32_t value) {
    if (value == level) return;
    level = value;
    // The level itself has no upper limit; only the table index is clamped. Level 3 gives a rate
    // of 2, level 6 gives 3, and every level above 6 stays at 3.
    if (engine::ParticleSystem* p = particles.get())
        p->emission.rateOverTime = Rates[static_cast<size_t>(std::clamp(level, 0, static_cast<int32_t>(Rates.size()) - 1))];
}

// --- gene clone ---

void ABGeneClone::OnEnter() {
    // The sequence and the waiting recipe are reset before the base entry runs, so whatever that
    // sets off starts from a clean state.
    monidx = 0;
    next = nullptr;
    Ability::OnEnter();
}

void ABGeneClone::OnExit() {
    next = nullptr;
    Ability::OnExit();
}

std::shared_ptr<SummonInfo> ABGeneClone::Next() {
    // Rebuilds the sequence from the owner's current summons on every call, so monidx is a place
    // in a list that may have grown or shrunk since the last one. Landing on the same place gives
    // null, which tells TakeNext to keep the present copy.
    MonsterController* owner = source.get();
    if (!owner) return nullptr;
    // The owner's joint-attack summons, or the owner alone.
    std::vector<MonsterController*> sequence;
    for (const engine::Ref<game::Monster>& m : owner->summons) {
        MonsterController* c = m ? m->Controller() : nullptr;
        if (c && c->summonInfo && c->summonInfo->queue && c->summonInfo->attackWithSummonerCooldown > 0)
            sequence.push_back(c);
    }
    if (sequence.empty()) sequence.push_back(owner);
    const int32_t old = monidx;
    // Places count from 1 and 0 means not started. With three entries the index runs 1, 2, 3, 1.
    // With a single entry it goes from 0 to 1 and then stays, so the same one isn't copied again.
    // If the list shrinks below the old place, it wraps to 1.
    monidx = monidx + 1 > static_cast<int32_t>(sequence.size()) ? 1 : monidx + 1;
    if (monidx == old) return nullptr;
    MonsterController* copied = sequence[static_cast<size_t>(monidx - 1)];
    if (copied != owner) {
        // A copy of the summon's own recipe is changed, so the original summon keeps its monster
        // list and damage factor.
        auto recipe = std::make_shared<SummonInfo>(*copied->summonInfo);
        recipe->monsters.clear();
        recipe->dmgfOffset = 1.0f;
        return recipe;
    }
    // Copying the owner itself works only for a player. For others the place has advanced but no
    // recipe comes back.
    PlayerController* player = AsPlayer(owner);
    if (!player) return nullptr;
    auto recipe = std::make_shared<SummonInfo>();
    recipe->types = {MonsterController::Type::Default};
    recipe->queue = true;
    recipe->depand = true;
    recipe->ignoreBullets = true;
    const game::Monster* model = player->Monster();
    const int32_t cost = model ? model->m_attackAction.cost : 0;
    // The copy's joint-attack cooldown is twice the player's attack cost, rounded down: a cost of
    // 3 gives 6. Without a model the cost counts as 0.
    recipe->attackWithSummonerCooldown = static_cast<int32_t>(std::floor(CostFactor * static_cast<float>(cost)));
    const Effect* c = config();
    if (c && !c->summonInfos.empty() && c->summonInfos.front()) recipe->behavior = c->summonInfos.front()->behavior;
    return recipe;
}

void ABGeneClone::CreateSummons(int32_t idx) {
    MonsterController* owner = source.get();
    if (!owner) return;
    // Outside battle the sequence is rewound and the base makes the usual summons. In battle, only
    // a waiting recipe makes a summon, so a call without one creates nothing.
    if (!owner->InBattle()) {
        monidx = 0;
        Ability::CreateSummons(idx);
        return;
    }
    if (!next) return;
    // The recipe is taken out of next before Summon runs, so it is used once and a nested call
    // finds nothing waiting.
    const std::shared_ptr<SummonInfo> recipe = std::move(next);
    next = nullptr;
    for (game::Monster* m : owner->Summon(recipe, At(owner), idx)) {
        summons.emplace_back(m);
        // Both lists must grow together, one recipe entry per summon. These summons come from no
        // configured recipe, hence -1.
        summonRecipes.push_back(-1);
    }
}

void ABGeneClone::TakeNext() {
    // next must be filled before ReSummons, since CreateSummons takes its recipe from there. If
    // the sequence didn't move, the present summon is left in place.
    next = Next();
    if (next) ReSummons();
}

void ABGeneClone::Update() {
    game::Monster* first = summons.empty() ? nullptr : summons.front().get();
    MonsterController* c = first ? first->Controller() : nullptr;
    // Moves on when the first summon has made its joint attack, has stopped shooting and is able
    // to attack again. Waiting for the shot to end keeps the copy from being replaced in the
    // middle of it.
    if (c && !c->Shooting() && c->HasAttackedWithSummoner() && c->CanAttackWithSummoner()) TakeNext();
}

// --- green dragon baby ---

void ABGreenDragonBaby::OnEnter() {
    // The list of skills that count as green comes from the reference settings. Without them it is
    // empty, and ObsorbGreenLightPower then matches no monster.
    greenSkills = setting && setting->reference ? setting->reference->skill
                                                : std::vector<AssetRef<Settings::SkillSetting>>();
    Ability::OnEnter();
}

void ABGreenDragonBaby::TaskAchieved(const TaskSystem::Task& task, TaskSystem& system) {
    Ability::TaskAchieved(task, system);
    // The record engine that called is this ability's own: the swap waits for
    // the next frame, so nothing runs on a destroyed ability.
    grown = true;
}

void ABGreenDragonBaby::Update() {
    MonsterController* owner = source.get();
    // grown stays set while the owner or the adult's settings are missing, so the swap is tried
    // again on later frames.
    if (!grown || !owner || !setting || !setting->reference || setting->reference->ability.empty()) return;
    grown = false;
    // Everything needed after the swap is copied to locals first, because no member may be read
    // once ReplaceAbility has run.
    const std::shared_ptr<Settings::AbilitySetting> adult = setting->reference->ability.front().shared();
    const bool player = owner->IsPlayer();
    owner->ReplaceAbility(this, adult);  // this ability is gone from here on
    if (GameUI* hud = player ? GameUI::instance() : nullptr) hud->Dirty();
}

void ABGreenDragonBaby::ObsorbGreenLightPower() {
    // Collects the matching monsters first and removes them afterwards, so the room isn't changed
    // during its own search. The health they carry is summed for the task record; this method adds
    // none of it to the owner.
    MonsterController* owner = source.get();
    game::Monster* first = summons.empty() ? nullptr : summons.front().get();
    Room* room = GameManager::instance() ? GameManager::instance()->CurrentRoom() : nullptr;
    if (!owner || !first || !room) return;
    const float maxHealth = static_cast<float>(owner->health.Attribute());
    int32_t sum = 0;
    const std::vector<game::Monster*> green = room->FindMonster([this](game::Monster* m) {
        MonsterController* c = m ? m->Controller() : nullptr;
        // A carrier qualifies when it is neutral, has a skill with price 0 and hasn't used it. The
        // skill must also be the very same settings object as one in greenSkills, since pointers
        // are compared.
        if (!c || c->stand != MonsterController::Stand::Neutral || !c->skill.skill || c->skill.price != 0 ||
            c->SkillUsed())
            return false;
        return std::any_of(greenSkills.begin(), greenSkills.end(),
                           [c](const AssetRef<Settings::SkillSetting>& s) { return s.get() == c->skill.skill.get(); });
    });
    GameManager* run = GameManager::instance();
    const TemplateRef curve = ReferencedEffect(0);
    for (game::Monster* m : green) {
        MonsterController* c = m->Controller();
        // Values are worked out against the owner's maximum health and rounded down one by one, so
        // two effects of 7.5 add 14, not 15.
        for (const auto& e : c->skill.skill->effects)
            if (e && e->type == Settings::SkillSetting::Effect::Type::Health)
                sum += static_cast<int32_t>(
                    std::floor(Skill::ValueForType(e->health.valueType, static_cast<float>(e->health.value), maxHealth)));
        // The position is read before the carrier disappears, as the flight has to start from
        // there.
        const engine::Vector3 from = m->transform()->position();
        c->Disappear();
        if (run && curve)
            if (CurveEffect* flight = run->PlayCurveEffect(*curve, from, first->transform())) {
                // The summon may be gone when the flight ends. The callback therefore holds a
                // reference and tests it, not the raw pointer.
                engine::Ref<game::Monster> to(first);
                flight->onDestroyEvent.Add([to] {
                    if (game::Monster* t = to.get()) t->PlayEffectOnRoot("RecoverHP");
                });
            }
    }
    // Recorded for the player alone, as an amount to add up. The sum is 0 when no carrier was
    // found.
    if (run && owner->IsPlayer()) run->RecordTaskData("Chlorophyll", sum, DataManagerTypes::RecordMergeType::COUNT);
}

// These tables tie message names to methods, so a new receiver needs its entry here as well as its
// declaration. ABCooperate has no table because it works through overrides alone.
ENGINE_MESSAGES(ABComprehend, Ability,
                ENGINE_RECEIVER(ABComprehend, "PlayerWillUseActiveSkill", PlayerWillUseActiveSkill))
ENGINE_REGISTER_COMPONENT(ABComprehend)
ENGINE_REGISTER_COMPONENT(ABCooperate)
ENGINE_MESSAGES(ABDarkness, Ability, ENGINE_RECEIVER(ABDarkness, "OnCauseDamageMsg", OnCauseDamageMsg),
                ENGINE_RECEIVER(ABDarkness, "OnDamagedMsg", OnDamagedMsg),
                ENGINE_RECEIVER(ABDarkness, "OnMonsterAIAttack", OnMonsterAIAttack),
                ENGINE_RECEIVER(ABDarkness, "OnMonsterAIDefend", OnMonsterAIDefend))
ENGINE_REGISTER_COMPONENT(ABDarkness)
ENGINE_MESSAGES(ABDoubleSkill, Ability, ENGINE_RECEIVER(ABDoubleSkill, "OnBeTargetOfSkill", OnBeTargetOfSkill))
ENGINE_REGISTER_COMPONENT(ABDoubleSkill)
ENGINE_MESSAGES(ABIncendiaryBomb, Ability,
                ENGINE_RECEIVER(ABIncendiaryBomb, "OnPlayerBombReadyMsg", OnPlayerBombReadyMsg),
                ENGINE_RECEIVER(ABIncendiaryBomb, "OnPlayerExplosionHitMsg", OnPlayerExplosionHitMsg),
                ENGINE_RECEIVER(ABIncendiaryBomb, "OnPlayerBurnHitMsg", OnPlayerBurnHitMsg))
ENGINE_REGISTER_COMPONENT(ABIncendiaryBomb)
ENGINE_MESSAGES(ABLeakage, Ability, ENGINE_RECEIVER(ABLeakage, "Leak", Leak))
ENGINE_REGISTER_COMPONENT(ABLeakage)
ENGINE_MESSAGES(ABSharpClaw, Ability, ENGINE_RECEIVER(ABSharpClaw, "OnPlayerEnterNewFloor", OnPlayerEnterNewFloor))
ENGINE_REGISTER_COMPONENT(ABSharpClaw)
ENGINE_MESSAGES(ABGeneClone, Ability, ENGINE_RECEIVER(ABGeneClone, "OnMonsterStartFight", OnMonsterStartFight),
                ENGINE_RECEIVER(ABGeneClone, "OnMonsterPauseFight", OnMonsterPauseFight),
                ENGINE_RECEIVER(ABGeneClone, "OnMonsterClearFight", OnMonsterClearFight))
ENGINE_REGISTER_COMPONENT(ABGeneClone)
ENGINE_MESSAGES(ABGreenDragonBaby, Ability,
                ENGINE_RECEIVER(ABGreenDragonBaby, "ObsorbGreenLightPower", ObsorbGreenLightPower))
ENGINE_REGISTER_COMPONENT(ABGreenDragonBaby)

} // namespace game
