/*
 * Answers questions about actors, the current room and the player for behaviour trees. A plain
 * test reads its slots in OnUpdate, asks the actor or measures a distance, and returns Success or
 * Failure through Answer. ReceivedEvent and UntilDamagePeriod work the other way round: OnStart
 * registers handlers, the handlers write fields between updates, and OnUpdate only reports those
 * fields. The handlers capture this, so OnEnd or OnBehaviorComplete has to unregister them before
 * the task object goes away.
 */
#include "game/behaviour/Conditionals.h"

#include <limits>

#include "engine/bt/TaskRegistry.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"

namespace game::tasks {

using engine::bt::BoxedValue;

namespace {
TaskStatus Answer(bool holds) { return holds ? TaskStatus::Success : TaskStatus::Failure; }

engine::Vector3 PositionOf(const MonsterController* actor) { return actor->transform()->position(); }

// HP over the maximum in floating point; none when the maximum is 0 or less.
bool HealthRatio(MonsterController* actor, float& ratio) {
    const int32_t max = actor->health.Attribute();
    if (max <= 0) return false;
    // Both sides are cast before dividing, because integer division would turn 45 of 60 into 0
    // instead of 0.75.
    ratio = static_cast<float>(actor->HP) / static_cast<float>(max);
    return true;
}

// Both range tests read the acting actor's attack action and compare
// squared distances with squared stored distances.
bool AttackRange(MonsterController* source, float& min2, float& max2) {
    const Monster* model = source->monster.get();
    if (!model) return false;
    const float min = model->attackAction().minAttackDistance;
    const float max = model->attackAction().maxAttackDistance;
    min2 = min * min;
    max2 = max * max;
    return true;
}
} // namespace

TaskStatus IsAlive::OnUpdate() { return Answer(Alive(source)); }
TaskStatus IsControlable::OnUpdate() {
    MonsterController* a = source.value().get();
    return Answer(a && a->CanAct());
}
TaskStatus IsMoveable::OnUpdate() {
    MonsterController* a = source.value().get();
    return Answer(a && a->CanMove());
}
TaskStatus IsDefensing::OnUpdate() {
    MonsterController* a = source.value().get();
    return Answer(a && a->Defensing());
}
TaskStatus IsStealthing::OnUpdate() {
    MonsterController* a = source.value().get();
    return Answer(a && a->stealth.Attribute());
}
TaskStatus IsPlayer::OnUpdate() {
    MonsterController* a = target.value().get();
    return Answer(a && a->IsPlayer());
}
TaskStatus IsInBattle::OnUpdate() {
    MonsterController* a = target.value().get();
    return Answer(a && a->battle);
}

TaskStatus IsOpposite::OnUpdate() {
    MonsterController* a = source.value().get();
    MonsterController* b = target.value().get();
    return Answer(a && b && a->IsOpposite(b));
}
// Compares identity, not state; two slots that both yield null count as the same.
TaskStatus IsSame::OnUpdate() { return Answer(source.value().get() == target.value().get()); }

TaskStatus IsBetweenAttackRange::OnUpdate() {
    MonsterController* a = source.value().get();
    MonsterController* b = target.value().get();
    float min2 = 0, max2 = 0;
    if (!a || !b || !AttackRange(a, min2, max2)) return TaskStatus::Failure;
    const float d2 = (PositionOf(b) - OwnPosition(*this)).sqrMagnitude();
    // Both limits are excluded: for a range of 2 to 5, a target 3 away gives 4 < 9 < 25 and
    // Success, while one exactly 5 away fails.
    return Answer(min2 < d2 && d2 < max2);
}

TaskStatus IsNotBetweenAttackRange::OnUpdate() {
    MonsterController* a = source.value().get();
    MonsterController* b = target.value().get();
    float min2 = 0, max2 = 0;
    // A missing actor or model fails here just as it does in IsBetweenAttackRange, so neither test
    // is simply the negation of the other.
    if (!a || !b || !AttackRange(a, min2, max2)) return TaskStatus::Failure;
    const float d2 = (PositionOf(b) - PositionOf(a)).sqrMagnitude();
    return Answer(d2 <= min2 || d2 >= max2);
}

TaskStatus IsSeperateWithTarget::OnUpdate() {
    MonsterController* b = target.value().get();
    if (!b) return TaskStatus::Failure;
    const engine::Vector3 own = OwnPosition(*this);
    const engine::Vector3 origin{own.x, own.y, RaycastHeight};
    const engine::Vector3 e = PositionOf(b) - own;
    engine::RaycastHit hit;
    // The ray is as long as the gap to the target, so a wall farther off than that does not count,
    // and the mask keeps other layers from answering.
    return Answer(engine::Physics::Raycast(origin, e.normalized(), hit, e.magnitude(),
                                           engine::LayerMask::GetMask({"Wall"})));
}

TaskStatus IsCurrentRoomHasHiddenEntrance::OnUpdate() {
    Room* room = CurrentRoom();
    if (!room) return TaskStatus::Failure;
    // dynamic_cast on a null pointer gives null, so a side without a door is passed over without a
    // check of its own.
    for (RoomEntrance* door : {room->leftEntrance.get(), room->topEntrance.get(), room->rightEntrance.get(),
                               room->downEntrance.get()})
        if (dynamic_cast<EntranceHidden*>(door)) return TaskStatus::Success;
    return TaskStatus::Failure;
}

TaskStatus HasValidTarget::OnUpdate() {
    MonsterController* a = source.value().get();
    return Answer(a && a->IsValidTarget(target.value().get(), opposite, includeIgnoreBulletTarget));
}

TaskStatus HighHealth::OnUpdate() {
    MonsterController* a = source.value().get();
    float ratio = 0;
    return Answer(a && HealthRatio(a, ratio) && ratio >= static_cast<float>(percent.value()) / 100.0f);
}

TaskStatus LowHealth::OnUpdate() {
    MonsterController* a = source.value().get();
    float ratio = 0;
    // HealthRatio has to come before the comparison: when it fails, ratio is still 0, which would
    // otherwise pass as low health.
    return Answer(a && HealthRatio(a, ratio) && ratio <= static_cast<float>(percent.value()) / 100.0f);
}

TaskStatus IsDoingShot::OnUpdate() {
    MonsterController* a = source.value().get();
    if (!a) return TaskStatus::Failure;
    return Answer(ai.value() ? a->GetAttacking() : a->DoingShot());
}

TaskStatus IsStandFor::OnUpdate() {
    MonsterController* a = source.value().get();
    return Answer(a && a->stand == stand);
}

TaskStatus IsInBuff::OnUpdate() {
    MonsterController* a = target.value().get();
    return Answer(a && a->InBuff(buff.value()));
}

TaskStatus IsFaceTo::OnUpdate() {
    MonsterController* a = source.value().get();
    if (!a) return TaskStatus::Failure;
    const engine::Vector3 face = a->GetFaceDir().normalized();
    const engine::Vector3 d = dir.value();
    // A dot product below 0 means dir points against the facing, more than 90 degrees off. Facing
    // (1, 0, 0) with dir (-3, 4, 0) gives -3 and Success; a perpendicular dir gives 0 and Failure.
    // Only the sign matters, so dir need not be normalized.
    return Answer(d.x * face.x + d.y * face.y + d.z * face.z < 0.0f);
}

// The comparison is strict: a summon at 10 with a cooldown of 5 still fails at 15 and succeeds
// just after.
TaskStatus IsSummonValid::OnUpdate() { return Answer(lastSummonTime.value() + summonCooldown < Now()); }

TaskStatus IsInRange::OnUpdate() {
    MonsterController* b = target.value().get();
    if (!b) return TaskStatus::Failure;
    const engine::Vector3 d = PositionOf(b) - OwnPosition(*this);
    // minDistance is compared as it stands, so without isSqrRoot it must hold a squared distance:
    // 16 for 4 units, but 4 when isSqrRoot is set.
    const float m = isSqrRoot ? d.magnitude() : d.sqrMagnitude();
    return Answer(m < minDistance.value());
}

TaskStatus IsOutRange::OnUpdate() {
    MonsterController* b = target.value().get();
    if (!b) return TaskStatus::Failure;
    const engine::Vector3 d = PositionOf(b) - OwnPosition(*this);
    const float m = isSqrRoot ? d.magnitude() : d.sqrMagnitude();
    return Answer(m > maxDistance.value());
}

// --- ReceivedEvent ---

void ReceivedEvent::OnStart() {
    // Still registered from a run that ended without the event; registering again would add a
    // second set of handlers.
    if (registered) return;
    const std::string name = eventName.value();
    if (name.empty()) {
        Missing("eventName");
        return;
    }
    if (clearEventEnabled) ids_.push_back(RegisterEvent(ClearEventName, [this] { eventReceived = false; }));
    RegisterAnyArity(
        name,
        [this](const BoxedValue* args, int count) {
            eventReceived = true;
            StoreArguments(args, count, storedValue1, storedValue2, storedValue3);
        },
        ids_);
    registered = true;
}

void ReceivedEvent::Unregister() {
    UnregisterAll(ids_);
    registered = false;
}

void ReceivedEvent::OnEnd() {
    // Without an arrival the handlers stay on, so that an event coming between two runs is seen by
    // the next one.
    if (eventReceived) Unregister();
    eventReceived = false;
}

void ReceivedEvent::OnBehaviorComplete() {
    Unregister();
    eventReceived = false;
}

// --- UntilDamagePeriod ---

void UntilDamagePeriod::OnStart() {
    if (!registered) {
        id_ = RegisterEvent("OnDamage", [this](const BoxedValue& percent, const BoxedValue&, const BoxedValue&) {
            float p = 0;
            percent.To(p);
            const float now = Now();
            history.emplace_back(now, p);
            result = Test(now);
            // A met goal uses up its hits, so they cannot count towards the next one.
            if (result) history.clear();
        });
        registered = true;
    }
    // A success from an earlier run must not carry over, so each run starts out as Running.
    result = false;
}

// Walks back from the newest hit, skips hits older than the window and stops once the goal is
// reached. With a goal of 30, a period of 5 and hits of 10 at time 1, 15 at 4 and 20 at 7, a test
// at 7 adds 20 and 15 and holds at 35.
bool UntilDamagePeriod::Test(float now) const {
    const float goal = healthPercent.value();
    float sum = 0;
    for (auto it = history.rbegin(); it != history.rend() && sum < goal; ++it)
        if (it->first >= now - periodTime.value()) sum += it->second;
    return sum >= goal;
}

// id_ means something only while registered is set; the flag also makes a second call, from OnEnd
// and then OnBehaviorComplete, do nothing.
void UntilDamagePeriod::Unregister() {
    if (registered) UnregisterEvent(id_);
    registered = false;
}

TaskStatus HasEmeny::OnUpdate() {
    const MonsterController* a = source.value().get();
    const Room* room = CurrentRoom();
    return Answer(a && room && !room->GetValidTargetMonsters(a, std::numeric_limits<float>::max()).empty());
}

TaskStatus HasMate::OnUpdate() {
    const MonsterController* a = source.value().get();
    const Room* room = CurrentRoom();
    return Answer(a && room && !room->GetNotOppositeMonsters(a).empty());
}

TaskStatus IsAttackable::OnUpdate() {
    MonsterController* a = source.value().get();
    if (!a) return TaskStatus::Failure;
    const game::Monster::ShotInfoPtr shot = a->GetShotInfo();
    return Answer(shot && a->CanAttack(shot.get()));
}

TaskStatus BulletFullOrEmpty::OnUpdate() {
    MonsterController* a = source.value().get();
    if (!a) return TaskStatus::Failure;
    const int32_t loaded = static_cast<int32_t>(a->bullets.size());
    // The full test returns before the model is needed, so it also works for an actor without one.
    if (fullOrEmpty) return Answer(loaded >= a->bulletNumber.Attribute());
    const Monster* model = a->monster.get();
    return Answer(model && loaded <= model->attackAction().cost);
}

TaskStatus IsInputShooting::OnUpdate() {
    const GameManager* run = GameManager::instance();
    // The cast gives null for a missing player and for one that is not a PlayerController; both
    // end as Failure.
    const auto* player = run ? dynamic_cast<const PlayerController*>(run->player.get()) : nullptr;
    return Answer(player && player->gameInput && player->gameInput->Shooting());
}

void IsPlayerInDetectRange::OnStart() {
    const GameManager* run = GameManager::instance();
    // Fetched once per start; a player that GameManager gets during the run is noticed at the next
    // start.
    player = run ? run->player.get() : nullptr;
}

TaskStatus IsPlayerInDetectRange::OnUpdate() {
    MonsterController* a = source.value().get();
    const MonsterController* seen = player.get();
    if (!a || !seen || !a->monster) return TaskStatus::Failure;
    const engine::Vector3 d = PositionOf(seen) - PositionOf(a);
    const float range = a->VisionRange();
    // IsBack answers whether d lies within 45 degrees of the facing.
    return Answer(a->monster->IsBack(d) && d.sqrMagnitude() <= range * range);
}

ENGINE_REGISTER_TASK(IsAlive)
ENGINE_REGISTER_TASK(IsControlable)
ENGINE_REGISTER_TASK(IsMoveable)
ENGINE_REGISTER_TASK(IsDefensing)
ENGINE_REGISTER_TASK(IsStealthing)
ENGINE_REGISTER_TASK(IsPlayer)
ENGINE_REGISTER_TASK(IsInBattle)
ENGINE_REGISTER_TASK(IsOpposite)
ENGINE_REGISTER_TASK(IsSame)
ENGINE_REGISTER_TASK(IsBetweenAttackRange)
ENGINE_REGISTER_TASK(IsNotBetweenAttackRange)
ENGINE_REGISTER_TASK(IsSeperateWithTarget)
ENGINE_REGISTER_TASK(HasValidTarget)
ENGINE_REGISTER_TASK(HighHealth)
ENGINE_REGISTER_TASK(LowHealth)
ENGINE_REGISTER_TASK(IsDoingShot)
ENGINE_REGISTER_TASK(IsStandFor)
ENGINE_REGISTER_TASK(IsInBuff)
ENGINE_REGISTER_TASK(IsFaceTo)
ENGINE_REGISTER_TASK(IsSummonValid)
ENGINE_REGISTER_TASK(IsInRange)
ENGINE_REGISTER_TASK(IsOutRange)
ENGINE_REGISTER_TASK(ReceivedEvent)
ENGINE_REGISTER_TASK(UntilDamagePeriod)
ENGINE_REGISTER_TASK(HasEmeny)
ENGINE_REGISTER_TASK(HasMate)
ENGINE_REGISTER_TASK(IsAttackable)
ENGINE_REGISTER_TASK(BulletFullOrEmpty)
ENGINE_REGISTER_TASK(IsInputShooting)
ENGINE_REGISTER_TASK(IsPlayerInDetectRange)
ENGINE_REGISTER_TASK(IsCurrentRoomHasHiddenEntrance)

} // namespace game::tasks
