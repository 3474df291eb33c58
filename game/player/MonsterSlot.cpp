#include "game/player/MonsterSlot.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/actors/Monster.h"

namespace game {

void MonsterSlot::Monster(game::Monster* value) {
    monster = value;
    gameObject()->SetActive(value != nullptr);
}

ENGINE_REGISTER_COMPONENT(MonsterSlot)

} // namespace game
