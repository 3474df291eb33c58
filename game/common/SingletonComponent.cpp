/*
 * Removes a singleton instance, choosing between its whole object and the component alone.
 */
#include "game/common/SingletonComponent.h"

namespace game {

void SingletonBase::DestroyInstanceObject(engine::Component* instance, bool immediately) {
    engine::GameObject* host = instance->gameObject();
    bool shared = false;
    // Singletons already being destroyed do not count, so the last live one takes the object with
    // it.
    for (SingletonBase* other : host->GetComponents<SingletonBase>())
        if (other != instance && !other->IsDestroying()) shared = true;
    engine::Object* target = shared ? static_cast<engine::Object*>(instance) : host;
    if (immediately) engine::DestroyImmediate(target);
    else engine::Destroy(target);
}

} // namespace game
