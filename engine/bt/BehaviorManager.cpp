#include "engine/bt/BehaviorManager.h"

#include <algorithm>

#include "engine/bt/BehaviorTree.h"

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
    // Runners enabled during the pass tick from the next frame.
    const size_t count = runners_.size();
    for (size_t i = 0; i < count; ++i) {
        BehaviorTree* runner = runners_[i].get();
        if (!runner) {
            holes_ = true;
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
    if (!iterating_ && holes_) {
        std::erase_if(runners_, [](const Ref<BehaviorTree>& r) { return !r; });
        holes_ = false;
    }
}

int BehaviorManager::count() const {
    return static_cast<int>(std::count_if(runners_.begin(), runners_.end(), [](const auto& r) { return bool(r); }));
}

} // namespace engine::bt
