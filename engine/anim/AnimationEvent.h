#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Message.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

// A call authored on a clip: at `time` seconds into the clip, the named
// receiver runs on the components of the animated object.
//
// Delivery goes through the named messages: the message carries this event
// (a copy, so a receiver cannot change the clip). A receiver declared with
// ENGINE_RECEIVER may take no argument or `AnimationEvent&`; a receiver that
// wants one plain parameter of the event declares itself with
// ENGINE_ANIMATION_EVENT and takes `int`, `float`, `std::string` (by value or
// const reference), a pointer to an object or asset type, or a shared_ptr to
// one; it gets intParameter, floatParameter, stringParameter or
// objectReferenceParameter (cast to its type; none when it is of another type).
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0.0f;
    std::string stringParameter;
    std::shared_ptr<Object> objectReferenceParameter;
    // The resource path objectReferenceParameter was authored as (resolved
    // when the clip is loaded through Resources).
    std::string objectReferencePath;

    // Set on the copy a receiver gets.
    bool isFiredByAnimator = false;
    bool isFiredByLegacy = false;

    // functionName interned, filled when the event joins a clip.
    MessageId functionId = 0;
};

namespace detail {
template <class T>
struct IsSharedPtrArg : std::false_type {};
template <class T>
struct IsSharedPtrArg<std::shared_ptr<T>> : std::true_type {};
template <class>
inline constexpr bool kUnsupportedEventArg = false;
} // namespace detail

// The thunk behind ENGINE_ANIMATION_EVENT: takes the event (or a message that
// carries exactly the method's own argument type) and passes the parameter
// the method's signature asks for.
template <auto Method>
void CallAnimationEventReceiver(Component* c, MessageArg* arg) {
    using Traits = detail::MethodTraits<decltype(Method)>;
    using C = typename Traits::Class;
    using A = typename Traits::Arg;
    auto* self = static_cast<C*>(c);
    if constexpr (std::is_void_v<A>) {
        (self->*Method)();
    } else {
        using Plain = std::remove_cvref_t<A>;
        if (arg && arg->type && *arg->type == typeid(Plain)) {
            (self->*Method)(*static_cast<Plain*>(arg->value));
            return;
        }
        if (!arg || !arg->type || *arg->type != typeid(AnimationEvent)) {
            detail::ReportMessageArgMismatch(c, typeid(Plain).name());
            return;
        }
        auto& e = *static_cast<AnimationEvent*>(arg->value);
        if constexpr (std::is_same_v<Plain, int>) {
            (self->*Method)(e.intParameter);
        } else if constexpr (std::is_same_v<Plain, float>) {
            (self->*Method)(e.floatParameter);
        } else if constexpr (std::is_same_v<Plain, std::string>) {
            (self->*Method)(e.stringParameter);
        } else if constexpr (std::is_pointer_v<Plain>) {
            using T = std::remove_pointer_t<Plain>;
            static_assert(std::is_base_of_v<Object, std::remove_cv_t<T>>, "an object argument must derive engine::Object");
            (self->*Method)(dynamic_cast<T*>(e.objectReferenceParameter.get()));
        } else if constexpr (detail::IsSharedPtrArg<Plain>::value) {
            Plain p = std::dynamic_pointer_cast<typename Plain::element_type>(e.objectReferenceParameter);
            (self->*Method)(p);
        } else {
            static_assert(detail::kUnsupportedEventArg<Plain>,
                          "an animation event receiver takes nothing, int, float, std::string, an object pointer, "
                          "a shared_ptr or AnimationEvent&");
        }
    }
}

// Fires clip events on an object and reports, once per function name, an
// event that no component of the object receives. Each animation component
// owns one, so the report is per animated object.
class AnimationEventSender {
public:
    // Fires `e` on the components of the owner's object (active objects
    // only, as messages are). `clipName` names the clip in the report. The
    // owner (the animation component holding this sender) may be freed by a
    // receiver.
    void Fire(Component* owner, const AnimationEvent& e, std::string_view clipName, bool byAnimator);

private:
    std::vector<MessageId> reported_;
};

} // namespace engine

// In ENGINE_MESSAGES: a receiver of a clip event that takes one plain
// parameter of the event (see AnimationEvent), e.g.
//   ENGINE_ANIMATION_EVENT(Monster, "Skill", Skill)   with void Skill(SkillSetting*)
#define ENGINE_ANIMATION_EVENT(Class, name, method) \
    ::engine::MessageEntry { name, &::engine::CallAnimationEventReceiver<&Class::method> }
