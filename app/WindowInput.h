#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL_events.h>

#include "Window.h"
#include "engine/input/InputScript.h"

// Turns the window's mouse and keyboard into the changes the platform's
// input state takes, the same ones an input script feeds: the left mouse
// button is the touch screen's one finger (press, drag, release through the
// letterbox), the movement keys are the keys the joystick axes read, and
// the other bound keys hold the game's named buttons.
class WindowInput {
public:
    // One row of the key table, for the help text and the README.
    struct Binding {
        const char* keys;
        const char* does;
    };
    static const std::vector<Binding>& Bindings();
    // The key table as lines of text.
    static std::string BindingsText();

    // The changes the event asks for, appended to ops. Moves of the finger
    // within one frame fold into its latest position.
    void Translate(const SDL_Event& event, const Letterbox& box, int screenWidth, int screenHeight,
                   std::vector<engine::InputOp>& ops);
    // Lets go of everything held: the finger is cancelled, keys and buttons
    // released (the window lost the keyboard and mouse).
    void ReleaseAll(std::vector<engine::InputOp>& ops);
    bool touching() const { return touching_; }

private:
    void Key(SDL_Scancode code, bool down, std::vector<engine::InputOp>& ops);

    bool touching_ = false;
    engine::Vector2 last_;
    std::set<SDL_Scancode> held_;
    std::map<std::string, int> buttonHolds_;  // keys holding each named button
};
