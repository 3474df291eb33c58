/*
 * Holds one set of modify zones on one actor for as long as a bonus source needs them. Binding an
 * actor asks its attributes for new zones, and binding another, clearing or destroying the
 * modifier withdraws them first. The actor builds these objects itself in NewModifier, passing
 * itself as the one to bind.
 */
#include "game/actors/MonsterController.h"

namespace game {

MonsterControllerModifier::MonsterControllerModifier(MonsterController* actor) { Monster(actor); }

MonsterControllerModifier::~MonsterControllerModifier() { ClearZones(); }

void MonsterControllerModifier::ClearZones() {
    // A zone of an actor already gone is ownerless and clears to nothing.
    const auto clear = [](auto& zone) {
        // Clearing comes before the reset, since dropping the pointer alone would lose the only
        // handle this object has on the zone.
        if (zone) zone->Clear();
        zone.reset();
    };
    clear(health);
    clear(damage);
    clear(shield);
    clear(bullet);
    clear(shieldRecover);
    clear(bulletRecover);
    clear(healthMultiplier);
    clear(damageMultiplier);
    clear(shieldMultiplier);
    clear(bulletMultiplier);
    clear(attackSpeedMultiplier);
    clear(moveSpeedMultiplier);
    clear(bodySizeMultiplier);
}

void MonsterControllerModifier::Monster(MonsterController* value) {
    // Runs ahead of the null check, so binding null withdraws everything and leaves all the zone
    // pointers empty.
    ClearZones();
    monster = value;
    if (!value) return;
    health = value->health.GetModifyZone();
    damage = value->damage.GetModifyZone();
    shield = value->shield.GetModifyZone();
    bullet = value->bullet.GetModifyZone();
    shieldRecover = value->shieldRecover.GetModifyZone();
    bulletRecover = value->bulletRecover.GetModifyZone();
    healthMultiplier = value->health.GetMultiplierModifyZone();
    damageMultiplier = value->damage.GetMultiplierModifyZone();
    shieldMultiplier = value->shield.GetMultiplierModifyZone();
    bulletMultiplier = value->bullet.GetMultiplierModifyZone();
    attackSpeedMultiplier = value->attackSpeed.GetAttMultiplierModifyZone();
    moveSpeedMultiplier = value->moveSpeed.GetAttMultiplierModifyZone();
    bodySizeMultiplier = value->bodySize.GetMultiplierModifyZone();
}

MonsterController::ModifierPtr MonsterController::NewModifier() { return std::make_shared<Modifier>(this); }

} // namespace game
