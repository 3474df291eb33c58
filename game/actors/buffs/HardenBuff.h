/*
 * Declares a stacked buff that holds one damage resistance zone and one effect from OnInsert until
 * OnRemove.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/buffs/StackedZonesBuff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Hardened skin: a tenth less damage taken a stack.
class HardenBuff : public StackedZonesBuff {
public:
    HardenBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
               int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    // Recomputes the whole value from the current stack, so repeated calls do not add up.
    void ApplyZones() override;

    DynamicFloatAttribute::ZonePtr damageResistZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
