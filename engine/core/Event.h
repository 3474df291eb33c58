#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Multicast event. Raising works on the list as it was when the raise began:
// a handler added during dispatch first runs on the next raise, a handler
// removed during dispatch is skipped at once, and a handler may raise the
// event again. Handlers are removed by the id Add returned or by identity
// (object and member function), as the game's delegates are.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Handler fn) { return Insert(std::move(fn), nullptr, {}); }

    template <class T>
    Id Add(T* obj, void (T::*method)(Args...)) {
        return Insert([obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); },
                      obj, KeyOf(method));
    }

    // Adds unless the same object and method are already subscribed.
    template <class T>
    Id AddOnce(T* obj, void (T::*method)(Args...)) {
        if (Contains(obj, method)) return 0;
        return Add(obj, method);
    }

    bool Remove(Id id) {
        return RemoveIf([id](const Entry& e) { return e.id == id; }, true);
    }

    // Removes the last subscription of this object and method, as a delegate's -= does.
    template <class T>
    bool Remove(T* obj, void (T::*method)(Args...)) {
        const auto key = KeyOf(method);
        return RemoveIf([&](const Entry& e) { return e.owner == obj && e.key == key; }, true);
    }

    // Every subscription whose object is owner.
    void RemoveAll(const void* owner) {
        RemoveIf([owner](const Entry& e) { return e.owner == owner; }, false);
    }

    template <class T>
    bool Contains(T* obj, void (T::*method)(Args...)) const {
        if (!list_) return false;
        const auto key = KeyOf(method);
        for (const auto& e : *list_)
            if (!e->removed && e->owner == obj && e->key == key) return true;
        return false;
    }

    void Clear() {
        if (list_)
            for (auto& e : *list_) e->removed = true;
        list_.reset();
    }

    bool Empty() const { return !list_ || list_->empty(); }
    size_t Count() const { return list_ ? list_->size() : 0; }

    void Invoke(Args... args) const {
        if (!list_) return;
        const auto snapshot = list_;  // keeps the entries alive through re-entrant changes
        for (const auto& e : *snapshot)
            if (!e->removed) e->fn(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        Handler fn;
        const void* owner;
        Key key;
        Id id;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }

    List& Writable() {
        if (!list_) list_ = std::make_shared<List>();
        else if (list_.use_count() > 1) list_ = std::make_shared<List>(*list_);
        return *list_;
    }

    Id Insert(Handler fn, const void* owner, Key key) {
        const Id id = ++nextId_;
        Writable().push_back(std::make_shared<Entry>(Entry{std::move(fn), owner, key, id}));
        return id;
    }

    template <class Pred>
    bool RemoveIf(Pred pred, bool lastOnly) {
        if (!list_) return false;
        bool any = false;
        List& list = Writable();
        for (size_t i = list.size(); i-- > 0;) {
            if (list[i]->removed || !pred(*list[i])) continue;
            list[i]->removed = true;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            any = true;
            if (lastOnly) break;
        }
        return any;
    }

    std::shared_ptr<List> list_;
    Id nextId_ = 0;
};

} // namespace engine
