#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Heals a fiftieth of maximum health a stack each second.
class RecoverBuff : public Buff {
public:
    RecoverBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;
    void OnUpdate(Monster* mon) override;

private:
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
