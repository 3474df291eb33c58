#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/FightRoom.h"
#include "game/settings/AbilitySetting.h"

namespace engine {
class GameObject;
} // namespace engine

namespace game {

class FightRoom;
class GameManager;
class Room;
class CameraController;

namespace testing {

// The buff kinds an actor holds, in the buff table's order.
std::vector<MonsterController::BuffType> HeldKinds(const MonsterController& actor);

// The player's actor as far as the actor's own rules tell it apart.
class PlayerLike : public MonsterController {
public:
    bool IsPlayer() const override { return true; }
};

// An ability that records the trigger kinds fired on its actor.
class TriggerRecorder : public Ability {
public:
    std::vector<When> fired;
    int Count(When when) const;

protected:
    void OnPassive(MonsterController* source, MonsterController* target, When when, bool force,
                   const engine::Vector3& pos) override;
};

// A game scene as the run sets it up: the run controller with its effect
// root and camera, one room on the floor grid as the current room, the
// sample settings; actors are built from the sample species templates.
class ActorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Species id (index + 1 in monsterMap), placed in the room at position.
    // The sample templates carry only the body's objects, so the model and
    // the actor are added here, as the run's monster builder does.
    MonsterController* Spawn(int speciesId, MonsterController::Stand stand,
                             MonsterController::Type type = MonsterController::Type::Default,
                             const engine::Vector3& position = engine::Vector3()) {
        return SpawnAs<MonsterController>(speciesId, stand, type, position);
    }
    // The same with an actor class of the test's own.
    template <class TActor>
    TActor* SpawnAs(int speciesId, MonsterController::Stand stand,
                    MonsterController::Type type = MonsterController::Type::Default,
                    const engine::Vector3& position = engine::Vector3()) {
        Monster* model = SpawnModel(speciesId, position);
        if (!model) return nullptr;
        auto* actor = model->gameObject()->template AddComponent<TActor>();
        Place(actor, model, stand, type);
        return actor;
    }

    // An ability with one record at quality Bad carrying these tags.
    static std::shared_ptr<Settings::AbilitySetting> TaggedSetting(
        const std::vector<std::pair<std::string, int32_t>>& tags, int32_t priority = 0);
    TriggerRecorder* AddRecorder(MonsterController* actor);
    // Puts a hand-made ability, enabled, into a clone slot, where the dispatcher
    // finds it and a death (which forgets hidden slots) leaves it.
    static void Hold(MonsterController* actor, Ability* ability);
    // Makes a ready fight room the current room in place of the plain one;
    // Spawn puts actors into it. The run controller has not entered it yet.
    FightRoom* UseFightRoom() { return UseRoomKind<FightRoom>(); }
    // The same with a room kind of the fight room's family.
    template <class TRoom>
    TRoom* UseRoomKind() {
        auto* made = ReplaceRoom(engine::GameObject::Create("FightRoom")->AddComponent<TRoom>());
        return static_cast<TRoom*>(made);
    }

    engine::Application app;
    GameManager* run = nullptr;
    Room* room = nullptr;
    CameraController* camera = nullptr;

private:
    FightRoom* ReplaceRoom(FightRoom* fight);
    Monster* SpawnModel(int speciesId, const engine::Vector3& position);
    void Place(MonsterController* actor, Monster* model, MonsterController::Stand stand, MonsterController::Type type);

    std::string previousRoot_;
};

// The same scene with a ready fight room as the current room.
class FightRoomFixture : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        fight = MakeRoom();
    }
    // The room the scene plays in; a fixture of a room kind makes its own.
    virtual FightRoom* MakeRoom() { return UseFightRoom(); }

    // The run controller makes the room current; its next step enters it.
    void Enter() {
        fight->active = true;
        app.Frame();
    }

    FightRoom* fight = nullptr;
};

} // namespace testing
} // namespace game
