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
    std::vector<Ref<BehaviorTree>> runners_;
    int iterating_ = 0;
    bool holes_ = false;
    // The count of scene moves (Transform::SceneMoves) when every runner was
    // last seen in this scene: while it holds, no runner's object is read.
    uint64_t checkedMoves_ = 0;
};

} // namespace engine::bt
