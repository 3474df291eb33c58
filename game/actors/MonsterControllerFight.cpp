// The fight life cycle the room drives, and the actor's behaviour tree.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/skills/Skill.h"
#include "game/dungeon/Room.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/HeadBar.h"

namespace game {

namespace {

// The switch has no default label; a value outside the enum falls through to "Default" at the end.
const char* TypeName(MonsterControllerTypes::Type type) {
    switch (type) {
    case MonsterControllerTypes::Type::Default: return "Default";
    case MonsterControllerTypes::Type::Baby: return "Baby";
    case MonsterControllerTypes::Type::Wild: return "Wild";
    case MonsterControllerTypes::Type::Elite: return "Elite";
    case MonsterControllerTypes::Type::Boss: return "Boss";
    }
    return "Default";
}

} // namespace

// --- fight life cycle ---

void MonsterController::OnActive() {
    // The bar must exist before it can be hidden or shown, so it is created first even for an
    // invisible actor.
    if (game::Monster* m = monster.get()) {
        m->CreateHeadBar(false);
        if (invisible.Attribute()) {
            m->HideHeadBar();
        } else {
            m->ShowHeadBar();
            m->UpdateHeadBar(false);
        }
    }
    TryDoingBullet();
    // A helper is done here: no roar, no push, no halt and no report.
    if (stand == Stand::Help) return;
    if (type != Type::Boss) {
        // The delay is drawn for each actor, so the roars of a group need not fall together.
        StartCoroutine(DelayRoar(static_cast<float>(engine::Random::Range(0, 2))));
        // Two separate draws on purpose: the push is not of unit length.
        const float a = static_cast<float>(engine::Random::Range(1, 360)) * engine::Mathf::Deg2Rad;
        const float b = static_cast<float>(engine::Random::Range(1, 360)) * engine::Mathf::Deg2Rad;
        // With separate angles, a = 60 and b = 30 degrees give (0.5, 0.5), a length of about 0.71,
        // while a = 90 and b = 180 give practically no push at all.
        faceDir = engine::Vector3(std::cos(a), std::sin(b), 0.0f);
        if (engine::Rigidbody* body = rigidBody.get()) {
            body->WakeUp();
            body->AddForce(faceDir * 100.0f, engine::ForceMode::Force);
        }
    }
    // The tree stays off while the room is merely active; OnStartFight turns it on through Auto.
    Wait();
    // `actived` lets the report go out once, however often the room activates the actor. Without a
    // model the event carries id 0 and variation -1.
    if (stand == Stand::Harm && !actived) {
        if (GameManager* run = GameManager::instance()) {
            game::Monster* m = monster.get();
            run->SendTEvent("ON_ACTIVE", {{"id", std::to_string(m ? m->idx : 0)},
                                          {"type", TypeName(type)},
                                          {"variation", std::to_string(m ? m->variation : -1)}});
        }
        actived = true;
    }
}

void MonsterController::OnAppear() {
    if (stand == Stand::Neutral) Goto(transform()->position(), true, false, 0.5f);
}

// The killer is held by reference because it may vanish during the wait. Kill accepts the null
// that results.
engine::Routine MonsterController::DelayKill(float delay, MonsterController* source) {
    engine::Ref<MonsterController> killer(source);
    co_await engine::WaitForSeconds{delay};
    Kill(killer.get());
}

void MonsterController::OnStartFight() {
    // A body already dead goes now; a boss's last scene ends at once.
    if (HP <= 0) {
        // A boss's removal hangs on the callbacks of its camera scene, so that scene is reset
        // instead of starting DidDead beside it.
        if (type == Type::Boss) {
            const GameManager* run = GameManager::instance();
            if (CameraController* camera = run ? run->camera.get() : nullptr) camera->ResetBossDeadAnimation();
        } else if (!IsPlayer()) {
            DidDead(0.0f, DeadArgs{});
        }
    }
    // `battle` pairs this call with OnPauseFight or OnClearFight, which do nothing unless it is
    // set. A second start is ignored, and neutrals take no part.
    if (stand == Stand::Neutral || battle) return;
    battle = true;
    if (game::Monster* m = monster.get()) {
        // A helper's bar goes in battle unless it has something to say or guards.
        const SummonInfo* recipe = summonInfo.get();
        // A carrier of a skill loses only its bubble and keeps the bar, whichever side it is on.
        if (skill.skill) {
            m->HideSkillBubble();
        } else if (stand == Stand::Help && !IsPlayer() && openTalk.empty() &&
                   !(recipe && (recipe->protectOfSummoner || recipe->displayHealthBar))) {
            m->HideHeadBar();
        }
        m->SetBulletStand(stand);
    }
    // The clocks restart so that idle time from before the fight does not count as time without
    // attacking.
    lastAtkTime = engine::Time::time();
    lastActTime = engine::Time::time();
    inNoAtk.Attribute(false);
    inNoAtkOrBeAtk.Attribute(false);
    // Abilities are switched first, so those that sleep outside fights are already enabled when
    // the start-of-fight passives run.
    SwitchAbilities(FightChange::Start);
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnStartFight);
    if (inFullHealth.Attribute()) Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnFullHealthStartFight);
    gameObject()->SendMessage("OnMonsterStartFight");
    // The player shares the bookkeeping above but is not driven by Auto or by the teleport below.
    if (IsPlayer()) return;
    if (stand == Stand::Help) {
        Auto();
    } else if (stand == Stand::Harm) {
        GameManager* run = GameManager::instance();
        // With this debug switch an enemy does not act: it dies after one second, with the player
        // as the source.
        if (run && run->debug.kill) {
            StartCoroutine(DelayKill(1.0f, run->player.get()));
        } else if (type != Type::Boss && appear > 0.0f) {
            // A teleport in place: gone for `appear` seconds, then acting.
            Goto(transform()->position(), true, false, appear);
        } else {
            Auto();
        }
    }
}

