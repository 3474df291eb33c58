/*
 * Declares a stacking slow that keeps its two speed zones and its effect from insertion until
 * removal.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/buffs/StackedZonesBuff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Slows attack and move speed by a tenth a stack.
class ColdBuff : public StackedZonesBuff {
public:
    ColdBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
             int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    // Rewrites both zones from the current stack; it has no effect on a zone not yet taken.
    void ApplyZones() override;

    DynamicFloatAttribute::ZonePtr attackSpeedZone;
    DynamicFloatAttribute::ZonePtr moveSpeedZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
