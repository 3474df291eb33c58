#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class Monster;

// One team slot of the HUD: the monster it holds, or none. The slot's
// object shows exactly while a monster is held.
class MonsterSlot : public engine::Component {
public:
    game::Monster* Monster() const { return monster.get(); }
    void Monster(game::Monster* value);
    bool fightingImage = false;  // shown while this slot fights

    engine::Ref<game::Monster> monster;
};

} // namespace game
