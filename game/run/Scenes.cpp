#include "game/run/Scenes.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "game/player/GameInput.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerPowerUp.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/ShakeableTransform.h"
#include "game/run/OpenScene.h"
#include "game/run/StoryScene.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/menus/MenuUI.h"

namespace game {

namespace {
// How near a trader or talker must come for the player to interact, in world units.
constexpr float kInteractReach = 15.0f;

constexpr const char* kGameUITemplate = "Templates/UI/GameUI";
constexpr const char* kMenuUITemplate = "Templates/UI/MenuUI";

TemplateRef EffectTemplate(const char* path) {
    return TemplateRef(engine::Resources::Load<engine::Template>(path), path);
}

// Every scene takes pointer input on its interface: an event system, and a
// screen canvas with a raycaster for what its screens show (a scene whose
// interface has its own canvas passes that one).
void BuildInterfaceEvents(engine::GameObject* screen = nullptr) {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    if (!screen) {
        screen = engine::GameObject::CreateWith<engine::RectTransform>("Screen");
        screen->AddComponent<engine::Canvas>();
    }
    screen->AddComponent<engine::GraphicRaycaster>();
}
} // namespace

void BuildOpenScene(engine::Scene&) {
    BuildInterfaceEvents();
    engine::GameObject* root = engine::GameObject::Create("Open");
    root->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(
        engine::Resources::Load<engine::AnimatorController>("Animators/Open"));
    auto* open = root->AddComponent<OpenScene>();
    engine::GameObject* start = engine::GameObject::Create("Start", root->transform());
    start->SetActive(false);
    open->active = start;
    open->monsers = engine::GameObject::Create("Monsters", root->transform());
    open->monsers->SetActive(false);
}

void BuildMenuScene(engine::Scene&) {
    // The hub from its template; without one, a bare hub that can still
    // start a run.
    engine::GameObject* screen = nullptr;
    if (const auto layout = engine::Resources::Load<engine::Template>(kMenuUITemplate))
        screen = engine::Instantiate(*layout);
    if (screen && !screen->GetComponent<MenuUI>()) {
        engine::Log::Error(std::string(kMenuUITemplate) + ": the template has no MenuUI");
        engine::DestroyImmediate(screen);
        screen = nullptr;
    }
    if (!screen) {
        screen = engine::GameObject::CreateWith<engine::RectTransform>("Menu");
        screen->AddComponent<engine::Canvas>();
        screen->AddComponent<MenuUI>();
    }
    BuildInterfaceEvents(screen);
}

// Scene 3, the collection: its grid and encyclopedia page from one template.
void BuildCollectionScene(engine::Scene&) {
    constexpr const char* kCollectUITemplate = "Templates/UI/CollectUI";
    BuildInterfaceEvents();
    const auto layout = engine::Resources::Load<engine::Template>(kCollectUITemplate);
    if (!layout) {
        engine::Log::Error(std::string("the collection scene has no layout: ") + kCollectUITemplate);
        return;
    }
    engine::Instantiate(*layout);
}

GameManager* BuildRunRig() {
    engine::GameObject* runObject = engine::GameObject::Create("GameManager");
    auto* run = runObject->AddComponent<GameManager>();
    run->effect = engine::GameObject::Create("Effect", runObject->transform())->transform();
    // The rig follows its target; the shake node under it owns its own local
    // pose, and the main camera hangs below that.
    engine::GameObject* rigObject = engine::GameObject::Create("Camera Rig", runObject->transform());
    rigObject->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(
        engine::Resources::Load<engine::AnimatorController>("Animators/CameraRig"));
    engine::GameObject* shakeNode = engine::GameObject::Create("Shake", rigObject->transform());
    shakeNode->AddComponent<ShakeableTransform>();
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera", shakeNode->transform());
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetLocalPosition({0, 0, -10});
    auto* cam = cameraObject->AddComponent<engine::Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(60.0f);  // a whole room in view
    run->camera = rigObject->AddComponent<CameraController>();
    // The interface from its template; without one, a bare interface whose
    // top layer still takes the head bars.
    engine::GameObject* screen = nullptr;
    if (const auto layout = engine::Resources::Load<engine::Template>(kGameUITemplate))
        screen = engine::Instantiate(*layout);
    if (screen && !screen->GetComponent<GameUI>()) {
        engine::Log::Error(std::string(kGameUITemplate) + ": the template has no GameUI");
        engine::DestroyImmediate(screen);
        screen = nullptr;
    }
    if (!screen) {
        screen = engine::GameObject::CreateWith<engine::RectTransform>("GameUI");
        screen->AddComponent<engine::Canvas>();
        screen->AddComponent<GameUI>()->top =
            engine::GameObject::CreateWith<engine::RectTransform>("Top", screen->transform())->transform();
    }
    BuildInterfaceEvents(screen);
    return run;
}

PlayerController* BuildPlayerRig(engine::Transform* parent) {
    engine::GameObject* hud = engine::GameObject::Create("HUD");
    auto* input = hud->AddComponent<GameInput>();
    input->joystick = hud->AddComponent<MyJoystick>();
    engine::GameObject* object = engine::GameObject::Create("Player", parent);
    auto* power = object->AddComponent<PlayerPowerUp>();
    auto* player = object->AddComponent<PlayerController>();
    power->player = player;
    player->gameInput = input;
    // The interaction trigger finds traders and talkers beside the player.
    auto* reach = object->AddComponent<engine::SphereCollider>();
    reach->SetIsTrigger(true);
    reach->SetRadius(kInteractReach);
    object->layer = engine::LayerMask::NameToLayer("Help");
    player->interact = reach;
    // The pick-up: the trigger the dropped coins and power count on, and the
    // field that pulls them to it.
    if (engine::GameObject* pickup = engine::Instantiate(EffectTemplate("Templates/Effects/Pickup"), object->transform()))
        if (GameManager* run = GameManager::instance()) run->playerTrigger = pickup->GetComponent<engine::SphereCollider>();
    player->gameUI = GameUI::instance();
    // The attack buttons the interface shows per team slot.
    if (GameUI* ui = GameUI::instance(); ui && ui->inputUI)
        for (size_t i = 0; i < input->attackBtns.size(); ++i)
            if (engine::Transform* button = ui->inputUI->transform()->Find("Attack/Slot" + std::to_string(i)))
                input->attackBtns[i].button = button->gameObject();
    for (int i = 0; i < 2; ++i)
        player->monsters.emplace_back(
            engine::GameObject::Create("Slot", hud->transform())->AddComponent<MonsterSlot>());
    if (GameManager* run = GameManager::instance()) run->player = player;
    return player;
}

void BuildGameScene(engine::Scene&) {
    GameManager* run = BuildRunRig();
    // The coin and power bursts: the collected ones fly to the player's pick-up.
    run->coinDrop = EffectTemplate("Templates/Effects/CoinDrop");
    run->powerDrop = EffectTemplate("Templates/Effects/PowerDrop");
    run->coinLost = EffectTemplate("Templates/Effects/CoinLost");
    run->powerLost = EffectTemplate("Templates/Effects/PowerLost");
    // The run's root: the player, and the floor beside it.
    engine::GameObject* game = engine::GameObject::Create("Game");
    run->game = game;
    BuildPlayerRig(game->transform());
}

void BuildStoryScene(engine::Scene&) {
    BuildInterfaceEvents();
    engine::GameObject* root = engine::GameObject::Create("Story");
    root->AddComponent<engine::Animation>();
    root->AddComponent<StoryScene>();
}

void BuildEndingScene(engine::Scene&) {
    BuildInterfaceEvents();
    engine::GameObject* root = engine::GameObject::Create("Ending");
    root->AddComponent<engine::Animation>();
    root->AddComponent<EndingScene>();
}

void RegisterScenes(bool withStart) {
    if (withStart) engine::SceneManager::Register(0, "Open", BuildOpenScene);
    engine::SceneManager::Register(1, "Menu", BuildMenuScene);
    engine::SceneManager::Register(2, "Game", BuildGameScene);
    engine::SceneManager::Register(3, "Collect", BuildCollectionScene);
    engine::SceneManager::Register(4, "Story", BuildStoryScene);
    engine::SceneManager::Register(5, "Ending", BuildEndingScene);
}

} // namespace game