// Brings the abilities in line with the fight's state. Empty slots and abilities without a config
// are skipped.
void MonsterController::SwitchAbilities(FightChange change) {
    const float now = engine::Time::time();
    // A snapshot: enabling may summon or learn.
    const std::vector<AbilitySlotPtr> slots = abilities;
    for (const AbilitySlotPtr& slot : slots) {
        Ability* const a = slot ? slot->ability.get() : nullptr;
        const Settings::AbilitySetting::Effect* c = a ? a->config() : nullptr;
        if (!c) continue;
        switch (change) {
        case FightChange::Start:
            // Marks the ability as just used, so a cooldown of 5 seconds runs from the start of
            // the fight.
            if (a->GetCooldown() > 0.0f && c->cooldownWhenStartFight) a->SetLastused(now);
            // The counterpart of the disabling below: what Pause or Clear put to sleep wakes at
            // the next Start.
            if (!a->isenabled && c->disableOutOfFight) a->SetEnabled(true);
            break;
        case FightChange::Pause:
        case FightChange::Clear:
            // Clear honours one flag more than Pause. Since the disabling is an `else`, an ability
            // enabled here is not disabled again in the same pass.
            if (!a->isenabled && (c->enableOutOfFight || (change == FightChange::Clear && c->enableWhenClearFight)))
                a->SetEnabled(true);
            else if (a->isenabled && c->disableOutOfFight)
                a->SetEnabled(false);
            break;
        }
    }
}

void MonsterController::OnPauseFight() {
    if (!battle) return;
    battle = false;
    if (HP > 0) {
        // Only enemies are halted and forget their target; helpers keep their tree running between
        // fights.
        if (stand == Stand::Harm) {
            Wait();
            ClearTarget();
        }
        UpdateBuffs(Buff::RemoveType::UntilOutOfFight);
    }
    SwitchAbilities(FightChange::Pause);
    OnFinishFight();
    gameObject()->SendMessage("OnMonsterPauseFight");
}

