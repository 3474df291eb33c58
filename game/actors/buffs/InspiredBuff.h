/*
 * Declares a stacked buff that holds one damage multiplier zone and one effect from OnInsert until
 * OnRemove.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/buffs/StackedZonesBuff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Inspired: a tenth more damage dealt a stack.
class InspiredBuff : public StackedZonesBuff {
public:
    InspiredBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                 int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    void ApplyZones() override;

    // Stays null when there is no carrier at insertion; ApplyZones then writes nothing.
    DynamicMultiplierAttribute::ZonePtr damageZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
