#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The command line of the game's main command.
struct Options {
    int seed = 1;           // the run's seed, at least 1
    float seconds = 1800.0f;  // game time to play at most, in fixed frames: enough for the sample level
    std::string dataDir;    // the persistent data folder; empty: the default
    std::string assetsDir;  // empty: the engine's default
    std::string picture;    // a PNG of the game camera, when set
    float pictureAt = -1.0f;  // seconds into the run for the picture; below 0: at the end
    std::string screens;    // a folder for a PNG of each screen the settings name, when set
    std::string record;     // the input log written, when set
    std::string input;      // the input log replayed instead of the pilot, when set
    std::optional<int64_t> now;  // the account clock pinned to this Unix time
    int threads = 0;        // worker threads for the room builds; 0: the machine's
    bool help = false;
    bool checkAssets = false;  // load every asset, report every problem, exit
    std::string hub;        // the hub script run before the run, when set
};

// Parses argv; on a bad argument returns none and fills error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();