// Unlike a pause, a cleared fight counts as a finished room: it also updates the buffs measured in
// rooms, shortens limited lives and charges or consumes the skill.
void MonsterController::OnClearFight() {
    if (!battle) return;
    battle = false;
    if (HP > 0) {
        UpdateBuffs(Buff::RemoveType::Rooms);
        UpdateBuffs(Buff::RemoveType::UntilOutOfFight);
        // A life measured in rooms: at 2, the first clear leaves 1 and the second reaches 0 and
        // kills the actor. A value of 0 from the outset is no limit, because it is never counted
        // down.
        if (rooms > 0 && --rooms == 0) Kill(nullptr);
        ChargeOrConsumeSkill();
    }
    if (game::Monster* m = monster.get()) {
        m->CreateHeadBar(false);  // only when it should show
        // Brings back the bar that OnStartFight may have hidden for a helper.
        m->ShowHeadBar();
        m->UpdateHeadBar(false);
    }
    SwitchAbilities(FightChange::Clear);
    OnFinishFight();
    gameObject()->SendMessage("OnMonsterClearFight");
}

// The common end of a pause and a clear. Both call it with `battle` already false and the
// abilities already switched.
void MonsterController::OnFinishFight() {
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnFinishFight);
    if (game::Monster* m = monster.get()) {
        m->SetBulletStand(stand);
        m->InterruptOnExitBattle();
    }
}

// Undoes the activation: the bar is destroyed, to be made anew by OnActive, and no force, speed,
// action or walk is carried over to the next one.
void MonsterController::OnDisactive() {
    if (game::Monster* m = monster.get()) {
        m->DestroyHeadBar();
        if (engine::Animator* animator = m->animator.get()) animator->Rebind();
    }
    ClearForce();
    SetVelocity(engine::Vector2(0.0f, 0.0f));
    Interrupt(true, false);
    CancelGoto(false);
}

// --- behaviour ---

engine::bt::BehaviorTree* MonsterController::Behavior(const std::shared_ptr<const engine::bt::BehaviorTreeAsset>& tree) {
    // Creates the tree on first use. Once there is one, `tree` is ignored; to change it, call
    // SetBehavior.
    if (!behavior) SetBehavior(tree, nullptr);
    return behavior.get();
}

engine::bt::BehaviorTree* MonsterController::SetBehavior(const std::shared_ptr<const engine::bt::BehaviorTreeAsset>& tree,
                                                         const MonsterLotterySetting::Select* select) {
    // Asking for the tree already in place keeps it with its current variables, and `select` is
    // not applied then. A null `tree` does not match here, so it sets up the default afresh.
    if (behavior && tree && behavior->externalBehavior() == tree) return behavior.get();
    std::shared_ptr<const engine::bt::BehaviorTreeAsset> chosen = tree;
    if (!chosen) {
        const GameSetting& settings = *GameSetting::instance();
        if (IsPlayer()) {
            chosen = settings.specialBehaviors.player.shared();
        } else {
            // The type serves as an index into the settings, and a type beyond the table leaves
            // `chosen` null.
            const auto rank = static_cast<size_t>(type);
            if (rank < settings.monTypeSetting.size()) chosen = settings.monTypeSetting[rank].behavior.shared();
        }
    }
    InitBehavior(chosen, select);
    return behavior.get();
}

