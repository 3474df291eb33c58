#include "game/actors/buffs/RecoverBuff.h"

#include <cmath>
#include <cstdint>

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

RecoverBuff::RecoverBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                         int32_t stack, MonsterController* origin)
    : Buff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stronger;
    interval = 1.0f;
}

void RecoverBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    effect = buffparts::OnRoot(mon, "Recover");
}

void RecoverBuff::OnUpdate(Monster*) {
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    // The stack counts in full here, beyond the usual five.
    // A 32-bit product, wrapping as the game's integers do.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(stack) *
                                              static_cast<uint32_t>(carrier->health.Attribute()));
    const auto amount = static_cast<int32_t>(std::floor(static_cast<float>(product) * 0.02f));
    carrier->Health(amount, true, false);
}

void RecoverBuff::OnRemove(Monster*) { buffparts::Drop(effect); }

} // namespace game
