/*
 * Carries out the tree's stock actions and conditionals: timing, sending and hearing events, and
 * writing or comparing variables. Wait stays Running until enough game time has passed, while the
 * others written here answer within the tick. SendEvent reaches a tree's handlers by name, and
 * HasReceivedEvent is the listening side: its handlers, registered in OnAwake, set a flag that
 * later ticks read. The number comparisons share one template, and their operator is read from
 * JSON by name or number.
 */
#include "engine/bt/Actions.h"

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/TaskRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine::bt {

void Wait::OnStart() {
    startTime_ = Time::time();
    // The draw is made once per start, so the duration holds steady while the task runs.
    waitDuration_ = randomWait.value() ? Random::Range(randomWaitMin.value(), randomWaitMax.value()) : waitTime.value();
}

TaskStatus Wait::OnUpdate() {
    return startTime_ + waitDuration_ <= Time::time() ? TaskStatus::Success : TaskStatus::Running;
}

// Resuming moves the start forward by the length of the pause: started at 10, paused at 12 and
// resumed at 20, the start becomes 18, so 2 seconds still count as waited.
void Wait::OnPause(bool paused) {
    if (paused) pauseTime_ = Time::time();
    else startTime_ += Time::time() - pauseTime_;
}

TaskStatus SendEvent::OnUpdate() {
    BehaviorTree* tree = Owner();
    // A target without a BehaviorTree clears the pointer, and the action then succeeds without
    // sending.
    if (const GameObject* target = targetGameObject.value().get()) tree = target->GetComponent<BehaviorTree>();
    if (!tree) return TaskStatus::Success;
    const std::string& name = eventName.value();
    // The first unset argument ends the list: with argument1 and argument3 set but not argument2,
    // only argument1 is sent.
    if (argument1.isNone()) tree->SendEvent(name);
    else if (argument2.isNone()) tree->SendEvent(name, argument1.GetBoxedValue());
    else if (argument3.isNone()) tree->SendEvent(name, argument1.GetBoxedValue(), argument2.GetBoxedValue());
    else tree->SendEvent(name, argument1.GetBoxedValue(), argument2.GetBoxedValue(), argument3.GetBoxedValue());
    return TaskStatus::Success;
}

// Handlers are matched by argument count, so one is registered for each count from zero to three.
void HasReceivedEvent::OnAwake() {
    const std::string name = eventName.value();
    if (name.empty()) return;
    RegisterEvent(name, [this] { received_ = true; });
    RegisterEvent(name, [this](const BoxedValue& a) {
        received_ = true;
        Store(storedValue1, a);
    });
    RegisterEvent(name, [this](const BoxedValue& a, const BoxedValue& b) {
        received_ = true;
        Store(storedValue1, a);
        Store(storedValue2, b);
    });
    RegisterEvent(name, [this](const BoxedValue& a, const BoxedValue& b, const BoxedValue& c) {
        received_ = true;
        Store(storedValue1, a);
        Store(storedValue2, b);
        Store(storedValue3, c);
    });
}

void HasReceivedEvent::Store(SharedAny& slot, const BoxedValue& value) {
    if (!slot.isNone()) slot.SetBoxedValue(value);
}

TaskStatus SetSharedVariable::OnUpdate() {
    if (variable.isNone()) return TaskStatus::Failure;
    return variable.SetBoxedValue(value.GetBoxedValue()) ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus CompareSharedVariable::OnUpdate() {
    bool equal;
    // ValueEquals is asked only when both slots hold a variable; if it says no, the boxed values
    // can still match.
    if (variable.variable() && compareTo.variable())
        equal = variable.variable()->ValueEquals(*compareTo.variable()) ||
                variable.GetBoxedValue() == compareTo.GetBoxedValue();
    else
        equal = variable.GetBoxedValue() == compareTo.GetBoxedValue();
    return equal ? TaskStatus::Success : TaskStatus::Failure;
}

void TaskFieldReader<CompareOperation>::Read(const nlohmann::json& j, CompareOperation& out) {
    // The order must match the enum, since the index becomes the value: "EqualTo" is found at 2
    // and cast to EqualTo.
    static constexpr const char* kNames[] = {"LessThan", "LessThanOrEqualTo", "EqualTo",
                                             "NotEqualTo", "GreaterThanOrEqualTo", "GreaterThan"};
    if (j.is_string()) {
        for (int i = 0; i < 6; ++i)
            if (j.get_ref<const std::string&>() == kNames[i]) {
                out = static_cast<CompareOperation>(i);
                return;
            }
        throw FieldError("unknown comparison \"" + j.get<std::string>() + "\"");
    }
    const int v = ReadInt(j);
    if (v < 0 || v > 5) throw FieldError("comparison out of range: " + std::to_string(v));
    out = static_cast<CompareOperation>(v);
}

namespace {
// With a NaN operand, only NotEqualTo holds.
template <class T>
bool Compare(CompareOperation op, T a, T b) {
    switch (op) {
    case CompareOperation::LessThan: return a < b;
    case CompareOperation::LessThanOrEqualTo: return a <= b;
    case CompareOperation::EqualTo: return a == b;
    case CompareOperation::NotEqualTo: return a != b;
    case CompareOperation::GreaterThanOrEqualTo: return a >= b;
    case CompareOperation::GreaterThan: return a > b;
    }
    return false;
}
} // namespace

TaskStatus FloatComparison::OnUpdate() {
    return Compare(operation, float1.value(), float2.value()) ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus IntComparison::OnUpdate() {
    return Compare(operation, integer1.value(), integer2.value()) ? TaskStatus::Success : TaskStatus::Failure;
}

ENGINE_REGISTER_TASK(Wait)
ENGINE_REGISTER_TASK(Idle)
ENGINE_REGISTER_TASK(SendEvent)
ENGINE_REGISTER_TASK(SetSharedVariable)
ENGINE_REGISTER_TASK(CompareSharedVariable)
ENGINE_REGISTER_TASK(FloatComparison)
ENGINE_REGISTER_TASK(IntComparison)
ENGINE_REGISTER_TASK(BoolComparison)
ENGINE_REGISTER_TASK(HasReceivedEvent)

} // namespace engine::bt
