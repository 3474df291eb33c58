#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"

namespace game {

// Poisoned: a tenth of maximum health a second, as a hit that wakes nobody
// and credits no attacker callbacks.
class PoisonBuff : public Buff {
public:
    PoisonBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
               int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;
    void OnUpdate(Monster* mon) override;

    // What one tick takes from this carrier.
    static int32_t TickDamage(MonsterController* carrier);

    // The cloud lingers this long after the poison ends.
    static constexpr float kEffectLinger = 3.0f;

private:
    engine::Ref<engine::GameObject> effect;
};

} // namespace game
