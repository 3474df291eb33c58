#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Application;
} // namespace engine

// Plays the hub (the menu scene) as a player would, with a finger: it reads
// the wallet and the start area, taps the team monster's cell in the
// carousel, reads the monster view, opens the bed view and comes back when
// its entrance is open, then presses the start button. Answers the lines
// for the report; an empty answer never: a hub that never shows says so.
class PilotHub {
public:
    // The finger that taps the hub (not the joystick's 0).
    static constexpr int Finger = 1;

    // Up to the start button's press and the store's answer to it; true once
    // the overlay that loads the run came up. onStart runs as it comes up.
    static bool PlayUntilStart(engine::Application& app, std::vector<std::string>& lines,
                               const std::function<void()>& onStart = {});
    // Back in the hub after a run: waits for it and reads the wallet.
    static bool ReadAfterRun(engine::Application& app, std::vector<std::string>& lines);
    // The wallet line as the hub's counters show it.
    static std::string Wallet();
};
