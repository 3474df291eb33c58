#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/math/Vector2.h"
#include "game/data/DataManagerTypes.h"

namespace engine {
class Application;
class GameObject;
} // namespace engine

// Reads the screens a player sees over the run (the result with its revive
// offer and countdown, the settlement, the clear screen and the player
// panel) and presses them with a finger, as a person would: on the result it
// revives when a revive is offered and it can pay (the free revive, or
// enough medals; it watches no advertisement), else it lets the countdown
// run out (or, with no countdown, gives up); it waits for the settlement's rows and way
// on; it confirms the clear; in the panel it learns the offered ability when
// it can pay the price and closes the panel otherwise. It notes what it saw,
// for the report. Without pressing (a person in the window, a replayed log)
// it only watches.
class PilotScreens {
public:
    // The finger that taps the screens; the joystick's is 0.
    static constexpr int Finger = 1;
    // How long a screen is looked at before a tap, in frames.
    static constexpr long long ReadFrames = 30;

    explicit PilotScreens(bool presses) : presses_(presses) {}

    // Looks at the screens and, when pressing, adds this frame's taps. True
    // while a screen covers the playfield (the floor's pilot rests).
    bool Step(std::vector<engine::InputOp>& ops);
    // The settlement was shown with its way on: the run is over.
    bool Done() const { return done_; }
    // The run ended as the result showed it: a loss, or the clear.
    std::string End() const;
    // What the settlement answered, when the result screen settled the run.
    std::shared_ptr<game::DataManagerTypes::FinishGameResp> Settlement() const;
    // Plays frames until a settlement the result asked for has answered.
    static void AwaitSettlement(engine::Application& app);
    // The steps a player saw, one a line.
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    // A tap on the control's centre: down this frame, up the next.
    bool Tap(const engine::GameObject* control, std::vector<engine::InputOp>& ops);
    bool OnResult(std::vector<engine::InputOp>& ops);
    bool OnPanel(std::vector<engine::InputOp>& ops);
    bool Ready() { return ++looked_ > ReadFrames; }

    bool presses_;
    bool lifting_ = false;  // the finger is down: it lifts next frame
    engine::Vector2 at_;
    long long looked_ = 0;  // frames the current screen has been looked at
    bool offerSeen_ = false, reviveTried_ = false, refused_ = false, rowsSeen_ = false, done_ = false;
    int countdownSeen_ = -1;
    std::string countdown_;
    int clearSeen_ = 0;
    bool panelSeen_ = false, learnTapped_ = false;
    int wasLost_ = -1;  // the result showed a loss (1) or a clear (0)
    std::vector<std::string> lines_;
};
