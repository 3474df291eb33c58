#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/buffs/StackedZonesBuff.h"
#include "game/common/DynamicAttribute.h"
#include "game/actors/MonsterController.h"

namespace game {

// Enraged: a stronger shield that refills from the damage the carrier deals,
// and no control effect, push or interruption gets through.
class RageBuff : public StackedZonesBuff {
public:
    RageBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
             int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    void ApplyZones() override;
    void OnCauseDamage(Monster* self, Monster* target, const MonsterController::DamageResult& result);

    DynamicMultiplierAttribute::ZonePtr shieldZone;
    DynamicMaskBitAttribute::ZonePtr immueZone;
    DynamicOrBoolAttribute::ZonePtr ignoreForceZone;
    DynamicOrBoolAttribute::ZonePtr ignoreInterruptZone;
    engine::Ref<engine::GameObject> effect;
    bool listening = false;
};

} // namespace game
