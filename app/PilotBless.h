#pragma once
#include <string>
#include <vector>

namespace engine {
class Application;
}

// Plays the hub's bed, blessing and ability book as a player would, with
// the menu scene active: puts a monster to bed by touching its cell on the
// carousel, blesses a monster by its screen's button, opens the ability
// book and touches an ability. Answers what it saw, one line a step.
std::vector<std::string> PilotBless(engine::Application& app);
