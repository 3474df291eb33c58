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
    live_.push_back(runner);
}

void BehaviorManager::Remove(BehaviorTree* runner) {
    for (size_t i = 0; i < runners_.size(); ++i) {
        if (runners_[i].get() != runner) continue;
        runners_[i].reset();
        live_[i] = nullptr;
        holes_ = true;
    }
    if (!iterating_ && holes_) Compact();
}

void BehaviorManager::Compact() {
    size_t kept = 0;
    for (size_t i = 0; i < runners_.size(); ++i) {
        if (!runners_[i]) continue;
        if (kept != i) {
            runners_[kept] = std::move(runners_[i]);
            live_[kept] = live_[i];
        }
        ++kept;
    }
    runners_.resize(kept);
    live_.resize(kept);
    holes_ = false;
}

void BehaviorManager::TickAll() {
    ++iterating_;
    // A runner joins in its object's scene; only a move since can take it
    // elsewhere, and a pass that starts after none reads no object.
    const uint64_t movesAtStart = Transform::SceneMoves();
    if (BehaviorTree::Frees() != checkedFrees_) {
        checkedFrees_ = BehaviorTree::Frees();
        for (size_t i = 0; i < runners_.size(); ++i) live_[i] = runners_[i].get();
    }
    // Runners enabled during the pass tick from the next frame.
    const size_t count = runners_.size();
    for (size_t i = 0; i < count; ++i) {
        // A runner freed during the pass sends the rest of it through the handles.
        BehaviorTree* runner = BehaviorTree::Frees() == checkedFrees_ ? live_[i] : runners_[i].get();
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
            live_[i] = nullptr;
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
    if (!iterating_ && holes_) Compact();
}

int BehaviorManager::count() const {
    return static_cast<int>(std::count_if(runners_.begin(), runners_.end(), [](const auto& r) { return bool(r); }));
}

} // namespace engine::bt
