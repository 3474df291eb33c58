/*
 * Tracks which child a composite runs next and what its children returned. The ordered composites
 * keep a cursor and the last status, which CanExecute reads; a child result advances the cursor,
 * an abort moves it to a given child, and OnEnd resets both. The parallel one keeps a status per
 * child instead, while the random one moves its cursor over a shuffled list of child indices.
 */
#include "engine/bt/Composites.h"

#include <algorithm>
#include <climits>

#include "engine/bt/TaskRegistry.h"
#include "engine/core/Random.h"

namespace engine::bt {

void Sequence::OnChildExecuted(int /*childIndex*/, TaskStatus childStatus) {
    ++currentChildIndex;
    executionStatus = childStatus;
}

// Clearing the status matters as much as moving the index: a Failure left here would keep
// CanExecute false and the sequence could not resume.
void Sequence::OnConditionalAbort(int childIndex) {
    currentChildIndex = childIndex;
    executionStatus = TaskStatus::Inactive;
}

void Sequence::OnEnd() {
    executionStatus = TaskStatus::Inactive;
    currentChildIndex = 0;
}

void Selector::OnChildExecuted(int /*childIndex*/, TaskStatus childStatus) {
    ++currentChildIndex;
    executionStatus = childStatus;
}

void Selector::OnConditionalAbort(int childIndex) {
    currentChildIndex = childIndex;
    executionStatus = TaskStatus::Inactive;
}

void Selector::OnEnd() {
    executionStatus = TaskStatus::Inactive;
    currentChildIndex = 0;
}

// Sized afresh on each start, so results from an earlier run cannot count towards this one.
void Parallel::OnStart() { childStatus_.assign(children().size(), TaskStatus::Inactive); }

void Parallel::OnChildExecuted(int childIndex, TaskStatus childStatus) {
    if (childIndex >= 0 && childIndex < static_cast<int>(childStatus_.size())) childStatus_[childIndex] = childStatus;
}

// One failure decides at once, even while other children are still running. With no children the
// loop is skipped and the result is Success.
TaskStatus Parallel::OverrideStatus(TaskStatus /*status*/) {
    bool allSucceeded = true;
    for (const TaskStatus s : childStatus_) {
        if (s == TaskStatus::Failure) return TaskStatus::Failure;
        if (s != TaskStatus::Success) allSucceeded = false;
    }
    return allSucceeded ? TaskStatus::Success : TaskStatus::Running;
}

// Seeded once here, not per start, so later starts continue the same random stream and draw new
// orders.
void RandomComposite::OnAwake() {
    random_ = SeededRandom(useSeed.value() ? seed.value() : Random::Range(0, INT_MAX));
}

void RandomComposite::OnStart() {
    if (keepOrder_) {  // entered by a conditional abort: keep the order it aimed into
        keepOrder_ = false;
        return;
    }
    const int n = childCount();
    order_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order_[static_cast<size_t>(i)] = i;
    // Shuffles from the back: with three children, slot 2 swaps with one of slots 0 to 2, then
    // slot 1 with slot 0 or 1.
    for (int i = n - 1; i > 0; --i) std::swap(order_[static_cast<size_t>(i)], order_[static_cast<size_t>(random_.Next(i + 1))]);
    position = 0;
    executionStatus = TaskStatus::Inactive;
}

int RandomComposite::CurrentChildIndex() const {
    return position < static_cast<int>(order_.size()) ? order_[static_cast<size_t>(position)] : -1;
}

void RandomComposite::OnChildExecuted(int /*childIndex*/, TaskStatus childStatus) {
    ++position;
    executionStatus = childStatus;
}

// Translates a child index into its place in the order: with order {2, 0, 1}, child 0 gives
// position 1.
void RandomComposite::OnConditionalAbort(int childIndex) {
    const auto it = std::find(order_.begin(), order_.end(), childIndex);
    position = it == order_.end() ? 0 : static_cast<int>(it - order_.begin());
    executionStatus = TaskStatus::Inactive;
    // When the task is not running, OnStart would reshuffle and reset position; the flag makes it
    // skip that once.
    keepOrder_ = !isRunning() && it != order_.end();
}

// order_ is left alone so that an abort after the run can still look up its child.
void RandomComposite::OnEnd() {
    position = 0;
    executionStatus = TaskStatus::Inactive;
}

ENGINE_REGISTER_TASK(Sequence)
ENGINE_REGISTER_TASK(Selector)
ENGINE_REGISTER_TASK(Parallel)
ENGINE_REGISTER_TASK(RandomSelector)
ENGINE_REGISTER_TASK(RandomSequence)

} // namespace engine::bt
