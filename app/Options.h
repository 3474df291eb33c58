#pragma once
#include <optional>
#include <string>

// The command line of the game's main command.
struct Options {
    int seed = 1;
    float seconds = 10.0f;  // simulated time
    std::string dataDir;    // the persistent data folder; empty: the default
    std::string assetsDir;  // empty: the engine's default
    std::string picture;    // a PNG of the main camera at the end, when set
    bool help = false;
    bool checkAssets = false;  // load every asset, report every problem, exit
};

// Parses argv; on a bad argument returns none and fills error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();
