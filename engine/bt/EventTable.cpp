#include "engine/bt/EventTable.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine::bt {

namespace {
// Entries let go, kept for the next registration: a task that registers on
// each start and lets go at its end allocates nothing. An entry is taken
// again only when no delivery still holds it. The stock is sized for a
// crowd: hundreds of actors' attack tasks each hold two handlers, and a
// smaller stock sent every registration past it to the heap.
template <class E>
std::vector<std::shared_ptr<E>>& Spare() {
    thread_local std::vector<std::shared_ptr<E>> spare;
    return spare;
}
constexpr size_t kMaxSpare = 4096;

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

namespace {
bool Untyped(const EventTable::Signature& s) { return s.typed == std::type_index(typeid(void)); }
} // namespace

EventTable::List& EventTable::Writable(std::shared_ptr<List>& list) {
    if (!list) list = std::make_shared<List>();
    return *list;
}

namespace {
// A delivery's walk of one list: entries marked removed leave when the last walk ends.
template <class L>
class Walk {
public:
    explicit Walk(L& list) : list_(list) { ++list_.walks; }
    ~Walk() {
        if (--list_.walks > 0 || !list_.holes) return;
        std::erase_if(list_.entries, [](const auto& e) { return e->removed; });
        list_.holes = false;
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    L& list_;
};
} // namespace

const EventTable::Named* EventTable::Lookup(MessageId name) const {
    const auto it = std::lower_bound(lists_.begin(), lists_.end(), name,
                                     [](const Named& n, MessageId id) { return n.name < id; });
    return it != lists_.end() && it->name == name ? &*it : nullptr;
}

EventId EventTable::Insert(MessageId name, Thunk call, Signature signature, const void* object, Key key,
                           const void* tag) {
    auto it = std::lower_bound(lists_.begin(), lists_.end(), name,
                               [](const Named& n, MessageId id) { return n.name < id; });
    if (it == lists_.end() || it->name != name) it = lists_.insert(it, Named{name, nullptr, {}});
    const EventId id = (static_cast<EventId>(name) << 32) | ++nextId_;
    if (Untyped(signature) && signature.arity >= 0 && signature.arity < 4) {
        ++it->untyped[signature.arity];
        heard_[static_cast<size_t>(signature.arity)] |= uint64_t{1} << (name & 63);
    } else if (!Untyped(signature)) {
        ++it->typed;
        typedHeard_ |= uint64_t{1} << (name & 63);
    }
    std::shared_ptr<Entry> entry = Reuse<Entry>();
    if (entry) *entry = Entry{signature, std::move(call), id, object, key, tag};
    else entry = std::make_shared<Entry>(Entry{signature, std::move(call), id, object, key, tag});
    Writable(it->list).entries.push_back(std::move(entry));
    return id;
}

void EventTable::Drop(Named& named, size_t index, bool recycle) {
    List& list = *named.list;
    std::shared_ptr<Entry> gone = list.entries[index];
    gone->removed = true;
    const Signature& s = gone->signature;
    if (Untyped(s) && s.arity >= 0 && s.arity < 4 && --named.untyped[s.arity] == 0) Rehear(named.name, s.arity);
    if (!Untyped(s) && --named.typed == 0) RehearTyped(named.name);
    // A walk in progress holds its place in the list: the entry stays, marked, until the walk ends.
    if (list.walks > 0) list.holes = true;
    else list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (recycle) Recycle(std::move(gone));
}

bool EventTable::Unregister(EventId id) {
    Named* named = Lookup(static_cast<MessageId>(id >> 32));
    if (!named || !named->list) return false;
    const auto& list = named->list->entries;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->removed || list[i]->id != id) continue;
        Drop(*named, i, true);
        return true;
    }
    return false;
}

bool EventTable::UnregisterMethod(std::string_view name, const Signature& signature, const void* object,
                                  const Key& key) {
    Named* named = Lookup(Message::Id(name));
    if (!named || !named->list) return false;
    const auto& list = named->list->entries;
    for (size_t i = list.size(); i-- > 0;) {
        const Entry& e = *list[i];
        if (e.removed || e.object != object || e.key != key || !(e.signature == signature)) continue;
        Drop(*named, i, true);
        return true;
    }
    return false;
}

void EventTable::UnregisterAll(const void* tag) {
    for (Named& named : lists_) {
        if (!named.list) continue;
        const auto& entries = named.list->entries;
        bool any = false;
        for (const auto& e : entries)
            if (!e->removed && e->tag == tag) any = true;
        if (!any) continue;
        for (size_t i = entries.size(); i-- > 0;)
            if (!entries[i]->removed && entries[i]->tag == tag) Drop(named, i, false);
    }
}

void EventTable::Clear() {
    for (Named& named : lists_)
        if (named.list)
            for (auto& e : named.list->entries) e->removed = true;
    lists_.clear();
    heard_ = {};
    typedHeard_ = 0;
}

namespace {
// The bucket bit of `name` in `bits`, set while a name of its bucket still
// has a listener by `count`.
template <class Lists, class Count>
void RehearBucket(uint64_t& bits, MessageId name, const Lists& lists, Count count) {
    const uint64_t bit = uint64_t{1} << (name & 63);
    bits &= ~bit;
    for (const auto& n : lists)
        if ((n.name & 63) == (name & 63) && count(n) > 0) bits |= bit;
}
} // namespace

void EventTable::Rehear(MessageId name, int arity) {
    const auto a = static_cast<size_t>(arity);
    RehearBucket(heard_[a], name, lists_, [a](const auto& n) { return n.untyped[a]; });
}

void EventTable::Deliver(MessageId name, const Signature& signature, const BoxedValue* args,
                         void* typed) const {
    const Named* named = Lookup(name);
    if (!named || !named->list) return;
    // The list stays alive while it is walked (the table may let go of it),
    // and the walk ends at the entries it began with: a handler added
    // meanwhile first hears the next event, one let go is skipped at once.
    const std::shared_ptr<List> held = named->list;
    List& list = *held;
    const Walk<List> walk(list);
    const size_t count = list.entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (list.entries[i]->removed || !(list.entries[i]->signature == signature)) continue;
        const std::shared_ptr<Entry> entry = list.entries[i];  // kept while it runs, wherever the list moves
        entry->call(args, typed);
    }
}

void EventTable::RehearTyped(MessageId name) {
    RehearBucket(typedHeard_, name, lists_, [](const auto& n) { return n.typed; });
}

bool EventTable::HearsListed(MessageId name, int arity) const {
    const Named* named = Lookup(name);
    return named && named->untyped[static_cast<size_t>(arity)] > 0;
}

int EventTable::HandlerCount(std::string_view name) const {
    const Named* named = Lookup(Message::Id(name));
    if (!named || !named->list) return 0;
    const auto& entries = named->list->entries;
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e->removed; }));
}

int EventTable::HandlerCount(std::string_view name, const Signature& signature) const {
    const Named* named = Lookup(Message::Id(name));
    if (!named || !named->list) return 0;
    int n = 0;
    for (const auto& e : named->list->entries)
        if (!e->removed && e->signature == signature) ++n;
    return n;
}

} // namespace engine::bt
