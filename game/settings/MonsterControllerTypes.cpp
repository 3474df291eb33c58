/*
 * Computes a speed as the scaled base times two nested factors, and passes changes in those
 * factors on to the outer stat's dirty flag.
 */
#include "game/settings/MonsterControllerTypes.h"

namespace game {

using DynamicSpeedAttribute = MonsterControllerTypes::DynamicSpeedAttribute;

DynamicSpeedAttribute::DynamicSpeedAttribute() {
    // 1 leaves a product unchanged; a factor starting at 0 would hold the speed at 0.
    attMultiplier.Attribute(1.0f);
    buffMultiplier.Attribute(1.0f);
    Nest(attMultiplier);
    Nest(buffMultiplier);
}

float DynamicSpeedAttribute::AttMultiplier() {
    // Reading the factor clears its flag: note the change on this stat first.
    if (attMultiplier.Dirty()) MarkDirty();
    return attMultiplier.Attribute();
}

void DynamicSpeedAttribute::AttMultiplier(float value) {
    MarkDirty();
    attMultiplier.Attribute(value);
}

float DynamicSpeedAttribute::BuffMultiplier() {
    if (buffMultiplier.Dirty()) MarkDirty();
    return buffMultiplier.Attribute();
}

void DynamicSpeedAttribute::BuffMultiplier(float value) {
    MarkDirty();
    buffMultiplier.Attribute(value);
}

float DynamicSpeedAttribute::Update() {
    const float scaled = DynamicFloatMultiplierAttribute::Update();
    // A scaled base of 10 with factors 0.7 and 1.5 gives 10.5.
    return scaled * attMultiplier.Attribute() * buffMultiplier.Attribute();
}

} // namespace game
