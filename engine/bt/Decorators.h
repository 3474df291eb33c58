#pragma once
#include "engine/bt/SharedVariable.h"
#include "engine/bt/Task.h"

namespace engine::bt {

// A decorator that runs its child once per run and reports from its result.
class SingleRunDecorator : public Decorator {
public:
    bool CanExecute() const override {
        return executionStatus == TaskStatus::Inactive || executionStatus == TaskStatus::Running;
    }
    void OnChildExecuted(int childIndex, TaskStatus childStatus) override;
    void OnEnd() override;

protected:
    TaskStatus executionStatus = TaskStatus::Inactive;
};

// Success for a failed child and the reverse.
class Inverter : public SingleRunDecorator {
public:
    TaskStatus Decorate(TaskStatus status) override;
};

class ReturnSuccess : public SingleRunDecorator {
public:
    TaskStatus Decorate(TaskStatus status) override;
};

class ReturnFailure : public SingleRunDecorator {
public:
    TaskStatus Decorate(TaskStatus status) override;
};

// Runs its child count times (or forever), stopping early on a failure with
// endOnFailure; reports the child's last status. One pass per tick.
class Repeater : public Decorator {
    // What each pass's check reads comes first, on the task's first lines.
    int executionCount_ = 0;
    TaskStatus executionStatus_ = TaskStatus::Inactive;

public:
    SharedBool repeatForever = false;
    SharedBool endOnFailure = false;
    SharedInt count = 1;

    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("repeatForever", repeatForever);
        v("endOnFailure", endOnFailure);
    }

    bool CanExecute() const override;
    void OnChildExecuted(int childIndex, TaskStatus childStatus) override;
    void OnEnd() override;
    int executionCount() const { return executionCount_; }
};

// Runs its child again until it succeeds.
class UntilSuccess : public Decorator {
public:
    bool CanExecute() const override { return executionStatus_ != TaskStatus::Success; }
    void OnChildExecuted(int childIndex, TaskStatus childStatus) override;
    void OnEnd() override { executionStatus_ = TaskStatus::Inactive; }

private:
    TaskStatus executionStatus_ = TaskStatus::Inactive;
};

// Runs its child again until it fails.
class UntilFailure : public Decorator {
public:
    bool CanExecute() const override { return executionStatus_ != TaskStatus::Failure; }
    void OnChildExecuted(int childIndex, TaskStatus childStatus) override;
    void OnEnd() override { executionStatus_ = TaskStatus::Inactive; }

private:
    TaskStatus executionStatus_ = TaskStatus::Inactive;
};

} // namespace engine::bt
