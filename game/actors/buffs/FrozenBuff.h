#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Frozen solid: no control. Thawing leaves the carrier chilled at full
// stack for a while, and a freeze someone caused chills even the immune.
class FrozenBuff : public Buff {
public:
    FrozenBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
               int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

    static constexpr float kColdAfter = 3.0f;
    static constexpr int32_t kColdStack = 5;

private:
    void Release();

    DynamicAndBoolAttribute::ZonePtr controlableZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
