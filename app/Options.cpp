/*
 * Turns the command line into one Options value, or into an error message at the first argument it
 * can't accept. ParseOptions walks the arguments once from left to right, and the two number
 * helpers reject any text that isn't a number from its first character to its last. Options not
 * given keep the initial values of the struct, and a repeated value option overwrites the earlier
 * one. The usage text stands apart and isn't consulted while parsing.
 */
#include "Options.h"

#include "HubScript.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {
template <class T>
bool ParseWhole(const char* text, T& out) {
    // With the end compared below, "12x" fails because parsing stops at the x, and an empty text
    // fails because no digit is found. A number too large for T comes back as an error code, not a
    // wrapped value.
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end;
}
bool ParseFloat(const char* text, float& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    // from_chars also reads "inf" and "nan". A NaN would slip through the range checks in
    // ParseOptions, since each comparison with it is false, so only finite values pass.
    return ec == std::errc() && p == end && std::isfinite(out);
}
} // namespace

// The defaults and limits here are plain text: a change to an initial value in Options or to a
// check in ParseOptions has to be repeated by hand.
const char* UsageText() {
    return "usage: monster-dungeon [--seed N] [--seconds S] [--data DIR] [--assets DIR] [--now TIME]\n"
           "                      [--input FILE | --record FILE] [--picture FILE [--picture-at S]] [--threads N]\n"
           "                      [--hub SCRIPT]\n"
           "       monster-dungeon --check-assets [--assets DIR]\n"
           "       monster-dungeon --screens DIR [--assets DIR]\n"
           "  --seed N          seed of the run (a whole number from 1, default 1)\n"
           "  --seconds S       game time to play at most, in seconds (default 1800, enough for the whole\n"
           "                    sample level); the run usually ends first\n"
           "  --data DIR        the persistent data folder (default: $GAME_DATA or ~/.local/share/monster-dungeon)\n"
           "  --assets DIR      the assets folder (default: ./assets)\n"
           "  --now TIME        pins the account's clock to this Unix time (whole seconds)\n"
           "  --record FILE     writes the run's input log\n"
           "  --input FILE      replays an input log instead of the pilot\n"
           "  --picture FILE    saves the game camera's view as a PNG (at the end, or at --picture-at)\n"
           "  --picture-at S    seconds into the run for the picture\n"
           "  --threads N       worker threads that build the rooms (default: the machine's)\n"
           "  --check-assets    load every asset, report every problem at once (exit 1 on any)\n"
           "  --screens DIR     writes a PNG of each screen the settings name (1080 x 1920), then exits\n"
           "  --hub SCRIPT      runs the hub's operations before the run, \"free-egg; hatch; claim; sign-in;\n"
           "                    wheel; redeem GENES\", and reports the wallet before and after each\n"
           "  --help            this text\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value, so the loop doesn't read it again as an option. The next
        // argument is taken whatever it looks like: "--data --help" names a folder "--help". Null
        // means nothing follows; an empty argument still comes back as a valid pointer.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        const auto bad = [&](const std::string& expects, const char* v) {
            error = arg + " expects " + expects + ", got '" + std::string(v) + "'";
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a bad argument after this one still fails the whole call.
            o.help = true;
        } else if (arg == "--check-assets") {
            o.checkAssets = true;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v) return std::nullopt;
            // Seeds below 1 would ask the run for a random one.
            if (!ParseWhole(v, o.seed) || o.seed < 1) return bad("a whole number from 1", v);
        } else if (arg == "--seconds" || arg == "--picture-at") {
            const char* v = value(arg.c_str());
            if (!v) return std::nullopt;
            float& out = arg == "--seconds" ? o.seconds : o.pictureAt;
            // Zero is a valid picture time but not a run length. A negative picture time is
            // refused because below 0 is the field's own mark for the end of the run.
            if (!ParseFloat(v, out) || out < 0 || (arg == "--seconds" && out == 0))
                return bad(arg == "--seconds" ? "a positive number" : "a number from 0", v);
        } else if (arg == "--now") {
            const char* v = value("--now");
            if (!v) return std::nullopt;
            int64_t now = 0;
            if (!ParseWhole(v, now) || now < 0 || now > 2147483647) return bad("Unix seconds from 0 to 2147483647", v);
            o.now = now;
        } else if (arg == "--hub") {
            const char* v = value("--hub");
            if (!v) return std::nullopt;
            std::string why;
            if (!HubScript::Parse(v, why)) {
                error = "--hub: " + why;
                return std::nullopt;
            }
            o.hub = v;
        } else if (arg == "--threads") {
            const char* v = value("--threads");
            if (!v) return std::nullopt;
            if (!ParseWhole(v, o.threads) || o.threads < 1 || o.threads > 256) return bad("a number from 1 to 256", v);
        } else if (arg == "--data" || arg == "--assets" || arg == "--picture" || arg == "--record" || arg == "--input" ||
                   arg == "--screens") {
            const char* v = value(arg.c_str());
            if (!v) return std::nullopt;
            // An empty text in these fields means the option wasn't given, so an empty value would
            // be silently ignored.
            if (!*v) {
                error = arg + " expects a non-empty value";
                return std::nullopt;
            }
            (arg == "--data"      ? o.dataDir
             : arg == "--assets"  ? o.assetsDir
             : arg == "--picture" ? o.picture
             : arg == "--record"  ? o.record
             : arg == "--screens" ? o.screens
                                  : o.input) = v;
        } else {
            error = "unknown argument '" + arg + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop so that the order of the two options doesn't matter.
    if (!o.record.empty() && !o.input.empty()) {
        error = "--record and --input cannot be given together";
        return std::nullopt;
    }
    return o;
}
