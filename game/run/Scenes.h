#pragma once
#include "engine/core/Scene.h"

namespace engine {
class Transform;
}

namespace game {

// The scenes of the game by build index: 0 start ("Open"), 1 menu, 2 game
// ("Game"), 3 collection, 4 story, 5 ending, each built as its objects.
void BuildOpenScene(engine::Scene& scene);
void BuildMenuScene(engine::Scene& scene);
void BuildGameScene(engine::Scene& scene);
void BuildCollectionScene(engine::Scene& scene);
void BuildStoryScene(engine::Scene& scene);
void BuildEndingScene(engine::Scene& scene);
class GameManager;
class PlayerController;

// The run controller of a game scene with its effect root, the main camera
// and the in-run interface's top layer.
GameManager* BuildRunRig();
// The player's object under parent (actor, power-up, the HUD's input and two
// empty team slots), the run's player.
PlayerController* BuildPlayerRig(engine::Transform* parent);

// Registers the scenes above; the start scene too unless withStart is false.
void RegisterScenes(bool withStart = true);

} // namespace game
