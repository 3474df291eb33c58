/*
 * Gives behaviour tree tasks their shared way to the clock, the running game, the owning tree and
 * the log. The functions keep no state: each looks up what it needs on every call, and copes with
 * a missing GameManager, tree or transform by returning a default or doing nothing.
 */
#include "game/behaviour/GameTask.h"

#include <cmath>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/actors/MonsterController.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"

namespace game::tasks {

float Now() { return engine::Time::time(); }

// Without a manager the factor is 1, which leaves a cooldown multiplied by it unchanged.
float LevelCooldownFactor() {
    const GameManager* manager = GameManager::instance();
    if (!manager) return 1.0f;
    return manager->GetLevelCooldownFactor();
}

// Null stands for an empty slot as well as a dead actor; a caller that must tell an unset slot
// apart asks isNone first.
MonsterController* Alive(const SharedMonsterController& slot) {
    MonsterController* actor = slot.value().get();
    return actor && actor->Alive() ? actor : nullptr;
}

Room* CurrentRoom() {
    const GameManager* run = GameManager::instance();
    return run ? run->CurrentRoom() : nullptr;
}

void ShakeSkill(float stress) {
    GameManager* run = GameManager::instance();
    if (run && run->camera && run->camera->shake) run->camera->shake->ShakeSkill(stress);
}

engine::Vector3 OwnPosition(const engine::bt::Task& task) {
    const engine::Transform* t = task.transform();
    return t ? t->position() : engine::Vector3{};
}

engine::Vector2 Flat(const engine::Vector3& v) { return {v.x, v.y}; }

void SetAttacking(const engine::bt::Task& task, bool attacking) {
    engine::bt::BehaviorTree* tree = task.Owner();
    // Only a tree that already has the variable is written to; others are left as they are.
    if (tree && tree->GetVariable("Attacking")) tree->SetVariableValue("Attacking", engine::bt::BoxedValue(attacking));
}

void LogMissing(const engine::bt::Task& task, std::string_view input) {
    const engine::bt::BehaviorTree* tree = task.Owner();
    // A tree without an external asset is logged as "(no tree)" too.
    const auto& asset = tree ? tree->externalBehavior() : nullptr;
    const std::string treeName = asset ? asset->file() : std::string("(no tree)");
    engine::Log::Warning("behaviour tree " + treeName + ": task " + task.friendlyName() + " (" +
                         std::to_string(task.id()) + "): " + std::string(input) + " is not set");
}

} // namespace game::tasks
