/*
 * Declares the variable types through which the game's behaviour tasks exchange actors, settings
 * and enum values. Each alias wraps one value type in the engine's Shared template; scene objects
 * go in as Ref and assets as AssetRef. A new alias also needs its registration line in the
 * matching source file.
 */
#pragma once
#include <vector>

#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/bt/SharedVariable.h"
#include "engine/core/Object.h"
#include "engine/io/AssetRef.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/Collision.h"
#include "game/actors/Buff.h"
#include "game/settings/MonsterControllerTypes.h"
#include "game/common/EnumTraits.h"
#include "game/settings/SummonInfo.h"
#include "game/settings/VoxelSetting.h"

namespace game {

// Declarations are enough for the Ref and AssetRef aliases below, which keeps the actor headers
// out of the tasks that include this one.
class Monster;
class MonsterController;
class MonsterLotterySetting;
class Wall;
namespace Settings {
class SkillSetting;
}

// Where `Transfer` teleports its actor.
struct TransferTypes {
    // Transfer inherits this struct and switches over the values, so a kind added here fails in
    // Teleport until it has a case there. The numbers are explicit, so reordering the names does
    // not change them.
    ENGINE_ENUM(Type, int32_t, Names,
        RandomValidPositionInRoom = 0,
        TargetDirection = 1,
        SourceRandomNormal = 2,
        TargetSurround = 3,
        CenterInRoom = 4,
        LeftCenterInRoom = 5,
        RightCenterInRoom = 6,
    );
};

// The game's own variable kinds, declared by name in tree assets. Assets are
// held by reference (a resource path as their literal).
using SharedBehavior = engine::bt::Shared<engine::AssetRef<engine::bt::BehaviorTreeAsset>>;
using SharedBuffList = engine::bt::Shared<std::vector<BuffPtr>>;
using SharedBuffRemoveType = engine::bt::Shared<Buff::RemoveType>;
using SharedBuffStackType = engine::bt::Shared<Buff::StackType>;
using SharedBuffType = engine::bt::Shared<MonsterControllerTypes::BuffType>;
using SharedCollision = engine::bt::Shared<engine::Collision>;
// The platform's curve kind carries `Health.curve`.
using engine::bt::SharedCurve;
using SharedMonster = engine::bt::Shared<engine::Ref<Monster>>;
using SharedMonsterController = engine::bt::Shared<engine::Ref<MonsterController>>;
using SharedMonsterLottery = engine::bt::Shared<engine::AssetRef<MonsterLotterySetting>>;
using SharedMonsterType = engine::bt::Shared<MonsterControllerTypes::Type>;
using SharedSkill = engine::bt::Shared<engine::AssetRef<Settings::SkillSetting>>;
using SharedSummonInfo = engine::bt::Shared<std::shared_ptr<SummonInfo>>;
using SharedTransferType = engine::bt::Shared<TransferTypes::Type>;
using SharedVoxelType = engine::bt::Shared<VoxelSetting::VoxelType>;
using SharedWall = engine::bt::Shared<engine::Ref<Wall>>;

} // namespace game
