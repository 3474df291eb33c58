/*
 * Combining rules of the concrete stats. Each Update folds the enabled zones into the base, and
 * the GetModifyZone overrides give a new zone its rule's neutral value, so attaching one changes
 * nothing until its source writes it. Sync in the base class calls Update, caches the result and
 * fires the change event. Two stats also multiply by a nested stat, whose changes must raise the
 * outer mark.
 */
#include "game/common/DynamicAttribute.h"

#include <cmath>
#include <limits>

namespace game {

int32_t FloorToInt(float value) {
    // The bounds are exact in double; in float 2147483647 would round up to 2147483648 and let
    // that value through. NaN fails both comparisons, so it takes the minimum too.
    const double floored = std::floor(static_cast<double>(value));
    // The runtime's truncating conversion yields int's minimum for what does not fit.
    if (!(floored >= -2147483648.0 && floored <= 2147483647.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(floored);
}

namespace {

// 32-bit sums wrap as the game's unchecked int arithmetic does.
int32_t WrappingAdd(int32_t a, int32_t b) {
    // Added as unsigned because signed overflow is undefined: 2147483647 plus 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

DynamicAndBoolAttribute::ZonePtr DynamicAndBoolAttribute::GetModifyZone() {
    ZonePtr zone = DynamicAttribute<bool>::GetModifyZone();
    // A generic zone starts false, which would force the whole AND to false.
    zone->Attribute(true);
    return zone;
}

bool DynamicAndBoolAttribute::Update() {
    bool value = Base();
    for (const auto& zone : zones)
        if (zone->Enable()) value = value && zone->Attribute();
    return value;
}

DynamicOrBoolAttribute::ZonePtr DynamicOrBoolAttribute::GetModifyZone() {
    ZonePtr zone = DynamicAttribute<bool>::GetModifyZone();
    zone->Attribute(false);
    return zone;
}

bool DynamicOrBoolAttribute::Update() {
    bool value = Base();
    for (const auto& zone : zones)
        if (zone->Enable()) value = value || zone->Attribute();
    return value;
}

DynamicIntAttribute::ZonePtr DynamicIntAttribute::GetModifyZone() {
    ZonePtr zone = DynamicAttribute<int32_t>::GetModifyZone();
    zone->Attribute(0);
    return zone;
}

int32_t DynamicIntAttribute::Update() {
    int32_t value = Base();
    for (const auto& zone : zones)
        if (zone->Enable()) value = WrappingAdd(value, zone->Attribute());
    return value;
}

// Needs no GetModifyZone of its own: the generic zone's 0 is already neutral for OR.
int32_t DynamicMaskBitAttribute::Update() {
    int32_t value = Base();
    for (const auto& zone : zones)
        if (zone->Enable()) value |= zone->Attribute();
    return value;
}

DynamicFloatAttribute::ZonePtr DynamicFloatAttribute::GetModifyZone() {
    ZonePtr zone = DynamicAttribute<float>::GetModifyZone();
    zone->Attribute(0.0f);
    return zone;
}

float DynamicFloatAttribute::Update() {
    float value = Base();
    for (const auto& zone : zones)
        if (zone->Enable()) value += zone->Attribute();
    return value;
}

DynamicMultiplierAttribute::ZonePtr DynamicMultiplierAttribute::GetModifyZone() {
    ZonePtr zone = DynamicAttribute<float>::GetModifyZone();
    // The generic 0 would wipe out the product.
    zone->Attribute(1.0f);
    return zone;
}

float DynamicMultiplierAttribute::Update() {
    float value = Base();
    for (const auto& zone : zones)
        if (zone->Enable()) value *= zone->Attribute();
    return value;
}

DynamicIntMultiplierAttribute::DynamicIntMultiplierAttribute() {
    multiplier.Attribute(1.0f);
    // Read tests only this stat's mark, so without nesting a multiplier change would leave a stale
    // value in the cache.
    Nest(multiplier);
}

void DynamicIntMultiplierAttribute::Multiplier(float value) {
    multiplier.Attribute(value);
    MarkDirty();
    if (autoSync) Sync();
}

int32_t DynamicIntMultiplierAttribute::Update() {
    const int32_t sum = DynamicIntAttribute::Update();
    // Reading the multiplier also syncs it and clears its mark, which Dirty tests too. A sum of 15
    // times 1.5 is 22.5 and gives 22.
    const float product = multiplier.Attribute() * static_cast<float>(sum);
    return FloorToInt(product);
}

DynamicFloatMultiplierAttribute::DynamicFloatMultiplierAttribute() {
    multiplier.Attribute(1.0f);
    Nest(multiplier);
    multiplier.onAttributeChanges.Add(this, &DynamicFloatMultiplierAttribute::OnMultiplierChanges);
}

void DynamicFloatMultiplierAttribute::Multiplier(float value) {
    // No sync here: the listener syncs when the multiplier reports its change.
    multiplier.Attribute(value);
    MarkDirty();
}

float DynamicFloatMultiplierAttribute::Update() {
    const float sum = DynamicFloatAttribute::Update();
    return sum * multiplier.Attribute();
}

void DynamicFloatMultiplierAttribute::OnMultiplierChanges(float, float) {
    // Runs inside the multiplier's Sync, when its new value is cached but its mark still set; the
    // read in Update recomputes that same value and fires no second multiplier event.
    if (autoSync) Sync();
}

} // namespace game
