/*
 * Carries out one-step behaviour tree actions: it kills, hides or buffs actors, shakes the screen,
 * and writes health, distances and directions into shared variables. Each OnUpdate does its whole
 * work in one call. Inputs are checked first, so a task that fails has written none of its output
 * slots.
 */
#include "game/behaviour/EffectTasks.h"

#include <cmath>

#include "engine/bt/TaskRegistry.h"
#include "engine/core/Transform.h"
#include "game/actors/MonsterController.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"

namespace game::tasks {

namespace {
// The interface sound of a screen shake.
constexpr int32_t kShakeSound = 25;
} // namespace

TaskStatus Kill::OnUpdate() {
    // An unset slot is a gap in the tree's setup and goes to Missing; a target that is gone or
    // already dead just fails.
    if (target.isNone()) return Missing("target");
    MonsterController* victim = Alive(target);
    if (!victim) return TaskStatus::Failure;
    victim->Kill(source.value().get());
    return TaskStatus::Success;
}

TaskStatus KillAllSummons::OnUpdate() {
    if (source.isNone()) return Missing("source");
    MonsterController* actor = source.value().get();
    if (!actor) return TaskStatus::Failure;
    actor->KillAllSummons();
    return TaskStatus::Success;
}

TaskStatus Disappear::OnUpdate() {
    MonsterController* actor = source.value().get();
    if (!actor) return Missing("source");
    actor->Disappear();
    return TaskStatus::Success;
}

TaskStatus Stealth::OnUpdate() {
    if (source.isNone()) return Missing("source");
    MonsterController* actor = Alive(source);
    // A running stealth is not started again, so a second call does not touch its duration.
    if (!actor || actor->stealthing) return TaskStatus::Failure;
    actor->Stealth(duration.value());
    return TaskStatus::Success;
}

TaskStatus GetHP::OnUpdate() {
    if (source.isNone()) return Missing("source");
    MonsterController* actor = source.value().get();
    if (!actor) return TaskStatus::Failure;
    // percent is rounded down: 199 of 200 gives 99, so 100 appears only from full health up.
    // Working in double also keeps HP * 100 from overflowing an int32_t.
    const int32_t max = actor->health.Attribute();
    hp.SetValue(actor->HP);
    maxhp.SetValue(max);
    // No maximum: 0 %, rather than a division by zero.
    percent.SetValue(max > 0 ? static_cast<int32_t>(std::floor(static_cast<double>(actor->HP) * 100.0 / max)) : 0);
    return TaskStatus::Success;
}

TaskStatus GetDistanceBetweenMonsters::OnUpdate() {
    const MonsterController* a = source.value().get();
    const MonsterController* b = target.value().get();
    // A missing actor still ends in Success, and the stored 0 reads the same as two actors on one
    // spot.
    if (!b || !a) {
        distance.SetValue(0.0f);
        return TaskStatus::Success;
    }
    distance.SetValue((b->transform()->position() - a->transform()->position()).sqrMagnitude());
    return TaskStatus::Success;
}

TaskStatus AngleToVector2::OnUpdate() {
    // Degrees become radians, counted from the x axis: 0 gives (1, 0) and 90 gives (0, 1) up to
    // rounding.
    const float a = static_cast<float>(angle.value()) * 3.14159265f / 180.0f;
    vector2.SetValue(engine::Vector2{std::cos(a), std::sin(a)});
    return TaskStatus::Success;
}

TaskStatus ShakeScreen::OnUpdate() {
    ShakeSkill(shake.value());
    if (audio.value())
        if (AudioManager* sound = AudioManager::instance()) sound->PlayUIEffect(kShakeSound, 1.0f, 1.0f);
    return TaskStatus::Success;
}

TaskStatus GetBuff::OnUpdate() {
    if (buff.value() == MonsterControllerTypes::BuffType::None) return TaskStatus::Failure;
    if (source.isNone()) return Missing("source");
    MonsterController* actor = source.value().get();
    if (!actor) return TaskStatus::Failure;
    std::vector<BuffPtr> made = actor->InsertBuff(buff.value(), removeType.value(), stackType.value(),
                                                  duration.value(), 0, stack.value(), absolute.value(),
                                                  force.value());
    if (made.empty()) return TaskStatus::Failure;
    // old can refer to the slot's own list, so it is copied in behind the new buffs before
    // SetValue replaces that list: new C and stored A, B become C, A, B.
    const std::vector<BuffPtr>& old = storedValue.value();
    made.insert(made.end(), old.begin(), old.end());
    storedValue.SetValue(std::move(made));
    return TaskStatus::Success;
}

// The two SetShared classes have no body above because they inherit OnUpdate from CopySlot in the
// header.
ENGINE_REGISTER_TASK(Kill)
ENGINE_REGISTER_TASK(KillAllSummons)
ENGINE_REGISTER_TASK(Disappear)
ENGINE_REGISTER_TASK(Stealth)
ENGINE_REGISTER_TASK(GetHP)
ENGINE_REGISTER_TASK(GetDistanceBetweenMonsters)
ENGINE_REGISTER_TASK(SetSharedMonsterController)
ENGINE_REGISTER_TASK(SetSharedWall)
ENGINE_REGISTER_TASK(AngleToVector2)
ENGINE_REGISTER_TASK(ShakeScreen)
ENGINE_REGISTER_TASK(GetBuff)

} // namespace game::tasks
