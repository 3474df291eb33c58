/*
 * Declares a stacked buff that holds two zones, for attack speed and bullet recovery, plus one
 * effect.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/buffs/StackedZonesBuff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Attacks faster and recovers reserve bullets sooner with each stack.
class QuickAttackBuff : public StackedZonesBuff {
public:
    QuickAttackBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                    int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    // Fills both zones from the same stack and skips either one that is null.
    void ApplyZones() override;

    DynamicFloatAttribute::ZonePtr attackSpeedZone;
    DynamicFloatAttribute::ZonePtr bulletRecoverZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
