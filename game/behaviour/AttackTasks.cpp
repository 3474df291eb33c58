/*
 * Runs the behaviour tree nodes with which monsters shoot, dash, strike a marked place, stomp and
 * apply skills. The timed attacks are small state machines: OnStart resets the state and the
 * clock, and the OnUpdate ticks move through the phases, returning Running until an end is
 * reached. Shots are handed to the actor, and their moment comes back through a callback or a tree
 * event that writes the fields a later tick reads. What a run takes, such as event handlers, a
 * warning effect or a buff, has to be given back on its end paths.
 */
#include "game/behaviour/AttackTasks.h"

#include <cmath>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/TaskRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Template.h"
#include "engine/physics/Physics.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"
#include "game/skills/Skill.h"

namespace game::tasks {

using engine::bt::BoxedValue;

namespace {
// The tree events an attack listens to on each start, interned once.
struct AttackEvents {
    engine::MessageId attack = engine::Message::Id("OnAttack");
    engine::MessageId interrupt = engine::Message::Id("OnInterrupt");
    engine::MessageId soon = engine::Message::Id("AttackSoon");
};
// The static is built on the first call and kept, so later starts look up no names.
const AttackEvents& Events() {
    static const AttackEvents events;
    return events;
}

void FaceToward(MonsterController* actor, const engine::Vector3& from, const engine::Vector3& to) {
    actor->Face(Flat(to - from), false, false);
}
} // namespace

// --- Attack ---

void Attack::OnStart() {
    state = 0;
    clock.Start();
    prepareDuration = prepareTime.value();
    idleDuration = idleTime.value();
    // The handlers join at the first tick that leaves the cooldown (see
    // Register): nothing between this start and that tick can send them.
    // Staggered once per node, so monsters on one tree do not attack in unison.
    if (!startWithSameLastAttackTime.value() && lastAttackTime == 0.0f && cooldown.value() > 0.0f) {
        // Without a source the frequency falls back to 100, which leaves the cooldown unscaled.
        MonsterController* actor = source.value().get();
        const float frequency = actor ? actor->frequencyUp.Attribute() : 100.0f;
        // With a cooldown of 4 and a frequency of 50 the last attack is placed up to 2 before the
        // start. If 0.5 is drawn and the level factor is 1, the first attack has 1.5 left to wait.
        lastAttackTime = clock.startTime - engine::Random::Range(0.0f, cooldown.value() * frequency / 100.0f);
    }
}

// A run that ends in its cooldown tick registers nothing; one that goes on
// registers here, where the start would have, before anything is sent.
void Attack::Register() {
    // A second registration would overwrite the two ids, and the first pair of handlers could no
    // longer be removed.
    if (registered_) return;
    onAttack_ = RegisterEvent(Events().attack, [this] {
        // The cooldown counts from this event, not from the start of the run. Outside the shooting
        // phase the event is ignored, so another node's attack does not move this node's cooldown.
        if (state == 2) lastAttackTime = Now();
    });
    onInterrupt_ = RegisterEvent(Events().interrupt, [this] {
        // The handler just marks the state; the next tick clears the attacking mark and returns
        // Failure. An interrupt during the preparation or the rest changes nothing.
        if (state == 2) state = -1;
    });
    registered_ = true;
}

void Attack::Unregister() {
    // Both the end of the task and the end of the tree come here, so a second call must find
    // nothing to do.
    if (!registered_) return;
    UnregisterEvent(onAttack_);
    UnregisterEvent(onInterrupt_);
    registered_ = false;
}

void Attack::OnEnd() {
    // lastAttackTime is left alone, because the cooldown has to outlast the run.
    state = 0;
    Unregister();
}

TaskStatus Attack::Wait(MonsterController* actor) {
    // The zero move is repeated on each waiting tick, unless the node lets the actor keep moving.
    if (!moving.value()) actor->Move(engine::Vector3{});
    return TaskStatus::Running;
}

TaskStatus Attack::OnUpdate() {
    MonsterController* actor = Need(source, "source");
    // This exit skips the resting phase, so it has to clear the attacking mark itself.
    if (!actor || state == -1) {
        SetAttacking(*this, false);
        return TaskStatus::Failure;
    }
    const float now = Now();
    switch (state) {
    case 0: {
        // Both factors stretch or shrink the wait: last attack at 10, cooldown 4, level factor 1
        // and frequency 50 give a Failure up to and including 12. With force set the check is
        // skipped altogether.
        if (!force && now <= lastAttackTime + cooldown.value() * LevelCooldownFactor() *
                                                  actor->frequencyUp.Attribute() / 100.0f)
            return TaskStatus::Failure;
        Register();
        // Difficulty is a percentage of the configured times: a prepareTime of 0.8 at 50 becomes
        // 0.4. Zero or less removes both waits, and with them the bubble below.
        const float d = actor->difficultyUp.Attribute();
        prepareDuration = d <= 0.0f ? 0.0f : prepareTime.value() * d / 100.0f;
        idleDuration = d <= 0.0f ? 0.0f : idleTime.value() * d / 100.0f;
        if (bubble && prepareDuration > 0.0f) {
            if (talk.empty()) actor->ShowBubble(HeadBarTypes::Bubble::AttackSoon);
            else actor->ShowTalkBubble(talk, 2.0f, false);
        }
        SendEvent(Events().soon);
        // A target is optional; without one the actor keeps its facing, and the shot asks for auto
        // aim unless that is disabled.
        if (const MonsterController* other = target.value().get())
            FaceToward(actor, OwnPosition(*this), other->transform()->position());
        if (!moving.value()) actor->Move(engine::Vector3{});
        state = 1;
        SetAttacking(*this, true);
        return TaskStatus::Running;
    }
    case 1:
        // The preparation runs from the clock's start in OnStart. The actor was turned once in the
        // previous phase, so a target that moves meanwhile is not followed from here.
        if (now > clock.startTime + prepareDuration) {
            const bool autoAim = !target.value() && !disableAutoAim.value();
            actor->Shoot(true, autoAim, speed.value());
            actor->gameObject()->SendMessage("OnMonsterAIAttack");
            state = 2;
            return TaskStatus::Running;
        }
        return Wait(actor);
    case 2:
        if (!actor->DoingShot()) {
            // The clock is moved to the end of the shot so that the rest is measured from there,
            // however long the shooting took.
            clock.startTime = now;
            state = 3;
            return TaskStatus::Running;
        }
        return Wait(actor);
    case 3:
        if (now > clock.startTime + idleDuration) {
            SetAttacking(*this, false);
            return TaskStatus::Success;
        }
        return Wait(actor);
    default: return TaskStatus::Failure;
    }
}

// --- Defend ---

TaskStatus Defend::OnUpdate() {
    MonsterController* actor = Need(source, "source");
    if (!actor) return TaskStatus::Failure;
    const bool busy = actor->Defensing();
    // The flag tells this node's own dash from one begun elsewhere: the end of its own is a
    // Success, while a foreign one still running makes the node fail.
    if (defensing) {
        if (busy) return TaskStatus::Running;
        defensing = false;
        return TaskStatus::Success;
    }
    if (busy) return TaskStatus::Failure;
    const float now = Now();
    // Unlike in Attack, the actor's frequency has no part in this cooldown.
    if (now <= lastDefendTime + cooldown.value() * LevelCooldownFactor()) return TaskStatus::Failure;
    // A distance of 3 with a distanceDiff of 1 gives a dash between 2 and 4.
    const float dist = distance.value() + engine::Random::Range(-distanceDiff.value(), distanceDiff.value());
    const engine::Vector3 own = OwnPosition(*this);
    engine::Vector2 v;
    const MonsterController* other = target.value().get();
    if (!other) {
        // With no target, raycast and transverse have no effect; the facing alone gives the
        // direction.
        v = Flat(actor->GetFaceDir());
        if (reverse) v = engine::Vector2{-v.x, -v.y};
    } else if (raycast) {
        // Ten directions, 36 degrees apart, are swept with a sphere of radius 5 over the actor's
        // defend distance, and those that meet no wall are kept. Index 3, for example, looks along
        // 108 degrees.
        const float r = actor->GetDefendDistance(1.0f);
        std::vector<engine::Vector2> free;
        const int wall = engine::LayerMask::GetMask({"Wall"});
        for (int i = 0; i < 10; ++i) {
            const float a = static_cast<float>(i) * 36.0f * 3.14159265f / 180.0f;
            const engine::Vector3 dir{std::cos(a), std::sin(a), 0.0f};
            engine::RaycastHit hit;
            if (!engine::Physics::SphereCast(own, 5.0f, dir, hit, r, wall)) free.push_back({dir.x * r, dir.y * r});
        }
        if (free.empty()) return TaskStatus::Failure;
        // The pick relies on the integer range leaving out its upper bound; otherwise the index
        // could run one past the list.
        v = free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
    } else {
        const engine::Vector3 e = other->transform()->position() - own;
        if (transverse) {
            // Swapping the parts and negating one turns the vector by a right angle: (3, 1)
            // becomes (1, -3), or (-1, 3) when the coin flip below reverses it.
            v = engine::Vector2{e.y, -e.x};
            if (engine::Random::Range(0, 2) == 1) v = engine::Vector2{-v.x, -v.y};
        } else {
            v = reverse ? Flat(own - other->transform()->position()) : Flat(e);
        }
    }
    // A refused dash leaves lastDefendTime untouched, so the node may try again without waiting
    // for a cooldown.
    if (!actor->Defend(v, dist, speed.value())) return TaskStatus::Failure;
    lastDefendTime = now;
    defensing = true;
    actor->gameObject()->SendMessage("OnMonsterAIDefend");
    return TaskStatus::Running;
}

// --- AreaAttack ---

void AreaAttack::OnStart() {
    state = 0;
    clock.Start();
}

void AreaAttack::DropWarning() {
    if (engine::GameObject* warning = go.get()) engine::Destroy(warning);
    go = nullptr;
}

void AreaAttack::DropRage() {
    // The buff is taken from the actor that received it, since source may hold another one, or
    // none, by now.
    if (MonsterController* actor = raged_.get()) actor->RemoveBuff(MonsterControllerTypes::BuffType::Rage);
    raged_ = nullptr;
}

// An abort or a lost target must not leave the Rage on for good.
void AreaAttack::Clear() {
    state = 0;
    DropWarning();
    DropRage();
}

TaskStatus AreaAttack::OnUpdate() {
    MonsterController* actor = Need(source, "source");
    MonsterController* other = Need(target, "target");
    if (!actor || !other) {
        Clear();
        return TaskStatus::Failure;
    }
    const engine::Vector3 own = OwnPosition(*this);
    switch (state) {
    case 0: {
        result = 0;
        const Room* room = CurrentRoom();
        // A stealthed target is not given away: a random valid place in the room is marked
        // instead. Without a current room its real position is used.
        targetPosition = other->stealth.Attribute() && room ? room->GetRandomValidPositionInWorldSpace()
                                                            : other->transform()->position();
        FaceToward(actor, own, targetPosition);
        actor->Move(engine::Vector3{});
        const auto* warning = dynamic_cast<const engine::Template*>(warnning.value().get());
        if (warning && GameManager::instance()) {
            go = GameManager::instance()->PlayEffect(*warning, targetPosition);
            // A radius of 20 keeps the effect at its own size; 30 makes it 1.5 times as large.
            if (engine::GameObject* g = go.get())
                g->transform()->SetLocalScale(g->transform()->localScale() * (radius.value() / 20.0f));
        }
        // The buff is inserted with RemoveType::Never, so raged_ must remember the actor for
        // DropRage to take it back.
        actor->InsertBuff(MonsterControllerTypes::BuffType::Rage, Buff::RemoveType::Never, Buff::StackType::Auto,
                          0.0f, 0, 1);
        raged_ = actor;
        state = 1;
        return TaskStatus::Running;
    }
    case 1:
        if (Now() <= clock.startTime + delay.value()) return TaskStatus::Running;
        state = 2;
        // No strike can come: end now instead of running until an abort.
        if (radius.value() <= 0.0f || !skill.value()) {
            // The next tick sees the nonzero result and enters state 3, and the one after that
            // clears up and returns Failure.
            result = -1;
            return TaskStatus::Running;
        }
        FaceToward(actor, own, targetPosition);
        // The state is already 2 here, so the result is picked up by a later tick even if the
        // callback runs at once.
        actor->Shoot([this] { Strike(); }, speed.value());
        return TaskStatus::Running;
    case 2:
        // The actor dropped its scripted attack: the strike will not come.
        if (result == 0 && !actor->PlayingAttackShoot()) result = -1;
        if (result != 0) {
            state = 3;
        } else {
            // While the strike is pending, the actor stands still and faces the marked place, not
            // where the target has gone since.
            actor->Move(engine::Vector3{});
            FaceToward(actor, own, targetPosition);
        }
        return TaskStatus::Running;
    case 3: {
        const bool hurt = result <= 0;
        Clear();
        return hurt ? TaskStatus::Failure : TaskStatus::Success;
    }
    default: return TaskStatus::Failure;
    }
}

void AreaAttack::Strike() {
    // The warning goes at the moment of the strike, also when the checks below then find nothing
    // to strike with.
    DropWarning();
    MonsterController* actor = source.value().get();
    MonsterController* other = target.value().get();
    if (!skill.value() || !actor || !other) {
        result = -1;
        return;
    }
    // The outcome is read from the target's HP: 40 before and 35 after gives -1, which state 3
    // returns as Failure; unchanged HP gives 1 and Success.
    const int32_t before = other->HP;
    Skill::ApplySkill(skill.value(), actor, other, targetPosition);
    result = other->HP < before ? -1 : 1;
}

// --- Earthquake ---

void Earthquake::OnStart() {
    state = 0;
    clock.Start();
}

TaskStatus Earthquake::OnUpdate() {
    MonsterController* actor = Need(source, "source");
    MonsterController* other = Need(target, "target");
    if (!actor || !other) return TaskStatus::Failure;
    if (state == 0) {
        actor->Shoot([this] { Quake(); }, speed.value());
        state = 1;
        return TaskStatus::Running;
    }
    // The time runs from OnStart, and the result does not depend on whether the stomp reached the
    // target.
    if (Now() > clock.startTime + duration.value()) return TaskStatus::Success;
    actor->Move(engine::Vector3{});
    return TaskStatus::Running;
}

void Earthquake::Quake() {
    // The callback comes later than the tick that asked for it, so the actor has to be checked
    // again.
    MonsterController* actor = Alive(source);
    if (!actor) return;
    MonsterController* other = target.value().get();
    // These conditions spare the target the skill alone; the room effect and the shake below still
    // happen.
    if (skill.value() && other && !other->HasAbilityTag("IgnoreEarthquake") && !other->Defensing() &&
        !other->InBuff(MonsterControllerTypes::BuffType::Blow))
        Skill::ApplySkill(skill.value(), actor, other, actor->transform()->position());
    const auto* room = dynamic_cast<const engine::Template*>(effect.value().get());
    if (room && actor->monster) actor->monster->PlayEffectOnRoom(*room);
    ShakeSkill(1.0f);
}

// --- UseSkill, UseSkillOnEvent ---

bool UseSkill::Apply() {
    if (!skill.value()) return false;
    MonsterController* actor = source.value().get();
    const engine::Vector3 at = useCenter.value() ? center.value() : OwnPosition(*this);
    return Skill::ApplySkill(skill.value(), actor, target.value().get(), at);
}

void UseSkill::OnStart() {
    if (!skill.value()) {
        Missing("skill");
        result = TaskStatus::Failure;
        return;
    }
    result = Apply() ? TaskStatus::Success : TaskStatus::Failure;
}

void UseSkillOnEvent::OnStart() {
    // The registration can outlast a run (see OnEnd), and a second one would apply the skill twice
    // for one event.
    if (registered) return;
    const std::string name = eventName.value();
    if (name.empty()) {
        Missing("eventName");
        return;
    }
    RegisterAnyArity(name, [this](const BoxedValue* args, int count) { Arrived(args, count); }, ids_);
    registered = true;
}

void UseSkillOnEvent::Arrived(const BoxedValue* args, int count) {
    StoreArguments(args, count, storedValue1, storedValue2, storedValue3);
    eventReceived = true;
    // The outcome of the skill is dropped: the task succeeds because the event arrived.
    Apply();
}

void UseSkillOnEvent::Unregister() {
    UnregisterAll(ids_);
    registered = false;
}

void UseSkillOnEvent::OnEnd() {
    // A run that ended without the event keeps its handler, so an arrival between two runs still
    // applies the skill and makes the next run succeed.
    if (eventReceived) Unregister();
    eventReceived = false;
}

void UseSkillOnEvent::OnBehaviorComplete() {
    Unregister();
    eventReceived = false;
}

// --- Cooldown, SequenceWithCooldown ---

TaskStatus Cooldown::OnUpdate() {
    // At a nowtime of 10, a cooldown of 4 and a level factor of 0.5, nexttime becomes 12.
    nexttime.SetValue(nowtime.value() + cooldown.value() * LevelCooldownFactor());
    return TaskStatus::Success;
}

// The factor is read once here, so a later change of it does not reach this node's cooldown.
void SequenceWithCooldown::OnAwake() { cooldownMultiplier = LevelCooldownFactor(); }

bool SequenceWithCooldown::InCooldown() const {
    return cooldown.value() > 0.0f && lastSucessTime >= 0.0f &&
           engine::Time::realtimeSinceStartup() < lastSucessTime + cooldown.value() * cooldownMultiplier;
}

TaskStatus SequenceWithCooldown::OverrideStatus(TaskStatus status) {
    // The status is kept because OnEnd receives none and must know whether the run succeeded.
    executionStatusKept = InCooldown() ? TaskStatus::Failure : status;
    return executionStatusKept;
}

void SequenceWithCooldown::OnEnd() {
    // A tick rejected by the cooldown has Failure kept, so it cannot push the start of the
    // cooldown forward.
    if (cooldown.value() > 0.0f && !InCooldown() && executionStatusKept == TaskStatus::Success)
        lastSucessTime = engine::Time::realtimeSinceStartup();
    executionStatusKept = TaskStatus::Success;
    Sequence::OnEnd();
}

ENGINE_REGISTER_TASK(Attack)
ENGINE_REGISTER_TASK(Defend)
ENGINE_REGISTER_TASK(AreaAttack)
ENGINE_REGISTER_TASK(Earthquake)
ENGINE_REGISTER_TASK(UseSkill)
ENGINE_REGISTER_TASK(UseSkillOnEvent)
ENGINE_REGISTER_TASK(Cooldown)
ENGINE_REGISTER_TASK(SequenceWithCooldown)

} // namespace game::tasks
