#pragma once
#include "engine/bt/SharedVariable.h"
#include "engine/core/Object.h"

namespace game {

class Monster;
class MonsterController;

// The game's own variable kinds, declared by name in tree assets.
using SharedMonsterController = engine::bt::Shared<engine::Ref<MonsterController>>;
using SharedMonster = engine::bt::Shared<engine::Ref<Monster>>;

} // namespace game
