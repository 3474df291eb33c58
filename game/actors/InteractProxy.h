#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
}

namespace game {

// Turns an object's two interaction entry points into one yes/no event; the
// template wires its listeners (a species template wires the model's
// OnInteract).
class InteractProxy : public engine::Component {
public:
    // true: interaction begins; false: it ends.
    class InteractEvent : public engine::Event<bool> {};

    InteractEvent interact;

    void OnInteract(engine::GameObject* other);
    void OnDisinteract(engine::GameObject* other);
};

} // namespace game
