#include "game/behaviour/SharedVariables.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"

namespace game {

ENGINE_REGISTER_SHARED_VARIABLE(SharedMonsterController)
ENGINE_REGISTER_SHARED_VARIABLE(SharedMonster)

} // namespace game
