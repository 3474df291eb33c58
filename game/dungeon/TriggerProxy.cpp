/*
 * Engine trigger messages arrive at three handlers, which turn the collider into its game object
 * and pass that on through the matching event.
 */
#include "game/dungeon/TriggerProxy.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Message.h"
#include "engine/physics/Collider.h"

namespace game {

namespace {
// A null collider becomes a null object and the event is still invoked, so listeners must be ready
// for null.
engine::GameObject* ObjectOf(engine::Collider* other) { return other ? other->gameObject() : nullptr; }
} // namespace

void TriggerProxy::OnTriggerEnter(engine::Collider* other) { onEnter.Invoke(ObjectOf(other)); }
void TriggerProxy::OnTriggerStay(engine::Collider* other) { onStay.Invoke(ObjectOf(other)); }
void TriggerProxy::OnTriggerExit(engine::Collider* other) { onExit.Invoke(ObjectOf(other)); }

// The table ties a message name to its handler, so a renamed handler has to be changed here too.
ENGINE_MESSAGES(TriggerProxy, engine::Component,
                ENGINE_RECEIVER(TriggerProxy, "OnTriggerEnter", OnTriggerEnter),
                ENGINE_RECEIVER(TriggerProxy, "OnTriggerStay", OnTriggerStay),
                ENGINE_RECEIVER(TriggerProxy, "OnTriggerExit", OnTriggerExit))

ENGINE_REGISTER_COMPONENT(TriggerProxy)

} // namespace game
