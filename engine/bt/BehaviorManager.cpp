#include "engine/bt/BehaviorManager.h"

#include <algorithm>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/Transform.h"

namespace engine::bt {

void BehaviorManager::AfterUpdate(float /*deltaTime*/) { TickAll(); }

void BehaviorManager::Add(BehaviorTree* runner) {
    for (const auto& r : runners_)
        if (r.get() == runner) return;
    runners_.emplace_back(runner);
}

void BehaviorManager::Remove(BehaviorTree* runner) {
    for (auto& r : runners_) {
        if (r.get() != runner) continue;
        r.reset();
        holes_ = true;
    }
    if (!iterating_ && holes_) {
        std::erase_if(runners_, [](const Ref<BehaviorTree>& r) { return !r; });
        holes_ = false;
    }
}

void BehaviorManager::TickAll() {
    ++iterating_;
    // A runner joins in its object's scene; only a move since can take it
    // elsewhere, and a pass that starts after none reads no object.
    const uint64_t movesAtStart = Transform::SceneMoves();
    // Runners enabled during the pass tick from the next frame.
    const size_t count = runners_.size();
    for (size_t i = 0; i < count; ++i) {
        BehaviorTree* runner = runners_[i].get();
        if (!runner) {
            holes_ = true;
            continue;
        }
        if (Transform::SceneMoves() == checkedMoves_) {
            runner->Tick();
            continue;
        }
        GameObject* go = runner->gameObject();
        if (go && go->scene() != scene && go->scene()) {
            // The object moved to another scene (kept through a load): its manager ticks it now.
            runners_[i].reset();
            holes_ = true;
            go->scene()->GetOrAddSystem<BehaviorManager>().Add(runner);
            continue;
        }
        runner->Tick();
    }
    --iterating_;
    // Every runner was seen after the moves counted at the start; a move
    // during the pass leaves the count apart, so the next pass looks again.
    checkedMoves_ = movesAtStart;
    if (!iterating_ && holes_) {
        std::erase_if(runners_, [](const Ref<BehaviorTree>& r) { return !r; });
        holes_ = false;
    }
}

int BehaviorManager::count() const {
    return static_cast<int>(std::count_if(runners_.begin(), runners_.end(), [](const auto& r) { return bool(r); }));
}

} // namespace engine::bt
