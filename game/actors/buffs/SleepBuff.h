#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"
#include "game/actors/MonsterController.h"

namespace game {

// Asleep: no control until the first direct hit, which wakes the carrier in
// a rage. Poison and other indirect hits let it sleep on.
class SleepBuff : public Buff {
public:
    SleepBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
              int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

    static constexpr float kRageOnWake = 3.0f;

private:
    void OnDamaged(Monster* attacker, Monster* self, const MonsterController::DamageResult& result);

    DynamicAndBoolAttribute::ZonePtr controlableZone;
    engine::Ref<engine::GameObject> effect;
    bool listening = false;
};

} // namespace game
