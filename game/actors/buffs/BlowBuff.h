#pragma once
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Knocked back: out of control until the push stops. Slamming into a wall
// on the way stuns the carrier and costs it 30 % of its maximum health.
class BlowBuff : public Buff {
public:
    BlowBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
             int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

    // What the wall takes from this carrier.
    static int32_t WallDamage(MonsterController* carrier);

    static constexpr float kDizzyAfterWall = 2.0f;

private:
    void Release();
    void OnTouchWall(Monster* mon);

    DynamicAndBoolAttribute::ZonePtr controlableZone;
    bool listening = false;
};

} // namespace game
