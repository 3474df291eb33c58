/*
 * Registers the game's shared variable kinds with the behaviour tree engine, one line for each
 * alias the header builds on Shared. The actor, wall and setting headers are included here because
 * the header only forward-declares those classes. SharedCurve has no line, being the platform's
 * own kind.
 */
#include "game/behaviour/SharedVariables.h"

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Wall.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/SkillSetting.h"

namespace game {

ENGINE_REGISTER_SHARED_VARIABLE(SharedBehavior)
ENGINE_REGISTER_SHARED_VARIABLE(SharedBuffList)
ENGINE_REGISTER_SHARED_VARIABLE(SharedBuffRemoveType)
ENGINE_REGISTER_SHARED_VARIABLE(SharedBuffStackType)
ENGINE_REGISTER_SHARED_VARIABLE(SharedBuffType)
ENGINE_REGISTER_SHARED_VARIABLE(SharedCollision)
ENGINE_REGISTER_SHARED_VARIABLE(SharedMonster)
ENGINE_REGISTER_SHARED_VARIABLE(SharedMonsterController)
ENGINE_REGISTER_SHARED_VARIABLE(SharedMonsterLottery)
ENGINE_REGISTER_SHARED_VARIABLE(SharedMonsterType)
ENGINE_REGISTER_SHARED_VARIABLE(SharedSkill)
ENGINE_REGISTER_SHARED_VARIABLE(SharedSummonInfo)
ENGINE_REGISTER_SHARED_VARIABLE(SharedTransferType)
ENGINE_REGISTER_SHARED_VARIABLE(SharedVoxelType)
ENGINE_REGISTER_SHARED_VARIABLE(SharedWall)

} // namespace game
