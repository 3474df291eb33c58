#pragma once
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"

namespace game {

namespace detail {

// The value type's own equality: two NaN are the same value and 0 equals -0,
// so a stat that settles on NaN does not fire on every sync.
template <class T>
constexpr bool SameStatValue(T a, T b) noexcept {
    if constexpr (std::is_floating_point_v<T>)
        return a == b || (a != a && b != b);
    else
        return a == b;
}

} // namespace detail

// A stat: a base value set by its owner combined with the enabled
// contributions (zones) held by buffs, abilities, summons, rank and terrain.
// Sources never write the stat; they hold a zone and clear it when their
// effect ends. The combined value is cached and recomputed on the first read
// after a change (or at once under autoSync); the change event fires only
// when the combined value really changed.
//
// A stat is bound to its address (zones point back at it), so it is neither
// copied nor moved.
//
// What a read and a base write touch (the mark, the combined value, the base)
// lies in a cell: the stat's own, or one its owner places among the owner's
// hot fields, so the owner's frame reads the stat through the cell without
// touching the stat object.
template <class T>
class DynamicAttribute {
public:
    class ModifyZone;

    struct Cell {
        bool dirty = true;
        T cache{};
        T attribute{};
    };
    using ZonePtr = std::shared_ptr<ModifyZone>;

    // (new value, old value); listeners run in the order they were added.
    class AttributeEvent : public engine::Event<T, T> {};

    // Applied to every combined value before it is cached; owners clamp with it.
    using Updater = std::function<T(T)>;

    // One contribution. Owned jointly by the stat's zone list and the source
    // that asked for it: a source that drops its zone without clearing it
    // leaves the contribution in place.
    class ModifyZone {
    public:
        ModifyZone() = default;
        ModifyZone(const ModifyZone&) = delete;
        ModifyZone& operator=(const ModifyZone&) = delete;

        T Attribute() const { return attribute; }
        // No equality test: rewriting the same value costs a recompute, never an event.
        void Attribute(T value) {
            attribute = value;
            if (owner) owner->OnZoneChanged();
        }

        bool Enable() const { return enable; }
        void Enable(bool value) {
            if (value == enable) return;
            enable = value;
            if (owner) owner->OnZoneChanged();
        }

        // Detaches from the stat; harmless when already detached.
        void Clear() {
            // The stat's list may hold the last reference: touch nothing after.
            if (DynamicAttribute* const stat = owner) stat->RemoveZone(this);
        }

        // The stat this zone contributes to, or none once cleared.
        DynamicAttribute* Owner() const { return owner; }

    private:
        friend class DynamicAttribute;
        T attribute{};
        bool enable = true;
        DynamicAttribute* owner = nullptr;
    };

    DynamicAttribute() = default;
    DynamicAttribute(const DynamicAttribute&) = delete;
    DynamicAttribute& operator=(const DynamicAttribute&) = delete;

    // The sources outlive the stat often (a buff still holding its zone when
    // the actor goes): their zones become ownerless, never dangling.
    virtual ~DynamicAttribute() {
        for (const auto& zone : zones) zone->owner = nullptr;
    }

    // The combined value. An unchanged stat only tests its flag.
    T Attribute() { return Read(*cell_); }

    // Sets the base; the same value again changes nothing.
    void Attribute(T value) {
        if (detail::SameStatValue(value, cell_->attribute)) return;
        cell_->attribute = value;
        MarkDirty();
        if (autoSync) Sync();
    }

    T Base() const { return cell_->attribute; }
    // The last combined value, without syncing.
    T Cache() const { return cell_->cache; }

    // From now on the stat keeps its hot fields in `cell` (which must outlive
    // it), as they are: the value, the base and the mark move unchanged.
    void Place(Cell& cell) {
        cell = *cell_;
        cell_ = &cell;
        OnPlaced();
    }
    // The cell in use (the stat's own until placed).
    const Cell& HotCell() const { return *cell_; }

    // Attribute(), Attribute(value) and Base() through the cell this stat was
    // placed in: an owner holding the cell reads and writes without touching
    // the stat, unless a recompute or a real change needs it.
    T Read(Cell& cell) {
        assert(&cell == cell_);
        if (cell.dirty) [[unlikely]]
            Sync();
        return cell.cache;
    }
    void Write(Cell& cell, T value) {
        assert(&cell == cell_);
        if (detail::SameStatValue(value, cell.attribute)) return;
        Attribute(value);
    }
    static T Base(const Cell& cell) { return cell.attribute; }
    const std::vector<ZonePtr>& Zones() const { return zones; }

    // A new enabled zone at the end of the list. The generic zone holds T's
    // zero and does not mark the stat dirty; each concrete stat then writes
    // its neutral value through the zone.
    virtual ZonePtr GetModifyZone() {
        auto zone = std::make_shared<ModifyZone>();
        zone->owner = this;
        zones.push_back(zone);
        return zone;
    }

    virtual bool Dirty() const { return cell_->dirty; }

    virtual void Sync() {
        if (!Dirty()) return;
        const T old = cell_->cache;
        T value = Update();
        if (updater) value = updater(value);
        cell_->cache = value;
        if (!detail::SameStatValue(value, old)) onAttributeChanges.Invoke(cell_->cache, old);
        // Cleared only after the listeners: one that reads this stat inside the
        // event recomputes the same value and fires nothing more.
        cell_->dirty = false;
        // A nested stat changed inside the listeners is still pending.
        if (hasNested) cell_->dirty = Dirty();
    }

