#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/buffs/StackedZonesBuff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// The carrier's behaviour waits shorten by a fifth a stack; control effects are shaken off.
class DifficultyUpBuff : public StackedZonesBuff {
public:
    DifficultyUpBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                     int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    void ApplyZones() override;

    DynamicFloatAttribute::ZonePtr difficultyUpZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
