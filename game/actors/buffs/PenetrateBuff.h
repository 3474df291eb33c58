/*
 * Declares a buff that holds one zone on the carrier's bulletIgnoreWall flag and one effect.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// The carrier's bullets fly through walls.
class PenetrateBuff : public Buff {
public:
    PenetrateBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                  int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    // Null before insertion, after removal, and when insertion found no carrier.
    DynamicOrBoolAttribute::ZonePtr bulletIgnoreWallZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
