#pragma once
#include <functional>

#include "engine/core/Event.h"

namespace engine {

// The interface's listener list (click, value changed, end edit), with the
// names the game's screens use. Listeners are removed by the id AddListener
// gave or by object and method. Invoking works on the list as it was when
// the call began (see Event).
template <class... Args>
class UIEvent {
public:
    using Id = typename Event<Args...>::Id;

    Id AddListener(std::function<void(Args...)> fn) { return event_.Add(std::move(fn)); }
    template <class T>
    Id AddListener(T* obj, void (T::*method)(Args...)) {
        return event_.Add(obj, method);
    }
    bool RemoveListener(Id id) { return event_.Remove(id); }
    template <class T>
    bool RemoveListener(T* obj, void (T::*method)(Args...)) {
        return event_.Remove(obj, method);
    }
    void RemoveAllListeners() { event_.Clear(); }
    size_t listenerCount() const { return event_.Count(); }

    void Invoke(Args... args) const { event_.Invoke(args...); }

private:
    Event<Args...> event_;
};

} // namespace engine
