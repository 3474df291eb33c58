#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/bt/BoxedValue.h"
#include "engine/core/Message.h"

namespace engine::bt {

using EventId = uint64_t;

namespace detail {
template <class F>
struct CallableTraits : CallableTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct CallableTraits<R (*)(A...)> {
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...)> {
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const> {
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) noexcept> {
    using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const noexcept> {
    using Args = std::tuple<A...>;
};

template <class A>
constexpr bool IsBoxedArg = std::is_same_v<std::remove_cvref_t<A>, BoxedValue>;
} // namespace detail

// The named events of one tree. A handler is registered under a name and an
// argument signature: 0 to 3 untyped arguments (each a BoxedValue), or one
// typed argument (any other parameter type). An event reaches exactly the
// handlers of its name and signature, synchronously and in registration
// order; a handler added while an event is being delivered first hears the
// next one, one removed is skipped at once. Names are interned (the ids of
// Message::Id): a sender of a per-contact or per-frame event keeps the id.
class EventTable {
public:
    struct Signature {
        int arity = 0;
        std::type_index typed = std::type_index(typeid(void));  // void: untyped
        friend bool operator==(const Signature&, const Signature&) = default;
    };

    // Handler: a callable taking (), (const BoxedValue&) up to three of them, or (T&) for a typed event.
    template <class F>
    EventId Register(std::string_view name, F&& handler, const void* tag = nullptr) {
        return Register(Message::Id(name), std::forward<F>(handler), tag);
    }
    // By interned name: a task that registers on each start keeps the id.
    template <class F>
    EventId Register(MessageId name, F&& handler, const void* tag = nullptr) {
        using Args = typename detail::CallableTraits<std::decay_t<F>>::Args;
        return Insert(name, MakeThunk<Args>(std::forward<F>(handler)), SignatureOf<Args>(), nullptr, {}, tag);
    }
    // A member function; it can also be unregistered by object and method.
    template <class C, class... A>
    EventId Register(std::string_view name, C* object, void (C::*method)(A...), const void* tag = nullptr) {
        auto bound = [object, method](A... a) { (object->*method)(std::forward<A>(a)...); };
        using Args = std::tuple<A...>;
        return Insert(Message::Id(name), MakeThunk<Args>(std::move(bound)), SignatureOf<Args>(), object, KeyOf(method),
                      tag);
    }

    bool Unregister(EventId id);
    // The last registration of this name, object and method (its signature follows from the method).
    template <class C, class... A>
    bool Unregister(std::string_view name, C* object, void (C::*method)(A...)) {
        return UnregisterMethod(name, SignatureOf<std::tuple<A...>>(), object, KeyOf(method));
    }
    // Every handler registered with this tag (a tree drops its tasks' handlers with it).
    void UnregisterAll(const void* tag);
    void Clear();

    void Send(std::string_view name) const { Send(Message::Id(name)); }
    void Send(std::string_view name, const BoxedValue& a) const { Send(Message::Id(name), a); }
    void Send(std::string_view name, const BoxedValue& a, const BoxedValue& b) const { Send(Message::Id(name), a, b); }
    void Send(std::string_view name, const BoxedValue& a, const BoxedValue& b, const BoxedValue& c) const {
        Send(Message::Id(name), a, b, c);
    }
    void Send(MessageId name) const { Deliver(name, Signature{0}, nullptr, nullptr); }
    void Send(MessageId name, const BoxedValue& a) const {
        const BoxedValue args[] = {a};
        Deliver(name, Signature{1}, args, nullptr);
    }
    void Send(MessageId name, const BoxedValue& a, const BoxedValue& b) const {
        const BoxedValue args[] = {a, b};
        Deliver(name, Signature{2}, args, nullptr);
    }
    void Send(MessageId name, const BoxedValue& a, const BoxedValue& b, const BoxedValue& c) const {
        const BoxedValue args[] = {a, b, c};
        Deliver(name, Signature{3}, args, nullptr);
    }
    // One argument typed as T: heard only by handlers taking a T.
    template <class T>
    void SendTyped(std::string_view name, T& arg) const {
        SendTyped(Message::Id(name), arg);
    }
    template <class T>
    void SendTyped(MessageId name, T& arg) const {
        using Plain = std::remove_cv_t<T>;
        // A name nobody hears typed reads no list.
        if (!((typedHeard_ >> (name & 63)) & 1)) return;
        Deliver(name, Signature{1, std::type_index(typeid(Plain))}, nullptr, const_cast<Plain*>(&arg));
    }

    int HandlerCount(std::string_view name) const;
    // Whether a live handler of this name takes that many untyped arguments.
    bool Hears(std::string_view name, int arity) const { return Hears(Message::Id(name), arity); }
    bool Hears(MessageId name, int arity) const {
        if (arity < 0 || arity >= 4) return false;
        // A name nobody hears at that count reads no list.
        if (!((heard_[static_cast<size_t>(arity)] >> (name & 63)) & 1)) return false;
        return HearsListed(name, arity);
    }
    int HandlerCount(std::string_view name, const Signature& signature) const;

private:
    using Thunk = std::function<void(const BoxedValue* args, void* typed)>;
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        Signature signature;
        Thunk call;
        EventId id;
        const void* object;
        Key key;
        const void* tag;
        bool removed = false;
    };
    // A name's handlers in registration order. While a delivery walks the
    // list, an entry let go stays in place marked removed (the walk skips it)
    // and new ones join at the end, past the walk's count; the marked ones
    // leave when the last walk ends, so no change copies the list.
    struct List {
        std::vector<std::shared_ptr<Entry>> entries;
        int walks = 0;       // deliveries walking the list now
        bool holes = false;  // entries marked removed wait to leave
    };
    // The handlers of one name, and how many of them take each count of
    // untyped arguments (a sender asks that before boxing anything).
    struct Named {
        MessageId name = 0;
        std::shared_ptr<List> list;
        std::array<int, 4> untyped{};
        int typed = 0;
    };

    template <class Args>
    static Signature SignatureOf() {
        constexpr size_t n = std::tuple_size_v<Args>;
        if constexpr (n == 0) {
            return Signature{0};
        } else if constexpr (AllBoxed<Args>(std::make_index_sequence<n>{})) {
            static_assert(n <= 3, "events carry at most three untyped arguments");
            return Signature{static_cast<int>(n)};
        } else {
            static_assert(n == 1, "a typed event handler takes exactly one argument");
            using A = std::remove_cvref_t<std::tuple_element_t<0, Args>>;
            return Signature{1, std::type_index(typeid(A))};
        }
    }
    template <class Args, size_t... I>
    static constexpr bool AllBoxed(std::index_sequence<I...>) {
        return (detail::IsBoxedArg<std::tuple_element_t<I, Args>> && ...);
    }
    template <class Args, class F>
    static Thunk MakeThunk(F&& fn) {
        constexpr size_t n = std::tuple_size_v<Args>;
        if constexpr (n == 0) {
            return [f = std::forward<F>(fn)](const BoxedValue*, void*) mutable { f(); };
        } else if constexpr (AllBoxed<Args>(std::make_index_sequence<n>{})) {
            return [f = std::forward<F>(fn)](const BoxedValue* a, void*) mutable {
                if constexpr (n == 1) f(a[0]);
                else if constexpr (n == 2) f(a[0], a[1]);
                else f(a[0], a[1], a[2]);
            };
        } else {
            using A = std::remove_cvref_t<std::tuple_element_t<0, Args>>;
            return [f = std::forward<F>(fn)](const BoxedValue*, void* typed) mutable { f(*static_cast<A*>(typed)); };
        }
    }
    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }

