#include "engine/bt/EventTable.h"

#include <memory>
#include <vector>

namespace engine::bt {

namespace {
// Entries let go, kept for the next registration: a task that registers on
// each start and lets go at its end allocates nothing. An entry is taken
// again only when no delivery still holds it.
template <class E>
std::vector<std::shared_ptr<E>>& Spare() {
    thread_local std::vector<std::shared_ptr<E>> spare;
    return spare;
}
constexpr size_t kMaxSpare = 256;

template <class E>
void Recycle(std::shared_ptr<E> entry) {
    auto& spare = Spare<E>();
    if (spare.size() >= kMaxSpare) return;
    // What the handler held goes now, unless it is running (a delivery holds it).
    if (entry.use_count() == 1) entry->call = nullptr;
    spare.push_back(std::move(entry));
}

template <class E>
std::shared_ptr<E> Reuse() {
    auto& spare = Spare<E>();
    for (size_t i = spare.size(); i-- > 0;) {
        if (spare[i].use_count() != 1) continue;
        std::shared_ptr<E> entry = std::move(spare[i]);
        spare.erase(spare.begin() + static_cast<std::ptrdiff_t>(i));
        return entry;
    }
    return nullptr;
}
} // namespace

EventTable::List& EventTable::Writable(std::shared_ptr<List>& list) {
    // A delivery in progress holds the old list; it keeps walking that one.
    if (!list) list = std::make_shared<List>();
    else if (list.use_count() > 1) list = std::make_shared<List>(*list);
    return *list;
}

EventId EventTable::Insert(std::string_view name, Thunk call, Signature signature, const void* object, Key key,
                           const void* tag) {
    const MessageId nameId = Message::Id(name);
    auto it = lists_.find(nameId);
    if (it == lists_.end()) it = lists_.emplace(nameId, nullptr).first;
    const EventId id = ++nextId_;
    std::shared_ptr<Entry> entry = Reuse<Entry>();
    if (entry) *entry = Entry{signature, std::move(call), id, object, key, tag};
    else entry = std::make_shared<Entry>(Entry{signature, std::move(call), id, object, key, tag});
    Writable(it->second).push_back(std::move(entry));
    return id;
}

bool EventTable::Unregister(EventId id) {
    for (auto& [name, list] : lists_) {
        if (!list) continue;
        for (size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i]->id != id) continue;
            std::shared_ptr<Entry> gone = (*list)[i];
            gone->removed = true;
            List& w = Writable(list);
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
            Recycle(std::move(gone));
            return true;
        }
    }
    return false;
}

bool EventTable::UnregisterMethod(std::string_view name, const Signature& signature, const void* object,
                                  const Key& key) {
    const auto it = lists_.find(Message::Id(name));
    if (it == lists_.end() || !it->second) return false;
    auto& list = it->second;
    for (size_t i = list->size(); i-- > 0;) {
        const Entry& e = *(*list)[i];
        if (e.object != object || e.key != key || !(e.signature == signature)) continue;
        std::shared_ptr<Entry> gone = (*list)[i];
        gone->removed = true;
        List& w = Writable(list);
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
        Recycle(std::move(gone));
        return true;
    }
    return false;
}

void EventTable::UnregisterAll(const void* tag) {
    for (auto& [name, list] : lists_) {
        if (!list) continue;
        bool any = false;
        for (const auto& e : *list)
            if (e->tag == tag) any = true;
        if (!any) continue;
        List& w = Writable(list);
        for (size_t i = w.size(); i-- > 0;) {
            if (w[i]->tag != tag) continue;
            w[i]->removed = true;
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void EventTable::Clear() {
    for (auto& [name, list] : lists_)
        if (list)
            for (auto& e : *list) e->removed = true;
    lists_.clear();
}

void EventTable::Deliver(MessageId name, const Signature& signature, const BoxedValue* args,
                         void* typed) const {
    const auto it = lists_.find(name);
    if (it == lists_.end() || !it->second) return;
    const std::shared_ptr<List> snapshot = it->second;
    for (const auto& e : *snapshot)
        if (!e->removed && e->signature == signature) e->call(args, typed);
}

bool EventTable::Hears(MessageId name, int arity) const {
    const auto it = lists_.find(name);
    if (it == lists_.end() || !it->second) return false;
    const Signature wanted{arity};
    for (const auto& e : *it->second)
        if (!e->removed && e->signature == wanted) return true;
    return false;
}

int EventTable::HandlerCount(std::string_view name) const {
    const auto it = lists_.find(Message::Id(name));
    return it == lists_.end() || !it->second ? 0 : static_cast<int>(it->second->size());
}

int EventTable::HandlerCount(std::string_view name, const Signature& signature) const {
    const auto it = lists_.find(Message::Id(name));
    if (it == lists_.end() || !it->second) return 0;
    int n = 0;
    for (const auto& e : *it->second)
        if (e->signature == signature) ++n;
    return n;
}

} // namespace engine::bt
