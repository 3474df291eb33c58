/*
 * Gives each message name a small number and builds the tables that map those numbers to receiver
 * functions. A class's table starts as a copy of its base's entries, then adds or replaces its
 * own, so a lookup searches one table and never climbs the class chain.
 */
#include "engine/core/Message.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Looked up by view: interning a name already known allocates nothing.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Interner {
    // Lookup by string_view needs both the hash and the equality to be transparent;
    // std::equal_to<> is the second half.
    std::unordered_map<std::string, MessageId, NameHash, std::equal_to<>> ids;
    std::deque<std::string> names;  // stable storage for Name()
};
Interner& Names() {
    static Interner interner;
    return interner;
}
} // namespace

MessageId Message::Id(std::string_view name) {
    auto& in = Names();
    auto it = in.ids.find(name);
    if (it != in.ids.end()) return it->second;
    // Ids start at 1, leaving 0 free to mean no message. The first name gets id 1 and sits at
    // names[0], which is why Name() subtracts one.
    const auto id = static_cast<MessageId>(in.names.size() + 1);
    in.names.emplace_back(name);
    in.ids.emplace(in.names.back(), id);
    return id;
}

std::string_view Message::Name(MessageId id) {
    auto& in = Names();
    if (id == 0 || id > in.names.size()) return {};
    return in.names[id - 1];
}

MessageTable::MessageTable(const MessageTable* base, std::initializer_list<MessageEntry> entries) {
    if (base) entries_ = base->entries_;
    for (const auto& e : entries) {
        const MessageId id = Message::Id(e.name);
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [id](const auto& p) { return p.first == id; });
        if (it != entries_.end()) it->second = e.thunk;  // a subclass's receiver wins
        else entries_.emplace_back(id, e.thunk);
    }
    // Ids follow the order in which names were first seen, not the order of the entries, so a new
    // receiver may have a lower id than an inherited one. The binary search in Find() depends on
    // this sort.
    std::sort(entries_.begin(), entries_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

MessageThunk MessageTable::Find(MessageId id) const {
    // Up to eight entries are scanned in turn; larger tables use binary search. Both return null
    // when the class has no receiver for the id.
    if (entries_.size() <= 8) {
        for (const auto& e : entries_)
            if (e.first == id) return e.second;
        return nullptr;
    }
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const auto& p, MessageId v) { return p.first < v; });
    return it != entries_.end() && it->first == id ? it->second : nullptr;
}

// CallReceiver() calls this instead of the method when the argument is absent or of another type.
// A component without an object is reported with an empty name.
void detail::ReportMessageArgMismatch(Component* c, const char* expected) {
    Log::Error("message receiver on '" + (c->gameObject() ? c->gameObject()->name : std::string()) +
               "' expects an argument of type " + expected);
}

} // namespace engine