void MonsterController::InitBehavior(const std::shared_ptr<const engine::bt::BehaviorTreeAsset>& tree,
                                     const MonsterLotterySetting::Select* select) {
    const game::Monster* m = monster.get();
    // The model's own attack distances are the starting point, and a selection overrides them only
    // where its lists hold a value.
    float minDistance = m ? m->attackAction().minAttackDistance : 0.0f;
    float maxDistance = m ? m->attackAction().maxAttackDistance : 0.0f;
    float prepare = 0.0f;
    float idle = 0.0f;
    // True leaves the distances stored in the tree alone. That is the rule for the player, but
    // when a selection is given its own flag decides.
    bool keep = IsPlayer();
    if (select) {
        if (!select->minAttackDis.empty()) minDistance = select->minAttackDis[0];
        if (!select->maxAttackDis.empty()) maxDistance = select->maxAttackDis[0];
        prepare = select->attackPrepareTime;
        idle = select->attackIdleTime;
        keep = select->keepBehaviorAttackDistance;
    }

    // Takes the known runner, then one already on the object, and adds a component only as a last
    // resort, so repeated calls do not pile up runners.
    engine::bt::BehaviorTree* runner = behavior.get();
    if (!runner) runner = gameObject()->GetComponent<engine::bt::BehaviorTree>();
    if (!runner) runner = gameObject()->AddComponent<engine::bt::BehaviorTree>();
    behavior = runner;
    // The tree must not start on its own: Auto enables it and Wait disables it.
    runner->startWhenEnabled = false;
    runner->pauseWhenDisabled = true;
    runner->restartWhenComplete = false;
    runner->resetValuesOnRestart = false;
    runner->SetExternalBehavior(tree);

    // Variables are written after the asset is set, so that the values land in the new tree.
    runner->SetVariableValue("SourceMonster", engine::bt::BoxedValue(static_cast<engine::Object*>(this)));
    if (m && m->animator && runner->GetVariable("Animator"))
        runner->SetVariableValue("Animator", engine::bt::BoxedValue(
                                                 static_cast<engine::Object*>(m->animator->gameObject())));
    // The distances are skipped as a pair, so a tree that keeps its own does not get a mix of
    // both.
    if (!keep) {
        runner->SetVariableValue("MinAttackDistance", engine::bt::BoxedValue(minDistance));
        runner->SetVariableValue("MaxAttackDistance", engine::bt::BoxedValue(maxDistance));
    }
    if (select) {
        const std::pair<const char*, const std::vector<float>*> timings[] = {
            {"AttackCooldown", &select->attackCooldown},
            {"MoveDuration", &select->moveDuration},
            {"MoveInterval", &select->moveInterval},
            {"MoveRunProbability", &select->moveRunProbability},
            {"MoveRandomProbability", &select->moveRandomProbability},
            {"DefendPrepareTime", &select->defendPrepareTime},
            {"DefendIdleTime", &select->defendIdleTime},
            {"DefendDistance", &select->defendDistance},
            {"DefendSpeed", &select->defendSpeed},
        };
        // An empty list leaves the tree's own value in place; of a longer list only the first
        // entry is used.
        for (const auto& [name, values] : timings)
            if (!values->empty()) runner->SetVariableValue(name, engine::bt::BoxedValue(values->front()));
    }
    // Helpers keep the attack timings of their tree.
    if (stand == Stand::Help) return;
    // Zero is a real value and is written, which is also what happens without a selection. A
    // negative one, such as -1, leaves the tree's own time.
    if (prepare >= 0.0f) runner->SetVariableValue("AttackPrepareTime", engine::bt::BoxedValue(prepare));
    if (idle >= 0.0f) runner->SetVariableValue("AttackIdleTime", engine::bt::BoxedValue(idle));
}

void MonsterController::SetVariableToBehavior(const std::string& name, const engine::bt::BoxedValue& value) {
    // Creates the default tree if there is none yet. A name the tree does not know is ignored
    // without a word.
    engine::bt::BehaviorTree* runner = Behavior();
    engine::bt::SharedVariable* variable = runner ? runner->GetVariable(name) : nullptr;
    if (!variable || variable->isNone()) return;
    runner->SetVariableValue(name, value);
}

namespace {

HeadBar* BarOf(game::Monster* m) {
    FollowedHeadBar* follower = m ? m->headBar.get() : nullptr;
    return follower ? follower->ui.get() : nullptr;
}

} // namespace

// With no head bar nothing is shown, and `onHide` is not called from here either.
void MonsterController::ShowEmoBubble(int32_t id, float duration, bool focus, HeadBarTypes::HideCallback onHide) {
    if (HeadBar* bar = BarOf(monster.get())) bar->ShowEmoBubble(id, duration, focus, std::move(onHide));
}

