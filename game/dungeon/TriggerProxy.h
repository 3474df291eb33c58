#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Message.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace game {

// Relays the touches of its object's trigger collider to listeners, with
// the touching body's object (stairs and boss rooms listen to it).
class TriggerProxy : public engine::Component {
public:
    using ObjectEvent = engine::Event<engine::GameObject*>;
    ObjectEvent onEnter;
    ObjectEvent onStay;
    ObjectEvent onExit;

    ENGINE_DECLARE_MESSAGES()

    void OnTriggerEnter(engine::Collider* other);
    void OnTriggerStay(engine::Collider* other);
    void OnTriggerExit(engine::Collider* other);
};

} // namespace game
