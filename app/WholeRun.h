#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "InputLog.h"
#include "Options.h"
#include "game/data/DataManagerTypes.h"

// The account as the data manager holds it, for the report.
struct AccountSummary {
    bool read = false;  // there was an account to read
    int32_t logins = 0;
    std::vector<int32_t> monsters;  // the owned monsters' species, in owned order
    int32_t select = -1, leader = -1, member = -1;
    int32_t medals = 0, genes = 0, h = 0, o = 0, ai = 0;
    int32_t records = 0;        // task records held
    int32_t achievements = 0;   // lifetime tasks and species tasks achieved
    int32_t collected = 0;      // species unlocked
    int32_t highestFloor = 1;
    int32_t kills = 0;          // every kill recorded, all runs
    int32_t pendingMonsters = 0;
    bool cleared = false, firstClear = false;  // the normal slot's clear flags
    int32_t lotteries = 0;                     // egg lotteries held
    int32_t seed = 0;                          // the next new run's seed
    int32_t runsLeft = 0;                      // runs left in the slot, unsettled
};

// What one run showed, for the report.
struct RunOutcome {
    bool played = false;    // the run was set up and played
    std::string error;      // why not, when not
    std::string end;        // the cause of the end
    int seed = 0;
    int32_t floorsReached = 0;
    // Rooms counted once each: different rooms entered, of them cleared, and
    // the moves into rooms; fights by room: started, and of those won.
    int32_t roomsEntered = 0, roomsCleared = 0, roomEntries = 0, fightsStarted = 0, fightsCleared = 0;
    std::vector<std::string> roomKinds;  // the kinds of the rooms entered, by name
    float longestWithoutNewRoom = 0;     // game seconds at most between two new rooms (or to the end)
    std::map<std::string, int32_t> killsByRank;
    int64_t damageDealt = 0, damageTaken = 0;
    int32_t damageResults = 0, deaths = 0, drops = 0, floorChanges = 0;
    int32_t coins = 0, playerHP = 0, playerMaxHP = 0;
    int32_t coinsGained = 0, coinsDropped = 0;  // collected by the player; burst for it
    int32_t bombsHeld = 0, bombsFired = 0, interactions = 0;
    std::vector<std::string> abilities;  // the player's visible ones, by their shown name
    float gameTime = 0, unscaledTime = 0;
    long long frames = 0;
    int64_t events = 0;
    bool savedOnExit = false;  // the run was settled into the account at the end
    std::string saveError;     // why the settlement failed, when it did
    bool continued = false;    // the start continued a run left in the account
    int32_t runSeed = 0, startFloor = 0, floorAtEnd = 0;
    bool settled = false;
    game::DataManagerTypes::FinishGameResp::Reward settlement;  // the settlement's total
    int32_t settledBundles = 0;
    std::string picture;       // the picture written, when asked
    std::string digest;
    AccountSummary accountBefore;  // the save file before the login
    AccountSummary accountAfter;   // the save file as the settlement and the hub after it left it
    std::vector<std::string> hub;  // the hub script's report, when one ran
    std::vector<std::string> rewardCards;  // the reward cards the pilot pressed, as it read them
    std::vector<std::string> screens;  // the steps of the result, clear and panel a player saw
};

// A front end that plays the run in place of the pilot (the window): before
// each frame it hands over the frame's input changes, or ends the run with
// its cause; after each frame it shows the frame. record is the log being
// written, when one is.
class RunFrontEnd {
public:
    virtual ~RunFrontEnd() = default;
    virtual bool BeforeFrame(long long frame, std::vector<engine::InputOp>& ops, InputLog* record,
                             std::string& end) = 0;
    virtual void AfterFrame() = 0;
};

// One whole run in a fresh application: the start scene into a new account
// (or the one in the data folder), the run the menu's start gives (the run
// left in the account continued, else a new run save), played by the pilot
// or by the replayed log until it ends or the game time is up; the run
// settled into the account at the end. The caller has set the assets, the data folder
// and the clock. record, when given, receives the input fed. A front end,
// when given, plays instead of the pilot (a replay still feeds the log's input).
RunOutcome PlayWholeRun(const Options& options, InputLog* replay, InputLog* record, RunFrontEnd* front = nullptr);
