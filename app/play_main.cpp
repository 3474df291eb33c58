// The game in a desktop window: the same whole run as the main command, its
// frames shown in a window of the phone's shape and played with the mouse
// as the touch screen and the keyboard as the joystick and the buttons.
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "MainCommand.h"
#include "Options.h"
#include "Window.h"
#include "WindowFrontEnd.h"
#include "WindowInput.h"
#include "engine/render/Screen.h"

namespace {

void PrintUsage(FILE* to) {
    std::fputs("monster-dungeon-play: the run in a window (make play ARGS=\"...\"); the arguments of the main\n"
               "command, except that without --seconds the run goes on until the window is closed.\n",
               to);
    std::fputs(UsageText(), to);
    std::fputs("keys:\n", to);
    std::fputs(WindowInput::BindingsText().c_str(), to);
    std::fputs("  closing the window    ends the run; its save is written as on quitting\n"
               "  leaving the window    pauses the game as a phone sent to the background\n",
               to);
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "monster-dungeon-play: %s\n", error.c_str());
        PrintUsage(stderr);
        return 2;
    }
    if (options->help) {
        PrintUsage(stdout);
        return 0;
    }
    bool timed = false;
    for (int i = 1; i < argc; ++i) timed = timed || std::strcmp(argv[i], "--seconds") == 0;
    if (!timed) options->seconds = std::numeric_limits<float>::infinity();
    if (options->checkAssets) return RunMainCommand(*options);

    const std::unique_ptr<Window> window = Window::Open(engine::Screen::width(), engine::Screen::height(), error);
    if (!window) {
        std::fprintf(stderr, "monster-dungeon-play: no window system to open a window on (%s)\n", error.c_str());
        return 1;
    }
    WindowFrontEnd front(*window);
    front.SetWatching(!options->input.empty());
    const int code = RunMainCommand(*options, &front);
    if (code == 0 && !options->record.empty())
        std::printf("  replay        make run ARGS=\"--seed %d --seconds %.9g --input %s\" (same --now, the data "
                    "folder as it was)\n",
                    options->seed, static_cast<double>(front.framesPlayed()) / 60.0, options->record.c_str());
    return code;
}
