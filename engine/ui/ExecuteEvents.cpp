/*
 * Steps an upward event walk to the parent object, null at the root.
 */
#include "engine/ui/ExecuteEvents.h"

#include "engine/core/Transform.h"

namespace engine {

GameObject* ExecuteEvents::ParentOf(GameObject* go) {
    Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

} // namespace engine