    EventId Insert(MessageId name, Thunk call, Signature signature, const void* object, Key key, const void* tag);
    bool HearsListed(MessageId name, int arity) const;
    // The bit of the name's bucket for that count, as its names' counts now say.
    void Rehear(MessageId name, int arity);
    void RehearTyped(MessageId name);
    bool UnregisterMethod(std::string_view name, const Signature& signature, const void* object, const Key& key);
    void Deliver(MessageId name, const Signature& signature, const BoxedValue* args, void* typed) const;
    static List& Writable(std::shared_ptr<List>& list);
    const Named* Lookup(MessageId name) const;
    Named* Lookup(MessageId name) { return const_cast<Named*>(static_cast<const EventTable*>(this)->Lookup(name)); }
    // An entry leaves its list (marked removed, so a delivery holding it skips it).
    void Drop(Named& named, size_t index, bool recycle);

    // Per count of untyped arguments, a bit per bucket of names (id mod 64),
    // set while a name of the bucket has a live listener of that count.
    std::array<uint64_t, 4> heard_{};
    // The same for handlers of one typed argument, of any type.
    uint64_t typedHeard_ = 0;
    std::vector<Named> lists_;  // by name id, ascending
    uint32_t nextId_ = 0;  // an id is the name id above this count, so a removal finds its list
};

} // namespace engine::bt
