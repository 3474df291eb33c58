#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Held in place: the carrier can neither move nor turn.
class DuranceBuff : public Buff {
public:
    DuranceBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

private:
    DynamicAndBoolAttribute::ZonePtr moveableZone;
    DynamicAndBoolAttribute::ZonePtr faceableZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
