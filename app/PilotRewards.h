#pragma once
#include <string>
#include <vector>

#include "engine/input/InputScript.h"

// Presses the reward popup as a player would: while a card is on screen it
// reads the card's texts, puts a finger down on the popup's close control
// and lifts it the next frame, card after card. It keeps one line per card
// it saw, for the report.
class PilotRewards {
public:
    // The finger it taps with: the joystick keeps the first.
    static constexpr int Finger = 1;

    // The changes to feed this frame, appended; true while a card holds the
    // screen (the rest of the pilot waits).
    static bool Step(std::vector<engine::InputOp>& ops);
    // A finger is still down on the popup.
    static bool Pressing() { return State().down; }
    // The cards seen since the last Reset, in order.
    static const std::vector<std::string>& Seen() { return State().seen; }
    static void Reset() { State() = {}; }

private:
    struct Taps {
        bool down = false;
        const void* card = nullptr;  // the card last read
        std::vector<std::string> seen;
    };
    static Taps& State();
};
