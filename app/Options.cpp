#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {
bool ParseInt(const char* text, int& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end;
}
bool ParseFloat(const char* text, float& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}
} // namespace

const char* UsageText() {
    return "usage: monster-dungeon [--seed N] [--seconds S] [--data DIR] [--assets DIR] [--picture FILE]\n"
           "       monster-dungeon --check-assets [--assets DIR]\n"
           "  --seed N        seed of the run (an integer, default 1)\n"
           "  --seconds S     simulated seconds to play (default 10)\n"
           "  --data DIR      the persistent data folder (default: $GAME_DATA or ~/.local/share/monster-dungeon)\n"
           "  --assets DIR    the assets folder (default: ./assets)\n"
           "  --picture FILE  save what the main camera sees at the end as a PNG\n"
           "  --check-assets  load every asset, report every problem at once (exit 1 on any)\n"
           "  --help          this text\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--check-assets") {
            o.checkAssets = true;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v) return std::nullopt;
            if (!ParseInt(v, o.seed)) {
                error = "--seed expects an integer, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--seconds") {
            const char* v = value("--seconds");
            if (!v) return std::nullopt;
            if (!ParseFloat(v, o.seconds) || o.seconds <= 0) {
                error = "--seconds expects a positive number, got '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--data" || arg == "--assets" || arg == "--picture") {
            const char* v = value(arg.c_str());
            if (!v) return std::nullopt;
            if (!*v) {
                error = arg + " expects a non-empty value";
                return std::nullopt;
            }
            (arg == "--data" ? o.dataDir : arg == "--assets" ? o.assetsDir : o.picture) = v;
        } else {
            error = "unknown argument '" + arg + "'";
            return std::nullopt;
        }
    }
    return o;
}
