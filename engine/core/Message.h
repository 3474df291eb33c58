#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

// Interned message name; comparing ids is what dispatch does per component.
using MessageId = uint32_t;

struct MessageArg {
    const std::type_info* type = nullptr;
    void* value = nullptr;
};

class Message {
public:
    static MessageId Id(std::string_view name);
    static std::string_view Name(MessageId id);
};

using MessageThunk = void (*)(Component*, MessageArg*);

namespace detail {
template <class M>
struct MethodTraits;
template <class C>
struct MethodTraits<void (C::*)()> {
    using Class = C;
    using Arg = void;
};
template <class C, class A>
struct MethodTraits<void (C::*)(A)> {
    using Class = C;
    using Arg = A;
};
void ReportMessageArgMismatch(Component* c, const char* expected);
} // namespace detail

// Calls a receiver: a method with no argument takes any message of its name;
// a method with one argument takes a message carrying exactly that type, by
// reference, so it can write back.
template <auto Method>
void CallReceiver(Component* c, MessageArg* arg) {
    using Traits = detail::MethodTraits<decltype(Method)>;
    using C = typename Traits::Class;
    using A = typename Traits::Arg;
    auto* self = static_cast<C*>(c);
    if constexpr (std::is_void_v<A>) {
        (self->*Method)();
    } else {
        using Plain = std::remove_cvref_t<A>;
        if (!arg || !arg->type || *arg->type != typeid(Plain)) {
            detail::ReportMessageArgMismatch(c, typeid(Plain).name());
            return;
        }
        (self->*Method)(*static_cast<Plain*>(arg->value));
    }
}

struct MessageEntry {
    std::string_view name;
    MessageThunk thunk;
};

// The receivers of one component class, its base classes' included; a class
// declares its receivers in one place (ENGINE_MESSAGES).
class MessageTable {
public:
    MessageTable() = default;
    MessageTable(const MessageTable* base, std::initializer_list<MessageEntry> entries);
    MessageThunk Find(MessageId id) const;
    size_t Size() const { return entries_.size(); }

private:
    std::vector<std::pair<MessageId, MessageThunk>> entries_;  // sorted by id
};

} // namespace engine

// In the class body: declares the receiver table of Class, based on Base's.
#define ENGINE_DECLARE_MESSAGES()                                    \
public:                                                              \
    static const ::engine::MessageTable& StaticMessages();           \
    const ::engine::MessageTable& Messages() const override {        \
        return StaticMessages();                                     \
    }

// In the source: the receivers, e.g.
//   ENGINE_MESSAGES(Monster, Component, ENGINE_RECEIVER(Monster, "Prepare", OnPrepare))
#define ENGINE_MESSAGES(Class, Base, ...)                                           \
    const ::engine::MessageTable& Class::StaticMessages() {                         \
        static const ::engine::MessageTable table(&Base::StaticMessages(), {__VA_ARGS__}); \
        return table;                                                               \
    }
#define ENGINE_RECEIVER(Class, name, method) \
    ::engine::MessageEntry { name, &::engine::CallReceiver<&Class::method> }
