/*
 * Both entry points drop their argument, so listeners learn whether interaction began or ended,
 * not with whom.
 */
#include "game/actors/InteractProxy.h"

#include "engine/core/ComponentRegistry.h"

namespace game {

void InteractProxy::OnInteract(engine::GameObject* /*other*/) {
    interact.Invoke(true);
}

void InteractProxy::OnDisinteract(engine::GameObject* /*other*/) {
    interact.Invoke(false);
}

ENGINE_REGISTER_COMPONENT(InteractProxy)

} // namespace game
