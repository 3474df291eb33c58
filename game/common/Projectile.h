#pragma once
#include "engine/core/Component.h"

namespace game {

// A marker a scene object may carry; it does nothing.
class Projectile : public engine::Component {
public:
    template <class V>
    void Fields(V&) {}
};

} // namespace game
