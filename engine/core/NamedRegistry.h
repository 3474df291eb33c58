#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// Entries by class name (and by C++ type when the entry carries a `type`),
// for the makers that components, assets and behaviour tasks register from
// static initialisers. Entries never move, so a found entry stays valid; a
// second registration under a name replaces the first.
template <class Entry>
class NamedRegistry {
public:
    void Add(Entry entry) {
        auto it = byName_.find(entry.name);
        if (it != byName_.end()) {
            *it->second = std::move(entry);
            if constexpr (kTyped) byType_[it->second->type] = it->second;
            return;
        }
        entries_.push_back(std::make_unique<Entry>(std::move(entry)));
        Entry* e = entries_.back().get();
        byName_.emplace(e->name, e);
        if constexpr (kTyped) byType_.emplace(e->type, e);
    }

    const Entry* Find(std::string_view name) const {
        auto it = byName_.find(std::string(name));
        return it == byName_.end() ? nullptr : it->second;
    }

    const Entry* Find(std::type_index type) const {
        auto it = byType_.find(type);
        return it == byType_.end() ? nullptr : it->second;
    }

    // In registration order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        names.reserve(entries_.size());
        for (const auto& e : entries_) names.push_back(e->name);
        return names;
    }

private:
    static constexpr bool kTyped = requires(Entry e) { std::type_index(e.type); };
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::string, Entry*> byName_;
    std::unordered_map<std::type_index, Entry*> byType_;
};

} // namespace engine