void MonsterController::ShowBubble(HeadBarTypes::Bubble bubble) {
    if (HeadBar* bar = BarOf(monster.get())) bar->ShowBubble(bubble);
}

void MonsterController::ShowSkillBubble(float duration, bool force) {
    if (HeadBar* bar = BarOf(monster.get())) bar->ShowSkillBubble(duration, force, false);
}

void MonsterController::ShowTalkBubble(const std::string& text, float duration, bool reset) {
    if (HeadBar* bar = BarOf(monster.get())) bar->ShowTalkBubble(text, duration, reset);
}

void MonsterController::Auto() {
    if (!openTalk.empty()) {
        // Said once, then cleared. It stands before the check below, so an actor that will not act
        // still speaks its opening line, and OnStartFight keeps a helper's bar visible for it.
        ShowTalkBubble(openTalk, 3.0f, false);
        openTalk.clear();
    }
    // The dead do not act: a teleport cancelled by the death must not start the tree again.
    if (IsPlayer() || stand == Stand::Neutral || HP <= 0) return;
    if (engine::bt::BehaviorTree* runner = Behavior()) runner->EnableBehavior();
}

// The opposite of Auto. The tree is disabled first and the movement zeroed after it, so the actor
// does not walk on with the last order it got.
void MonsterController::Wait() {
    if (IsPlayer()) return;
    if (engine::bt::BehaviorTree* runner = Behavior()) runner->DisableBehavior(true);
    Move(engine::Vector3::zero);
}

// --- targets ---

void MonsterController::SetTarget(MonsterController* target, bool ignoreIfTargetExist) {
    engine::bt::BehaviorTree* runner = behavior.get();
    // The target lives in the tree's variables, so without a tree there is nowhere to keep it and
    // the summons are not told either. Null is ignored, so this cannot be used to clear a target.
    if (!runner || !target) return;
    game::Monster* m = target->monster.get();
    if (!m || m->ignoreBullet.Attribute() || m->persist.Attribute() || !IsOpposite(target)) return;
    // This return also stops the spread: an actor that keeps its old target does not pass the new
    // one to its summons.
    if (ignoreIfTargetExist && GetTarget()) return;
    runner->SetVariableValue("TargetMonster", engine::bt::BoxedValue(static_cast<engine::Object*>(target)));
    SetSummonsTarget(target, ignoreIfTargetExist);
}

// Targets spread down the summon tree.
void MonsterController::SetSummonsTarget(MonsterController* target, bool ignoreIfTargetExist) {
    // Loops over a copy, so the list may change during the calls. Each summon checks the target
    // for itself in SetTarget and then tells its own summons.
    for (const engine::Ref<game::Monster>& m : std::vector<engine::Ref<game::Monster>>(summons))
        if (MonsterController* c = m ? m->Controller() : nullptr) c->SetTarget(target, ignoreIfTargetExist);
}

// Null covers every case without a target: no tree, no such variable, or a target that has since
// gone.
MonsterController* MonsterController::GetTarget() const {
    const engine::bt::BehaviorTree* runner = behavior.get();
    const auto* target = runner ? runner->GetVariableValue<engine::Ref<MonsterController>>("TargetMonster") : nullptr;
    return target ? target->get() : nullptr;
}

bool MonsterController::GetAttacking() const {
    const engine::bt::BehaviorTree* runner = behavior.get();
    // Without a tree the `doingShot` flag answers instead; a tree that lacks the variable counts
    // as not attacking.
    if (!runner) return doingShot;
    const bool* attacking = runner->GetVariableValue<bool>("Attacking");
    return attacking && *attacking;
}

// Draws the opponents in the current room to this actor, at any distance and in place of the
// targets they had. It returns true even if there was nobody to draw, and false only without a
// current room.
bool MonsterController::Taunt() {
    GameManager* run = GameManager::instance();
    Room* current = run ? run->CurrentRoom() : nullptr;
    if (!current) return false;
    for (MonsterController* other :
         current->GetOppositeMonsters(this, std::numeric_limits<float>::infinity(), false)) {
        other->SetTarget(this, false);
        other->ShowBubble(HeadBarTypes::Bubble::AttackSoon);
    }
    return true;
}

