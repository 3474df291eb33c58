#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Message.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

// A piece on three lanes steered by the arrow keys: right and left change
// lane (within 1 to 3) along z, up moves one column on along -x.
class Knight : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    enum class Direction : int32_t { Up = 0, Left = 1, Right = 2 };

    float moveDistance = 0.0f;
    int32_t currentLane = 0;
    int32_t currentColumn = 0;

    void Start() override;
    void Update() override;
    void Move(Direction direction);
    void OnCollisionEnter(engine::Collision& collision);
    void OnTriggerEnter(engine::Collider* other);

    template <class V>
    void Fields(V& v) {
        v("moveDistance", moveDistance);
        v("currentLane", currentLane);
        v("currentColumn", currentColumn);
    }
};

} // namespace game
