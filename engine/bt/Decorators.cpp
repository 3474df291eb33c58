/*
 * Turns a child's result into the decorator's own, or into the choice to run the child again. Each
 * decorator stores the last child status for CanExecute to read, and OnEnd clears it for the next
 * run.
 */
#include "engine/bt/Decorators.h"

#include "engine/bt/TaskRegistry.h"

namespace engine::bt {

// A stored Success or Failure makes CanExecute false, which limits the child to one completed
// pass.
void SingleRunDecorator::OnChildExecuted(int /*childIndex*/, TaskStatus childStatus) { executionStatus = childStatus; }

void SingleRunDecorator::OnEnd() { executionStatus = TaskStatus::Inactive; }

// Running and Inactive pass through unchanged, since only a finished result can be swapped.
TaskStatus Inverter::Decorate(TaskStatus status) {
    if (status == TaskStatus::Success) return TaskStatus::Failure;
    if (status == TaskStatus::Failure) return TaskStatus::Success;
    return status;
}

TaskStatus ReturnSuccess::Decorate(TaskStatus status) {
    return status == TaskStatus::Failure ? TaskStatus::Success : status;
}

TaskStatus ReturnFailure::Decorate(TaskStatus status) {
    return status == TaskStatus::Success ? TaskStatus::Failure : status;
}

// The count is tested before each pass: with count 2, totals 0 and 1 allow a pass and 2 stops. A
// count of 0 runs nothing unless repeatForever is set.
bool Repeater::CanExecute() const {
    return (repeatForever.value() || executionCount_ < count.value()) &&
           (!endOnFailure.value() || executionStatus_ != TaskStatus::Failure);
}

void Repeater::OnChildExecuted(int /*childIndex*/, TaskStatus childStatus) {
    ++executionCount_;
    executionStatus_ = childStatus;
}

// Without this reset the next run would start with its passes already used up.
void Repeater::OnEnd() {
    executionCount_ = 0;
    executionStatus_ = TaskStatus::Inactive;
}

void UntilSuccess::OnChildExecuted(int /*childIndex*/, TaskStatus childStatus) { executionStatus_ = childStatus; }

void UntilFailure::OnChildExecuted(int /*childIndex*/, TaskStatus childStatus) { executionStatus_ = childStatus; }

ENGINE_REGISTER_TASK(Inverter)
ENGINE_REGISTER_TASK(ReturnSuccess)
ENGINE_REGISTER_TASK(ReturnFailure)
ENGINE_REGISTER_TASK(Repeater)
ENGINE_REGISTER_TASK(UntilSuccess)
ENGINE_REGISTER_TASK(UntilFailure)

} // namespace engine::bt
