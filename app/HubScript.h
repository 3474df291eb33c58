#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Application;
} // namespace engine

namespace game {
class DataManager;
} // namespace game

// The account's wallet and counters as the hub shows them.
struct HubCounters {
    int medals = 0, genes = 0, h = 0, o = 0, ai = 0;
    int lotteries = 0;          // eggs started and not yet claimed
    int monsters = 0, pending = 0;
    int wheelSpins = 0;         // spins since the wheel's last renewal
    int signInDay = 0, signInReceived = 0;
    int codesUsed = 0;
    int factorScores = 0;       // today's factor lists
    friend bool operator==(const HubCounters&, const HubCounters&) = default;
};

// One step of a hub script as it went.
struct HubStepReport {
    std::string step;     // as written
    bool ok = false;
    std::string outcome;  // what it did, or the refusal's text
    HubCounters before, after;
};

// A script of the hub's operations ("free-egg; hatch; claim; sign-in; wheel;
// redeem WELCOME"), each run through the data manager's queue as a screen's
// tap would, one after the other. The steps are a table (HubScript.cpp):
// a step is its name, whether it takes an argument, and how it starts.
class HubScript {
public:
    struct Step {
        std::string name;
        std::string argument;
        std::string text;  // as written
    };

    // Steps separated by ";"; an unknown step or a missing or extra argument
    // gives none and the error.
    static std::optional<HubScript> Parse(const std::string& text, std::string& error);
    // The names the table knows, for the usage text.
    static std::string StepNames();

    // Runs every step in order on the logged-in store, frames passing as
    // the queue works; a step that never ends is reported after its limit.
    std::vector<HubStepReport> Run(engine::Application& app, game::DataManager& data) const;
    static HubCounters Read(game::DataManager& data);
    // The report's lines, two-space indented under the label "hub".
    static std::vector<std::string> Lines(const std::vector<HubStepReport>& reports);

    std::vector<Step> steps;
};
