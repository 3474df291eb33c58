/*
 * Declares a stun whose state is two borrowed zones and one effect, all empty until insertion.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Stunned: no control, and pushes do not move it.
class DizzyBuff : public Buff {
public:
    DizzyBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
              int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    // Both zones stay held for the whole stun; dropping one early would give back control or let
    // pushes through.
    DynamicAndBoolAttribute::ZonePtr controlableZone;
    DynamicOrBoolAttribute::ZonePtr ignoreForceZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
