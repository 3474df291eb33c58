#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Untouchable: no damage, and every debuff is shed and refused.
class InvulnerableBuff : public Buff {
public:
    InvulnerableBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                     int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    DynamicMaskBitAttribute::ZonePtr immueZone;
    DynamicOrBoolAttribute::ZonePtr ignoreDamageZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
