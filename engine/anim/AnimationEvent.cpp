/*
 * Delivers one clip event to the components of the owner's object through their message tables.
 * Receivers of one call share a single copy of the event, so a change made by one is seen by the
 * next. An event that nobody takes is logged once per function.
 */
#include "engine/anim/AnimationEvent.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void AnimationEventSender::Fire(Component* owner, const AnimationEvent& e, std::string_view clipName,
                                bool byAnimator) {
    GameObject* target = owner ? owner->gameObject() : nullptr;
    if (!target || !target->activeInHierarchy()) return;
    Ref<Component> alive(owner);
    // An event that never joined a clip may still have id 0, so its name is interned on the spot.
    const MessageId id = e.functionId ? e.functionId : Message::Id(e.functionName);
    AnimationEvent copy = e;
    copy.functionId = id;
    copy.isFiredByAnimator = byAnimator;
    copy.isFiredByLegacy = !byAnimator;
    MessageArg arg{&typeid(AnimationEvent), &copy};

    // As message dispatch: components added by a receiver are not called now,
    // removed ones are skipped; the object may be freed by a receiver.
    Ref<GameObject> self(target);
    bool received = false;
    const size_t count = target->Components().size();
    for (size_t i = 0; i < count && self && i < target->Components().size(); ++i) {
        Component* c = target->Components()[i].get();
        if (MessageThunk thunk = c->Messages().Find(id)) {
            received = true;
            thunk(c, &arg);
        }
    }
    // The sender is part of its owner, so alive is tested before reported_ is read.
    if (received || !alive || std::find(reported_.begin(), reported_.end(), id) != reported_.end()) return;
    reported_.push_back(id);
    Log::Error("'" + e.functionName + "' AnimationEvent has no receiver! Are you missing a component? (clip '" +
               std::string(clipName) + "' on object '" + (self ? self->name : std::string()) + "')");
}

} // namespace engine
