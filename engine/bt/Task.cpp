#include "engine/bt/Task.h"

#include "engine/bt/BehaviorTree.h"

namespace engine::bt {

GameObject* Task::gameObject() const { return owner_ ? owner_->gameObject() : nullptr; }

const std::string& Task::NoName() {
    static const std::string none;
    return none;
}

Transform* Task::transform() const { return owner_ ? owner_->transform() : nullptr; }

} // namespace engine::bt
