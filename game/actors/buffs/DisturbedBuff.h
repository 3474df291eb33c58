#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Confused: the carrier moves the opposite way it means to.
class DisturbedBuff : public Buff {
public:
    DisturbedBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                  int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    void Release();

    DynamicOrBoolAttribute::ZonePtr disturbedZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
