#pragma once
#include "engine/bt/FieldValue.h"
#include "engine/bt/SharedVariable.h"
#include "engine/bt/Task.h"

namespace engine::bt {

// Waits waitTime seconds of game time (or a draw between randomWaitMin and
// randomWaitMax, both ends possible), then succeeds. Time paused with the
// tree does not count.
class Wait : public Action {
public:
    SharedFloat waitTime = 1.0f;
    SharedBool randomWait = false;
    SharedFloat randomWaitMin = 1.0f;
    SharedFloat randomWaitMax = 1.0f;

    template <class V>
    void Fields(V& v) {
        v("waitTime", waitTime);
        v("randomWait", randomWait);
        v("randomWaitMin", randomWaitMin);
        v("randomWaitMax", randomWaitMax);
    }

    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnPause(bool paused) override;
    float waitDuration() const { return waitDuration_; }

private:
    float startTime_ = 0.0f;
    float pauseTime_ = 0.0f;
    float waitDuration_ = 0.0f;
};

// Running until its tree aborts it.
class Idle : public Action {
public:
    TaskStatus OnUpdate() override { return TaskStatus::Running; }
};

// Sends eventName to the tree of targetGameObject (its own tree when none)
// with the leading arguments that are set; succeeds.
class SendEvent : public Action {
public:
    SharedGameObject targetGameObject;
    SharedString eventName;
    SharedAny argument1;
    SharedAny argument2;
    SharedAny argument3;

    template <class V>
    void Fields(V& v) {
        v("targetGameObject", targetGameObject);
        v("eventName", eventName);
        v("argument1", argument1);
        v("argument2", argument2);
        v("argument3", argument3);
    }

    TaskStatus OnUpdate() override;
};

// Writes value into variable (both of any kind); fails when the kinds do not fit.
class SetSharedVariable : public Action {
public:
    SharedAny variable;
    SharedAny value;

    template <class V>
    void Fields(V& v) {
        v("variable", variable);
        v("value", value);
    }

    TaskStatus OnUpdate() override;
};

// Success when variable holds the same value as compareTo.
class CompareSharedVariable : public Conditional {
public:
    SharedAny variable;
    SharedAny compareTo;

    template <class V>
    void Fields(V& v) {
        v("variable", variable);
        v("compareTo", compareTo);
    }

    TaskStatus OnUpdate() override;
};

// Authored by name ("LessThan") or number.
enum class CompareOperation { LessThan, LessThanOrEqualTo, EqualTo, NotEqualTo, GreaterThanOrEqualTo, GreaterThan };

template <>
struct TaskFieldReader<CompareOperation> {
    static void Read(const nlohmann::json& j, CompareOperation& out);
};

// Success when `value1 operation value2` holds.
class FloatComparison : public Conditional {
public:
    CompareOperation operation = CompareOperation::LessThan;
    SharedFloat float1;
    SharedFloat float2;

    template <class V>
    void Fields(V& v) {
        v("operation", operation);
        v("float1", float1);
        v("float2", float2);
    }

    TaskStatus OnUpdate() override;
};

class IntComparison : public Conditional {
public:
    CompareOperation operation = CompareOperation::LessThan;
    SharedInt integer1;
    SharedInt integer2;

    template <class V>
    void Fields(V& v) {
        v("operation", operation);
        v("integer1", integer1);
        v("integer2", integer2);
    }

    TaskStatus OnUpdate() override;
};

// Success when the bool variable holds value.
class BoolComparison : public Conditional {
public:
    SharedBool bool1;
    SharedBool bool2 = true;

    template <class V>
    void Fields(V& v) {
        v("bool1", bool1);
        v("bool2", bool2);
    }

    TaskStatus OnUpdate() override {
        return bool1.value() == bool2.value() ? TaskStatus::Success : TaskStatus::Failure;
    }
};

// Success once the tree has heard the named event (with any number of
// arguments, which land in the stored values). The event is heard from the
// tree's first start, so a guard with a conditional abort reacts while
// another branch runs; what was heard lasts until the tree completes.
class HasReceivedEvent : public Conditional {
    bool received_ = false;  // what each tick's ask reads, first

public:
    SharedString eventName;
    SharedAny storedValue1;
    SharedAny storedValue2;
    SharedAny storedValue3;

    template <class V>
    void Fields(V& v) {
        v("eventName", eventName);
        v("storedValue1", storedValue1);
        v("storedValue2", storedValue2);
        v("storedValue3", storedValue3);
    }

    void OnAwake() override;
    TaskStatus OnUpdate() override { return received_ ? TaskStatus::Success : TaskStatus::Failure; }
    void OnBehaviorComplete() override { received_ = false; }

private:
    void Store(SharedAny& slot, const BoxedValue& value);
};

} // namespace engine::bt
