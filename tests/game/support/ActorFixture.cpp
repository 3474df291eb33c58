/*
 * Stands a small playable scene by hand: sample settings, a run controller with a camera, and a
 * single room on a one by one floor grid. Spawned actors pass through SpawnModel, which makes the
 * body, and then Place, which ties the actor to its model and room. Abilities enter through Hold,
 * which AddRecorder uses to attach a TriggerRecorder. The settings and the resource root are
 * process-wide, so TearDown undoes what SetUp changed.
 */
#include "game/support/ActorFixture.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/dungeon/FightRoom.h"
#include "game/dungeon/Room.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game::testing {

// Walks the table rather than the actor's buffs, so a test can compare with a fixed list whatever
// order the buffs were given in.
std::vector<MonsterController::BuffType> HeldKinds(const MonsterController& actor) {
    std::vector<MonsterController::BuffType> kinds;
    for (const BuffMap::Entry& e : BuffMap::Entries())
        if (actor.buffs.ContainsKey(e.kind)) kinds.push_back(e.kind);
    return kinds;
}

int TriggerRecorder::Count(When when) const {
    return static_cast<int>(std::count(fired.begin(), fired.end(), when));
}

// Appends each call, repeats included, so the order of triggers can be checked as well as their
// Count.
void TriggerRecorder::OnPassive(MonsterController*, MonsterController*, When when, bool, const engine::Vector3&) {
    fired.push_back(when);
}

void ActorFixture::SetUp() {
    previousRoot_ = engine::Resources::Root();
    engine::Resources::SetRoot(engine::Application::AssetsRoot());
    // Comes after the new root is set, so that the next instance() call loads from it and not from
    // values an earlier test changed.
    GameSetting::ResetInstance();
    ASSERT_TRUE(GameSetting::instance());
    // Scenes stood by hand place bodies a few units apart: give them bodies
    // and reaches of that scale, not the rooms' ten units a cell.
    GameSetting& setting = *GameSetting::instance();
    // The radii of the player and an enemy add up to 0.95, so a foe standing 3 units away does not
    // touch the player.
    setting.playerColliderRadius = 0.45f;
    setting.enemyColliderRadius = 0.5f;
    setting.neutralColliderRadius = 0.6f;
    setting.skillNearbyDistance = 8.0f;
    setting.defendDistance = 4.0f;
    setting.deadVelocity = 8.0f;

    engine::GameObject* runObject = engine::GameObject::Create("GameManager");
    run = runObject->AddComponent<GameManager>();
    run->setUpOnFirstFrame = false;  // the room is stood by hand
    run->effect = engine::GameObject::Create("Effect", runObject->transform())->transform();
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera", runObject->transform());
    cameraObject->AddComponent<engine::Animator>();
    camera = cameraObject->AddComponent<CameraController>();
    run->camera = camera;

    engine::GameObject* roomObject = engine::GameObject::Create("Room");
    room = roomObject->AddComponent<Room>();
    room->effect = engine::GameObject::Create("Effect", roomObject->transform())->transform();
    // The grid's only cell is at 0,0, and curX and curY below make it current. ReplaceRoom relies
    // on the same cell.
    run->cells.assign(1, std::vector<GameManager::RoomCell>(1));
    run->cells[0][0].room = room;
    run->curX = 0;
    run->curY = 0;
    // Runs the first frame with setUpOnFirstFrame already off and the room in its cell, so tests
    // begin past it.
    app.Frame();
}

void ActorFixture::TearDown() {
    // Drops the instance with the distances changed in SetUp, so they do not reach the next test.
    GameSetting::ResetInstance();
    engine::Resources::SetRoot(previousRoot_);
}

Monster* ActorFixture::SpawnModel(int speciesId, const engine::Vector3& position) {
    const std::shared_ptr<engine::Template> species = GameSetting::instance()->GetMonsterTemplate(speciesId);
    EXPECT_TRUE(species) << "species " << speciesId;
    // An unknown species is recorded as a failure and gives null, which SpawnAs hands on to the
    // test.
    if (!species) return nullptr;
    engine::GameObject* body = engine::Instantiate(*species, room->transform(), false);
    // Keeps a model that the template brings along, so a body never gets a second one here.
    Monster* model = body->GetComponent<Monster>();
    if (!model) model = body->AddComponent<Monster>();
    body->transform()->SetPosition(position);
    return model;
}

void ActorFixture::Place(MonsterController* actor, Monster* model, MonsterController::Stand stand,
                         MonsterController::Type type) {
    // Type and stand are set before OnReady so that it sees the final values. The room receives
    // the model last, when its actor is complete.
    actor->Monster(model);
    actor->SetType(type, true);
    actor->SetStand(stand, true);
    actor->OnReady();
    room->AddMonster(model);
}

std::shared_ptr<Settings::AbilitySetting> ActorFixture::TaggedSetting(
    const std::vector<std::pair<std::string, int32_t>>& tags, int32_t priority) {
    auto setting = std::make_shared<Settings::AbilitySetting>();
    setting->name = "TestAbility";
    auto effect = std::make_shared<Settings::AbilitySetting::Effect>();
    // Has to match the quality an ability is created with, as the chance test does with Bad. An
    // empty tag list still makes one record, which is what AddRecorder uses.
    effect->quality = MonsterControllerTypes::AbilityQuality::Bad;
    effect->priority = priority;
    for (const auto& [key, val] : tags) {
        auto tag = std::make_shared<Settings::AbilitySetting::Effect::Tag>();
        tag->key = key;
        tag->val = val;
        effect->tag.push_back(tag);
    }
    setting->effects.push_back(effect);
    return setting;
}

TriggerRecorder* ActorFixture::AddRecorder(MonsterController* actor) {
    auto* recorder = actor->gameObject()->AddComponent<TriggerRecorder>();
    // The recorder is added directly as a component, so its setting and source are filled in by
    // hand, before Hold makes it reachable for triggers.
    recorder->setting = TaggedSetting({});
    recorder->source = actor;
    Hold(actor, recorder);
    return recorder;
}

void ActorFixture::Hold(MonsterController* actor, Ability* ability) {
    ability->isenabled = true;
    auto slot = std::make_shared<MonsterController::AbilitySlot>();
    slot->ability = ability;
    actor->clonedAbilities.push_back(slot);
}

FightRoom* ActorFixture::ReplaceRoom(FightRoom* fight) {
    // Switch rooms before spawning: SpawnModel makes actors children of the current room, which is
    // destroyed here.
    engine::Destroy(room->gameObject());
    fight->effect = engine::GameObject::Create("Effect", fight->transform())->transform();
    fight->ready = true;
    // The cell and the fixture's room must change together: the run controller reads the cell,
    // while Spawn places actors through room.
    run->cells[0][0].room = fight;
    room = fight;
    return fight;
}

ENGINE_REGISTER_COMPONENT(TriggerRecorder)

} // namespace game::testing
