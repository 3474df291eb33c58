#pragma once
#include "engine/core/Object.h"
#include "engine/events/EventQueue.h"

namespace game {

class MonsterController;

// What a hostile's death leaves on the floor: some species turn the ground
// under them, and any but the ghost itself may come back as a ghost.
class EnemyOnDeadEvent : public engine::TimedEvent {
public:
    static constexpr int32_t speedUpSpecies = 6;
    static constexpr int32_t spikesSpecies = 17;
    static constexpr int32_t ghostSpecies = 30;

    engine::Ref<MonsterController> enemy;

    void Execute() override;
    void Reset() override;
};

} // namespace game
