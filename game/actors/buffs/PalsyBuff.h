/*
 * Declares a buff that holds one zone on the carrier's attackable flag and one effect.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Paralysed: the carrier cannot attack.
class PalsyBuff : public Buff {
public:
    PalsyBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
              int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    // Null before insertion, after removal, and when insertion found no carrier.
    DynamicAndBoolAttribute::ZonePtr attackableZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
