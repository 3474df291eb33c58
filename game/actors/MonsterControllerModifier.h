#pragma once

#include "engine/core/Object.h"
#include "game/common/DynamicAttribute.h"

namespace game {

class MonsterController;

// The zones one source (an ability's strengthening, a growth property)
// holds on one actor; rebinding withdraws all of them at once.
class MonsterControllerModifier {
public:
    explicit MonsterControllerModifier(MonsterController* monster);
    MonsterControllerModifier(const MonsterControllerModifier&) = delete;
    MonsterControllerModifier& operator=(const MonsterControllerModifier&) = delete;
    ~MonsterControllerModifier();

    MonsterController* Monster() const { return monster.get(); }
    // Clears every zone on the previous actor, then takes fresh ones on the new.
    void Monster(MonsterController* value);
    void Clear() { Monster(nullptr); }

    engine::Ref<MonsterController> monster;
    DynamicIntAttribute::ZonePtr health;
    DynamicIntAttribute::ZonePtr damage;
    DynamicIntAttribute::ZonePtr shield;
    DynamicIntAttribute::ZonePtr bullet;
    DynamicFloatAttribute::ZonePtr shieldRecover;
    DynamicFloatAttribute::ZonePtr bulletRecover;
    DynamicMultiplierAttribute::ZonePtr healthMultiplier;
    DynamicMultiplierAttribute::ZonePtr damageMultiplier;
    DynamicMultiplierAttribute::ZonePtr shieldMultiplier;
    DynamicMultiplierAttribute::ZonePtr bulletMultiplier;
    DynamicFloatAttribute::ZonePtr attackSpeedMultiplier;
    DynamicFloatAttribute::ZonePtr moveSpeedMultiplier;
    DynamicMultiplierAttribute::ZonePtr bodySizeMultiplier;

private:
    void ClearZones();
};
} // namespace game