// --- talk ---

void MonsterController::Talk() {
    const std::string line = GetTalk();
    // The end marker is compared so that it is not shown as if it were a line.
    if (!line.empty() && line != talksDoneChar) ShowTalkBubble(line, 3.0f, false);
    // The tutorial's StartTalk and FinishTalk triggers join with the guide.
    ++talking;
    // GetTalk is asked again after the counter has moved on: when no further line is left, the
    // talk skill is cast.
    if (GetTalk().empty() && talkSkill) Skill::ApplySkill(talkSkill, this, nullptr, transform()->position());
    if (game::Monster* m = monster.get()) m->UpdateHeadBar(false);
}

// --- stealth ---

bool MonsterController::Stealth(float duration) {
    if (!monster) return false;
    // A second call lengthens the stealth instead of entering again: 3 seconds and then 2 store 5.
    // Only the call that really enters returns true.
    if (stealthing) {
        _stealthDuration += duration;
        return false;
    }
    // Set before OnEnterStealth, so a passive that calls Stealth in answer only adds time and does
    // not enter twice.
    stealthing = true;
    stealth.Attribute(true);
    _stealthDuration = duration;
    OnEnterStealth();
    return true;
}

void MonsterController::OnEnterStealth() {
    _stealth = true;
    inStealthing.Attribute(true);
    game::Monster* m = monster.get();
    // A helper gets the stealth look and has its effects switched off, while an enemy turns
    // invisible through its own attribute. Neutrals change neither.
    if (stand == Stand::Help && m) {
        m->appearance(game::Monster::Appearance::Stealth);
        m->RemoveAllAutoEffects();
        if (m->bodyEffect) m->bodyEffect->gameObject()->SetActive(false);
        if (m->rootEffect) m->rootEffect->gameObject()->SetActive(false);
    } else if (stand == Stand::Harm && _stealthInvisible) {
        _stealthInvisible->Attribute(true);
    }
    Ability::ApplyPassiveAbilities(this, this, Ability::When::OnStealth);
    SendMessage("OnMonsterEnterStealth");
    ResetAllQueueSummonsAttackCooldown();
}

// Reverses the look or the invisibility set on entry. Unlike the entry, it also notifies the
// behaviour tree.
void MonsterController::OnExitStealth() {
    _stealth = false;
    inStealthing.Attribute(false);
    game::Monster* m = monster.get();
    if (stand == Stand::Help && m) {
        m->appearance(game::Monster::Appearance::Default);
        if (m->bodyEffect) m->bodyEffect->gameObject()->SetActive(true);
        if (m->rootEffect) m->rootEffect->gameObject()->SetActive(true);
    } else if (stand == Stand::Harm && _stealthInvisible) {
        _stealthInvisible->Attribute(false);
    }
    Ability::ApplyPassiveAbilities(this, nullptr, Ability::When::OnStealthBreak);
    SendEventToBehavior("OnExitStealth");
    SendMessage("OnMonsterExitStealth");
}

// --- delayed actions ---

void MonsterController::DelayDoThing(float delay, std::function<void()> thing) {
    StartCoroutine(DelayDo(delay, std::move(thing)));
}

engine::Routine MonsterController::DelayDo(float delay, std::function<void()> thing) {
    // While this zone is true, DidDeadSequence does not remove the body, so an action scheduled
    // before death still finds its actor.
    const DynamicOrBoolAttribute::ZonePtr hold = pending.GetModifyZone();
    hold->Attribute(true);
    co_await engine::WaitForSeconds{delay};
    if (thing) thing();
    // Released only after the action has run; earlier, the body could go before it.
    hold->Clear();
}

engine::Routine MonsterController::DelayRoar(float delay) {
    co_await engine::WaitForSeconds{delay};
    // The model is looked up after the wait, as it may have been removed in the meantime.
    if (game::Monster* m = monster.get()) m->Roar();
}

} // namespace game
