/*
 * Answers a task's questions about its surroundings by asking its tree, so the task stores no
 * runner or name itself. gameObject and transform go through Owner and give null when there is no
 * tree or runner.
 */
#include "engine/bt/Task.h"

#include "engine/bt/BehaviorTree.h"

namespace engine::bt {

BehaviorTree* Task::Owner() const { return tree_ ? tree_->owner() : nullptr; }

GameObject* Task::gameObject() const {
    BehaviorTree* owner = Owner();
    return owner ? owner->gameObject() : nullptr;
}

const std::string& Task::friendlyName() const { return tree_ ? tree_->friendlyName(id_) : NoName(); }

EventTable& Task::eventTable() const { return tree_->events(); }

const std::string& Task::NoName() {
    static const std::string none;
    return none;
}

Transform* Task::transform() const {
    BehaviorTree* owner = Owner();
    return owner ? owner->transform() : nullptr;
}

} // namespace engine::bt
