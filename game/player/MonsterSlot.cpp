/*
 * Ties a team slot's visibility to the monster it holds, and keeps the fighting state only in the
 * mark's own object.
 */
#include "game/player/MonsterSlot.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "game/actors/Monster.h"

namespace game {

void MonsterSlot::Monster(game::Monster* value) {
    monster = value;
    gameObject()->SetActive(value != nullptr);
}

void MonsterSlot::ShowFighting(bool value) {
    if (engine::Image* mark = fightingImage.get()) mark->gameObject()->SetActive(value);
}

bool MonsterSlot::Fighting() const {
    // Without a mark the answer is false, even straight after ShowFighting(true).
    const engine::Image* mark = fightingImage.get();
    return mark && mark->gameObject()->activeSelf();
}

ENGINE_REGISTER_COMPONENT(MonsterSlot)

} // namespace game
