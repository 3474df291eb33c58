#pragma once
#include <vector>

#include "engine/bt/SharedVariable.h"
#include "engine/bt/Task.h"
#include "engine/core/SeededRandom.h"

namespace engine::bt {

// Runs its children in order until one fails.
class Sequence : public Composite {
public:
    int CurrentChildIndex() const override { return currentChildIndex; }
    bool CanExecute() const override {
        return currentChildIndex < childCount() && executionStatus != TaskStatus::Failure;
    }
    void OnChildExecuted(int childIndex, TaskStatus childStatus) override;
    void OnConditionalAbort(int childIndex) override;
    void OnEnd() override;

protected:
    // The state a derived sequence reads and resets (a cooldown sequence
    // does), on the task's first line with its header.
    TaskStatus executionStatus = TaskStatus::Inactive;
    int currentChildIndex = 0;
};

// Runs its children in order until one succeeds.
class Selector : public Composite {
public:
    int CurrentChildIndex() const override { return currentChildIndex; }
    bool CanExecute() const override {
        return currentChildIndex < childCount() && executionStatus != TaskStatus::Success;
    }
    void OnChildExecuted(int childIndex, TaskStatus childStatus) override;
    void OnConditionalAbort(int childIndex) override;
    void OnEnd() override;

protected:
    TaskStatus executionStatus = TaskStatus::Inactive;
    int currentChildIndex = 0;
};

// Runs every child each tick: fails as soon as one fails (ending the
// others), succeeds when all have succeeded.
class Parallel : public Composite {
public:
    bool CanRunParallelChildren() const override { return true; }
    void OnStart() override;
    void OnChildExecuted(int childIndex, TaskStatus childStatus) override;
    TaskStatus OverrideStatus(TaskStatus status) override;

private:
    std::vector<TaskStatus> childStatus_;
};

// Children in an order drawn afresh on each start from its own seeded
// generator (seed authored with useSeed, else drawn from the engine's random
// source when the tree is loaded), so a seed replays the same choices.
class RandomComposite : public Composite {
public:
    SharedInt seed = 0;
    SharedBool useSeed = false;

    template <class V>
    void Fields(V& v) {
        v("seed", seed);
        v("useSeed", useSeed);
    }

    void OnAwake() override;
    void OnStart() override;
    int CurrentChildIndex() const override;
    void OnChildExecuted(int childIndex, TaskStatus childStatus) override;
    void OnConditionalAbort(int childIndex) override;
    void OnEnd() override;
    // The order of the current run.
    const std::vector<int>& order() const { return order_; }

protected:
    int position = 0;
    TaskStatus executionStatus = TaskStatus::Inactive;

private:
    SeededRandom random_{0};
    std::vector<int> order_;
    bool keepOrder_ = false;
};

class RandomSelector : public RandomComposite {
public:
    bool CanExecute() const override { return position < childCount() && executionStatus != TaskStatus::Success; }
};

class RandomSequence : public RandomComposite {
public:
    bool CanExecute() const override { return position < childCount() && executionStatus != TaskStatus::Failure; }
};

} // namespace engine::bt
