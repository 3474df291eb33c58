#pragma once
#include <string>
#include <vector>

namespace engine {
class Application;
}

// Plays the collection, egg and daily screens as a player would, from the
// hub: looks up one species in the collection's encyclopedia and comes back,
// hatches the free egg, signs in and spins the wheel twice (the second after
// an advertisement), pressing each control by pointer. Answers the lines for
// the report, the wallet before and after among them.
std::vector<std::string> PilotDaily(engine::Application& app);
