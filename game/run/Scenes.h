#pragma once
#include "engine/core/Scene.h"

namespace game {

// The scenes of the game by build index: 0 start ("Open"), 1 menu, 2 game
// ("Game"), 4 story, 5 ending, each built as its objects.
void BuildOpenScene(engine::Scene& scene);
void BuildMenuScene(engine::Scene& scene);
void BuildGameScene(engine::Scene& scene);
void BuildStoryScene(engine::Scene& scene);
void BuildEndingScene(engine::Scene& scene);
// Registers the scenes above; the start scene too unless withStart is false.
void RegisterScenes(bool withStart = true);

} // namespace game
