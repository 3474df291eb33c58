/*
 * Runs the base handler of each fight event first, then kills the actor with no source given.
 */
#include "game/actors/controllers/FightBoundController.h"

#include "engine/core/ComponentRegistry.h"

namespace game {

void MONKillOutOfFight::OnPauseFight() {
    MonsterController::OnPauseFight();
    Kill(nullptr);
}

void MONKillOutOfFight::OnClearFight() {
    MonsterController::OnClearFight();
    Kill(nullptr);
}

void MNPhantom::OnReady() {
    MONKillOutOfFight::OnReady();
    // Set after the base call, so it replaces any value left there.
    duration = Lifetime;
}

ENGINE_REGISTER_COMPONENT(MONKillOutOfFight)
ENGINE_REGISTER_COMPONENT(MNPhantom)

} // namespace game
