/*
 * Behaviour-tree tasks that act on one actor's buffs, base stats or health. Each OnUpdate resolves
 * the actor from source, reads its other shared variables and does its work within that one call,
 * so the tasks keep no progress between ticks. The registrations at the end also cover
 * GetAttribute, whose body is in the header.
 */
#include "game/behaviour/StatTasks.h"

#include <cmath>

#include "engine/bt/TaskRegistry.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"

namespace game::tasks {

TaskStatus RemoveBuff::OnUpdate() {
    MonsterController* actor = source.value().get();
    if (!actor) return TaskStatus::Failure;
    // The None test comes first, so an unset kind never reaches the actor; removal by kind runs
    // even when a list is given too.
    const bool removed = buff.value() != MonsterControllerTypes::BuffType::None && actor->RemoveBuff(buff.value());
    const std::vector<BuffPtr>& listed = buffs.value();
    if (!listed.empty()) {
        // Marked buffs stop counting now and leave at their holder's next update.
        for (const BuffPtr& b : listed)
            if (b) b->MarkAsRemove();
        // Emptied only after the loop, because listed refers to this variable's own value. From
        // here the result is Success even if the kind removed nothing.
        buffs.SetValue({});
        return TaskStatus::Success;
    }
    return removed ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus SetAttribute::OnUpdate() {
    if (source.isNone()) return Missing("source");
    MonsterController* actor = source.value().get();
    if (!actor) return TaskStatus::Failure;
    // These calls write the base only, so zones held by buffs still combine on top of it.
    switch (type) {
    case Type::DamageRateFloat: actor->damageRate.Attribute(floatValue.value()); break;
    case Type::DamageResistFloat: actor->damageResist.Attribute(floatValue.value()); break;
    case Type::DifficultyUpFloat: actor->difficultyUp.Attribute(floatValue.value()); break;
    case Type::FrequencyUpFloat: actor->frequencyUp.Attribute(floatValue.value()); break;
    case Type::FixedBool: actor->SetFixed(boolValue.value()); break;
    case Type::IgnoreInterruptBool: actor->ignoreInterrupt.Attribute(boolValue.value()); break;
    case Type::PersistBool:
        if (actor->monster) actor->monster->persist.Attribute(boolValue.value());
        break;
    case Type::MoveableBool: actor->moveable.Attribute(boolValue.value()); break;
    }
    return TaskStatus::Success;
}

TaskStatus Health::OnUpdate() {
    if (source.isNone()) return Missing("source");
    MonsterController* actor = Alive(source);
    if (!actor) return TaskStatus::Failure;
    const int32_t max = actor->health.Attribute();
    int32_t amount = 0;
    switch (type) {
    case Type::Fix: amount = value.value(); break;
    case Type::Per:
        // Rounded down: 15 per cent of a maximum of 50 is 7.5 and gives 7.
        amount = static_cast<int32_t>(std::floor(static_cast<float>(value.value()) / 100.0f * static_cast<float>(max)));
        break;
    case Type::Curve: {
        // Read at the missing share of health; no maximum, no missing share.
        const float missing = max > 0 ? static_cast<float>(max - actor->HP) / static_cast<float>(max) : 0.0f;
        // Here value counts thousandths of the maximum: 200 with a maximum of 500 is 100, and a
        // curve reading of 1.5 makes it 150.
        amount = static_cast<int32_t>(std::floor(static_cast<float>(value.value()) * static_cast<float>(max) / 1000.0f *
                                                 curve.value().Evaluate(missing)));
        break;
    }
    default: return TaskStatus::Failure;
    }
    return actor->Health(amount, true, false) > 0 ? TaskStatus::Success : TaskStatus::Failure;
}

ENGINE_REGISTER_TASK(RemoveBuff)
ENGINE_REGISTER_TASK(SetAttribute)
ENGINE_REGISTER_TASK(GetAttribute)
ENGINE_REGISTER_TASK(Health)

} // namespace game::tasks
