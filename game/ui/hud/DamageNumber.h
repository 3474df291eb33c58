#pragma once
#include "engine/core/Component.h"
#include "engine/core/Message.h"

namespace game {

// One floating damage number: it rises while its animation plays and goes
// when the animation's end event comes, staying in its pool for the next hit.
class DamageNumber : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    static constexpr float riseSpeed = 120.0f;  // screen pixels a second

    void Update() override;
    void OnDamageNumberDone();
};

} // namespace game
