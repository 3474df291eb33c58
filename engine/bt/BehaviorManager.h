#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine::bt {

class BehaviorTree;

// Ticks the running trees of a scene once per frame, after Update and the
// routines and before LateUpdate, in the order their runners were enabled.
class BehaviorManager : public SceneSystem {
public:
    void AfterUpdate(float deltaTime) override;

    void Add(BehaviorTree* runner);
    void Remove(BehaviorTree* runner);
    // One tick of every registered runner.
    void TickAll();
    int count() const;

private:
    void Compact();

    std::vector<Ref<BehaviorTree>> runners_;
    // The runners' own pointers, index for index, true while no runner has
    // been freed since they were last read from the handles (a freed runner
    // may not have left the list: one moved to another scene stays until
    // this manager's next pass): a pass then reads no handle.
    std::vector<BehaviorTree*> live_;
    uint64_t checkedFrees_ = 0;
    int iterating_ = 0;
    bool holes_ = false;
    // The count of scene moves (Transform::SceneMoves) when every runner was
    // last seen in this scene: while it holds, no runner's object is read.
    uint64_t checkedMoves_ = 0;
};

} // namespace engine::bt