    // The combined value before the updater.
    virtual T Update() { return cell_->attribute; }

    // A zone of another stat, or one not attached, changes nothing.
    void ClearModifyZone(const ZonePtr& zone) {
        if (zone) RemoveZone(zone.get());
    }

    void ClearAllModifyZones() {
        const std::vector<ZonePtr> detached = std::move(zones);
        zones.clear();
        for (const auto& zone : detached) zone->owner = nullptr;
        MarkDirty();
        if (autoSync) Sync();
    }

    AttributeEvent onAttributeChanges;
    bool autoSync = false;
    Updater updater;

protected:
    void MarkDirty() {
        cell_->dirty = true;
        if (outerDirty) *outerDirty = true;
    }

    // A stat that combines a nested one: a change of the nested stat also
    // raises this stat's flag, so this stat's read stays a flag test.
    template <class U>
    void Nest(DynamicAttribute<U>& inner) {
        inner.outerDirty = &cell_->dirty;
        hasNested = true;
    }
    // A stat that nests others nests them again with its new cell's mark.
    virtual void OnPlaced() {}

    bool OwnDirty() const { return cell_->dirty; }

    // The cell pointer first: a read of an unplaced stat touches only its first line.
    Cell* cell_ = &own_;
    Cell own_;
    std::vector<ZonePtr> zones;

private:
    template <class>
    friend class DynamicAttribute;

    void OnZoneChanged() {
        MarkDirty();
        if (autoSync) Sync();
    }

    void RemoveZone(ModifyZone* zone) {
        const auto it = std::find_if(zones.begin(), zones.end(),
                                     [zone](const ZonePtr& z) { return z.get() == zone; });
        if (it == zones.end()) {
            if (zone->owner == this) zone->owner = nullptr;
            return;
        }
        const ZonePtr keep = std::move(*it);  // the source may hold no other reference
        zones.erase(it);
        keep->owner = nullptr;
        MarkDirty();
        if (autoSync) Sync();
    }

    bool* outerDirty = nullptr;
    bool hasNested = false;
};

// base AND every enabled zone; owners set the base to true.
class DynamicAndBoolAttribute : public DynamicAttribute<bool> {
public:
    ZonePtr GetModifyZone() override;
    bool Update() override;
};

// base OR every enabled zone.
class DynamicOrBoolAttribute : public DynamicAttribute<bool> {
public:
    ZonePtr GetModifyZone() override;
    bool Update() override;
};

// A status flag of an actor: its listeners run inside the write.
class DynamicStatusAttribute : public DynamicOrBoolAttribute {
public:
    DynamicStatusAttribute() { autoSync = true; }
};

// base plus the enabled zones (wrapping 32-bit sum).
class DynamicIntAttribute : public DynamicAttribute<int32_t> {
public:
    ZonePtr GetModifyZone() override;
    int32_t Update() override;
};

// base bitwise OR the enabled zones' masks.
class DynamicMaskBitAttribute : public DynamicAttribute<int32_t> {
public:
    int32_t Update() override;
};

// base plus the enabled zones, summed in single precision in list order.
class DynamicFloatAttribute : public DynamicAttribute<float> {
public:
    ZonePtr GetModifyZone() override;
    float Update() override;
};

// base times the enabled zones in list order; the base starts at 0, owners
// set it (usually to 1).
class DynamicMultiplierAttribute : public DynamicAttribute<float> {
public:
    ZonePtr GetModifyZone() override;
    float Update() override;
};

// (base plus the enabled zones) times the nested multiplier, rounded down.
// A multiplier change does not sync this stat even under autoSync; owners
// that need the event at once call Sync after changing multiplier zones.
class DynamicIntMultiplierAttribute : public DynamicIntAttribute {
public:
    using FloatZonePtr = DynamicMultiplierAttribute::ZonePtr;

    DynamicIntMultiplierAttribute();

    float Multiplier() { return multiplier.Attribute(); }
    void Multiplier(float value);
    FloatZonePtr GetMultiplierModifyZone() { return multiplier.GetModifyZone(); }

    bool Dirty() const override { return OwnDirty() || multiplier.Dirty(); }
    int32_t Update() override;

    DynamicMultiplierAttribute multiplier;

protected:
    void OnPlaced() override { Nest(multiplier); }
};

// (base plus the enabled zones) times the nested multiplier. Under autoSync
// a multiplier change that its own sync reports syncs this stat too.
class DynamicFloatMultiplierAttribute : public DynamicFloatAttribute {
public:
    DynamicFloatMultiplierAttribute();

    float Multiplier() { return multiplier.Attribute(); }
    void Multiplier(float value);
    ZonePtr GetMultiplierModifyZone() { return multiplier.GetModifyZone(); }

    bool Dirty() const override { return OwnDirty() || multiplier.Dirty(); }
    float Update() override;

    DynamicMultiplierAttribute multiplier;

protected:
    void OnPlaced() override { Nest(multiplier); }

private:
    void OnMultiplierChanges(float value, float old);
};

// The largest int not above value, as the game's FloorToInt gives it (NaN and
// out-of-range values give int's minimum, as the runtime's conversion does).
int32_t FloorToInt(float value);

} // namespace game
