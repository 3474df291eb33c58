#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/buffs/StackedZonesBuff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Burning: more damage taken, no shield regeneration, and each second the
// one who set the fire is told (the player's actor reacts to it).
class BurnBuff : public StackedZonesBuff {
public:
    BurnBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
             int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;
    void OnUpdate(Monster* mon) override;

private:
    void ApplyZones() override;

    DynamicFloatAttribute::ZonePtr damageResistZone;
    DynamicAndBoolAttribute::ZonePtr shieldAutoRecoverZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
