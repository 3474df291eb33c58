#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Behaviour waits and joined attack cooldowns shorten by a fifth a stack;
// a negative stack lengthens them instead.
class FrequencyUpBuff : public Buff {
public:
    FrequencyUpBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                    int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;
    bool OnStack(Monster* mon, RemoveType removeType, StackType stackType, float duration,
                 int32_t rooms, int32_t stack) override;

private:
    void ApplyZones();
    void ShowEffect(Monster* mon);

    DynamicFloatAttribute::ZonePtr frequencyUpZone;
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
