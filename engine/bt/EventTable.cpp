#include "engine/bt/EventTable.h"

namespace engine::bt {

EventTable::List& EventTable::Writable(std::shared_ptr<List>& list) {
    // A delivery in progress holds the old list; it keeps walking that one.
    if (!list) list = std::make_shared<List>();
    else if (list.use_count() > 1) list = std::make_shared<List>(*list);
    return *list;
}

EventId EventTable::Insert(std::string_view name, Thunk call, Signature signature, const void* object, Key key,
                           const void* tag) {
    auto it = lists_.find(name);
    if (it == lists_.end()) it = lists_.emplace(std::string(name), nullptr).first;
    const EventId id = ++nextId_;
    Writable(it->second).push_back(
        std::make_shared<Entry>(Entry{signature, std::move(call), id, object, key, tag}));
    return id;
}

bool EventTable::Unregister(EventId id) {
    for (auto& [name, list] : lists_) {
        if (!list) continue;
        for (size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i]->id != id) continue;
            (*list)[i]->removed = true;
            List& w = Writable(list);
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

bool EventTable::UnregisterMethod(std::string_view name, const Signature& signature, const void* object,
                                  const Key& key) {
    const auto it = lists_.find(name);
    if (it == lists_.end() || !it->second) return false;
    auto& list = it->second;
    for (size_t i = list->size(); i-- > 0;) {
        const Entry& e = *(*list)[i];
        if (e.object != object || e.key != key || !(e.signature == signature)) continue;
        (*list)[i]->removed = true;
        List& w = Writable(list);
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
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

void EventTable::Deliver(std::string_view name, const Signature& signature, const BoxedValue* args,
                         void* typed) const {
    const auto it = lists_.find(name);
    if (it == lists_.end() || !it->second) return;
    const std::shared_ptr<List> snapshot = it->second;
    for (const auto& e : *snapshot)
        if (!e->removed && e->signature == signature) e->call(args, typed);
}

bool EventTable::Hears(std::string_view name, int arity) const {
    const auto it = lists_.find(name);
    if (it == lists_.end() || !it->second) return false;
    const Signature wanted{arity};
    for (const auto& e : *it->second)
        if (!e->removed && e->signature == wanted) return true;
    return false;
}

int EventTable::HandlerCount(std::string_view name) const {
    const auto it = lists_.find(name);
    return it == lists_.end() || !it->second ? 0 : static_cast<int>(it->second->size());
}

int EventTable::HandlerCount(std::string_view name, const Signature& signature) const {
    const auto it = lists_.find(name);
    if (it == lists_.end() || !it->second) return 0;
    int n = 0;
    for (const auto& e : *it->second)
        if (e->signature == signature) ++n;
    return n;
}

} // namespace engine::bt
