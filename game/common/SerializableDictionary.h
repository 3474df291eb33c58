#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace game {

// A hash dictionary that the serializer stores as two parallel lists, `keys`
// and `values`, mirrored at the serializer's two callbacks.
//
// Enumeration order is the managed runtime dictionary's: entries in insertion
// order, except that an entry added after removals takes the slot of the most
// recently removed entry. Walks of the dictionary (and so the stored lists)
// are therefore deterministic and, without removals, in insertion order.
// References to values stay valid until their entry is removed or the
// dictionary cleared.
template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class SerializableDictionary {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using size_type = std::size_t;

private:
    static constexpr size_type kNoSlot = static_cast<size_type>(-1);

    struct Slot {
        std::optional<value_type> entry;
        size_type nextFree = kNoSlot;
    };

    // The storage a walk reads first, next to the object's start; the
    // serializer's mirror lists after it.
    std::deque<Slot> slots_;
    std::unordered_map<K, size_type, Hash, KeyEqual> index_;
    size_type freeList_ = kNoSlot;

public:

    template <bool Const>
    class Iterator {
        using SlotIt = std::conditional_t<Const, typename std::deque<Slot>::const_iterator,
                                          typename std::deque<Slot>::iterator>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SerializableDictionary::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;

        Iterator() = default;
        // A mutable iterator reads as a const one.
        template <bool C = Const, class = std::enable_if_t<C>>
        Iterator(const Iterator<false>& other) : it_(other.it_), end_(other.end_) {}

        reference operator*() const { return *it_->entry; }
        pointer operator->() const { return &*it_->entry; }
        Iterator& operator++() {
            ++it_;
            Skip();
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.it_ == b.it_; }

    private:
        friend class SerializableDictionary;
        template <bool>
        friend class Iterator;

        Iterator(SlotIt it, SlotIt end) : it_(it), end_(end) { Skip(); }
        void Skip() {
            while (it_ != end_ && !it_->entry) ++it_;
        }

        SlotIt it_{};
        SlotIt end_{};
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    SerializableDictionary() = default;
    SerializableDictionary(const SerializableDictionary&) = default;
    SerializableDictionary(SerializableDictionary&&) noexcept = default;
    SerializableDictionary& operator=(SerializableDictionary other) noexcept {
        Swap(other);
        return *this;
    }
    virtual ~SerializableDictionary() = default;

    // The serializer mirror; stale between the callbacks.
    std::vector<K> keys;
    std::vector<V> values;

    // Before the serializer writes: the lists become the entries in enumeration order.
    virtual void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        keys.reserve(size());
        values.reserve(size());
        for (const auto& [key, value] : *this) {
            keys.push_back(key);
            values.push_back(value);
        }
    }

    // After the serializer filled the lists: the entries are rebuilt from
    // them in list order. Lists of different lengths leave the dictionary
    // empty; a repeated key fails after the entries before it were added.
    virtual void OnAfterDeserialize() {
        clear();
        if (keys.size() != values.size())
            throw std::runtime_error(fmt::format(
                "there are {0} keys and {1} values after deserialization. Make sure that both key "
                "and value types are serializable.",
                keys.size(), values.size()));
        for (size_type i = 0; i < keys.size(); ++i) Add(keys[i], values[i]);
    }

    size_type size() const { return index_.size(); }
    int32_t Count() const { return static_cast<int32_t>(index_.size()); }
    bool empty() const { return index_.empty(); }

    iterator begin() { return iterator(slots_.begin(), slots_.end()); }
    iterator end() { return iterator(slots_.end(), slots_.end()); }
    const_iterator begin() const { return const_iterator(slots_.cbegin(), slots_.cend()); }
    const_iterator end() const { return const_iterator(slots_.cend(), slots_.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    bool contains(const K& key) const { return index_.find(key) != index_.end(); }
    bool ContainsKey(const K& key) const { return contains(key); }
    size_type count(const K& key) const { return index_.count(key); }

    iterator find(const K& key) {
        const auto it = index_.find(key);
        return it == index_.end() ? end() : At(it->second);
    }
    const_iterator find(const K& key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? end() : At(it->second);
    }

    // Throws std::out_of_range when the key is absent.
    V& at(const K& key) { return EntryOf(key).second; }
    const V& at(const K& key) const { return const_cast<SerializableDictionary*>(this)->at(key); }

    // Reads or, when absent, adds a default value.
    V& operator[](const K& key) {
        const auto it = index_.find(key);
        if (it != index_.end()) return slots_[it->second].entry->second;
        return Insert(key, V{}).second;
    }

    // Copies the value out when the key is present.
    bool TryGetValue(const K& key, V& value) const {
        const auto it = index_.find(key);
        if (it == index_.end()) return false;
        value = slots_[it->second].entry->second;
        return true;
    }

    // The value's address, or null when the key is absent.
    V* TryGet(const K& key) {
        const auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second].entry->second;
    }
    const V* TryGet(const K& key) const {
        return const_cast<SerializableDictionary*>(this)->TryGet(key);
    }

    // Adds a new key; a key already present throws std::invalid_argument and
    // changes nothing.
    void Add(const K& key, V value) {
        if (contains(key))
            throw std::invalid_argument("An item with the same key has already been added.");
        Insert(key, std::move(value));
    }

    // Sets the value of a key, adding the key when absent; true when added.
    bool insert_or_assign(const K& key, V value) {
        const auto it = index_.find(key);
        if (it != index_.end()) {
            slots_[it->second].entry->second = std::move(value);
            return false;
        }
        Insert(key, std::move(value));
        return true;
    }

    // Adds when absent; true when added.
    bool TryAdd(const K& key, V value) {
        if (contains(key)) return false;
        Insert(key, std::move(value));
        return true;
    }

    // Removes the key; true when it was present.
    bool erase(const K& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return false;
        Free(it->second);
        index_.erase(it);
        return true;
    }
    bool Remove(const K& key) { return erase(key); }

    // Removes the entry at pos and returns the entry after it.
    iterator erase(const_iterator pos) {
        const auto slot = static_cast<size_type>(pos.it_ - slots_.cbegin());
        index_.erase(slots_[slot].entry->first);
        Free(slot);
        return iterator(slots_.begin() + static_cast<std::ptrdiff_t>(slot) + 1, slots_.end());
    }
    iterator erase(iterator pos) { return erase(const_iterator(pos)); }

    void clear() {
        slots_.clear();
        index_.clear();
        freeList_ = kNoSlot;
    }
    void Clear() { clear(); }

    void Swap(SerializableDictionary& other) noexcept {
        keys.swap(other.keys);
        values.swap(other.values);
        slots_.swap(other.slots_);
        index_.swap(other.index_);
        std::swap(freeList_, other.freeList_);
    }

private:
    iterator At(size_type slot) {
        return iterator(slots_.begin() + static_cast<std::ptrdiff_t>(slot), slots_.end());
    }
    const_iterator At(size_type slot) const {
        return const_iterator(slots_.cbegin() + static_cast<std::ptrdiff_t>(slot), slots_.cend());
    }

    value_type& EntryOf(const K& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) throw std::out_of_range("The given key was not present in the dictionary.");
        return *slots_[it->second].entry;
    }

    // The most recently freed slot is reused first, as the runtime's dictionary does.
    value_type& Insert(const K& key, V value) {
        size_type slot;
        if (freeList_ != kNoSlot) {
            slot = freeList_;
            slots_[slot].entry.emplace(key, std::move(value));
            freeList_ = slots_[slot].nextFree;
            slots_[slot].nextFree = kNoSlot;
        } else {
            slots_.emplace_back();
            slot = slots_.size() - 1;
            slots_[slot].entry.emplace(key, std::move(value));
        }
        try {
            index_.emplace(key, slot);
        } catch (...) {
            Free(slot);
            throw;
        }
        return *slots_[slot].entry;
    }

    void Free(size_type slot) {
        slots_[slot].entry.reset();
        slots_[slot].nextFree = freeList_;
        freeList_ = slot;
    }
};

} // namespace game
