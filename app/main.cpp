// The game's main command: boots the application headless, plays a whole
// seeded run headless and prints its report.
#include <chrono>
#include <cstdio>
#include <string>

#include "MainCommand.h"
#include "Options.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "monster-dungeon: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    return RunMainCommand(*options);
}
