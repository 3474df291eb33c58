/*
 * Lowers the carrier's difficultyUp value by an amount that grows with the stack, and frees it
 * from control effects once, at insertion. ApplyZones only rewrites the zone, so calling it again
 * does not repeat that release.
 */
#include "game/actors/buffs/DifficultyUpBuff.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/buffs/BuffParts.h"

namespace game {

DifficultyUpBuff::DifficultyUpBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                                   int32_t stack, MonsterController* origin)
    : StackedZonesBuff(source, removeType, duration, rooms, stack, origin) {
    stackType = StackType::Stack;
}

void DifficultyUpBuff::OnInsert(Monster* mon) {
    OnRemove(mon);  // a restored buff applies anew, never twice
    // Shares the frequency effect: both read as "faster" to the player.
    effect = buffparts::OnRoot(mon, "FrequencyUp");
    MonsterController* const carrier = source.get();
    if (!carrier) return;
    difficultyUpZone = carrier->difficultyUp.GetModifyZone();
    ApplyZones();
    carrier->RemoveAllControl();
}


void DifficultyUpBuff::OnRemove(Monster*) {
    buffparts::Drop(difficultyUpZone);
    buffparts::Drop(effect);
}

void DifficultyUpBuff::ApplyZones() {
    // One stack gives -20 and three give -60; from five on it stays at -100.
    if (difficultyUpZone) difficultyUpZone->Attribute(-20.0f * static_cast<float>(buffparts::Scale(stack)));
}

} // namespace game
