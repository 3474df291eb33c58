#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "game/actors/MonsterController.h"
#include "game/support/ActorFixture.h"

namespace game::testing {

// Actors in the run's room acting by a tree: the tree declares the actor's
// variables, the actor attaches it, and frames tick it.
class BehaviourFixture : public ActorFixture {
protected:
    // A tree whose root is `root`, declaring the actor variables and "Attacking".
    static std::shared_ptr<const engine::bt::BehaviorTreeAsset> Tree(const nlohmann::json& root,
                                                                      const std::string& file = "Test/Tree") {
        nlohmann::json variables = nlohmann::json::array();
        for (const char* name : {"SourceMonster", "TargetMonster", "FollowMonster"})
            variables.push_back({{"name", name}, {"type", "SharedMonsterController"}});
        variables.push_back({{"name", "Attacking"}, {"type", "SharedBool"}, {"value", false}});
        return engine::bt::BehaviorTreeAsset::FromJson({{"variables", variables}, {"root", root}}, file);
    }
    // Attaches the tree to the actor with that target and starts it.
    static engine::bt::BehaviorTree* Run(MonsterController* actor,
                                         const std::shared_ptr<const engine::bt::BehaviorTreeAsset>& tree,
                                         MonsterController* target = nullptr) {
        engine::bt::BehaviorTree* runner = actor->SetBehavior(tree);
        if (target) runner->SetVariableValue("TargetMonster", engine::bt::BoxedValue(static_cast<engine::Object*>(target)));
        runner->EnableBehavior();
        return runner;
    }
    static nlohmann::json Bound(const char* name) { return {{"variable", name}}; }
    // Frames until game time has advanced by seconds.
    void Play(float seconds);
    // The acting slime (Harm, at the origin) and its opposite slime (Help) at otherAt.
    void SpawnPair(const engine::Vector3& otherAt) {
        actor = Spawn(1, MonsterController::Stand::Harm, MonsterController::Type::Default, {0, 0, 0});
        other = Spawn(1, MonsterController::Stand::Help, MonsterController::Type::Default, otherAt);
    }
    MonsterController* actor = nullptr;
    MonsterController* other = nullptr;
};

} // namespace game::testing
