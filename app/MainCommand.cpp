/*
 * Carries one command from its options to an exit code. RunMainCommand first checks the input log,
 * the record path and the assets folder, then takes one of three ways: it checks the assets,
 * writes the screen pictures, or plays a whole run and prints its report. Before a run it also
 * locks the data folder and loads the settings. The code is 0 for success, 2 for options or
 * folders that cannot be used, and 1 for work that failed. Results go to stdout and errors to
 * stderr.
 */
#include "MainCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "InputLog.h"
#include "ScreenPictures.h"
#include "WholeRun.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"
#include "engine/io/DataFolderLock.h"
#include "engine/io/PersistentData.h"
#include "engine/io/TrustedClock.h"
#include "game/settings/CheckAssets.h"
#include "game/settings/GameSetting.h"

namespace {

// An account that was not read prints as "none" and nothing more, so its zero counters are not
// taken for real ones.
void PrintAccount(const char* label, const AccountSummary& a) {
    if (!a.read) {
        std::printf("  %-13s none\n", label);
        return;
    }
    std::string monsters;
    for (const int32_t id : a.monsters) {
        if (!monsters.empty()) monsters += ' ';
        monsters += std::to_string(id);
    }
    // The label is padded to 13 characters; with two spaces before and one after, the values start
    // after 16, which the indents of the next two lines match.
    std::printf("  %-13s %d logins; %zu monsters owned (species %s), %d pending; lead %d, team %d + %d\n", label,
                a.logins, a.monsters.size(), monsters.empty() ? "none" : monsters.c_str(), a.pendingMonsters, a.select,
                a.leader, a.member);
    std::printf("                wallet %d medals, %d genes, H %d, O %d, AI %d; %d records, %d achievements, "
                "%d species collected, highest floor %d, %d kills recorded\n",
                a.medals, a.genes, a.h, a.o, a.ai, a.records, a.achievements, a.collected, a.highestFloor, a.kills);
    std::printf("                cleared %s (first clear %s); %d egg lotteries; %d runs unsettled; next run's seed %d\n",
                a.cleared ? "yes" : "no", a.firstClear ? "yes" : "no", a.lotteries, a.runsLeft, a.seed);
}

// Prints the outcome as labelled lines in one fixed column. Lists are joined first, and an empty
// one shows as "none" so that its line does not end blank.
void PrintReport(const RunOutcome& r, const std::string& dataFolder, const char* driver, double wall) {
    std::printf("monster-dungeon: seed %d\n", r.seed);
    std::printf("  data folder   %s\n", dataFolder.c_str());
    std::printf("  played by     %s\n", driver);
    if (r.continued) std::printf("  start         continued the run left in the account (seed %d, floor %d)\n", r.runSeed, r.startFloor);
    else std::printf("  start         a new run save (seed %d)\n", r.runSeed);
    std::printf("  end           %s\n", r.end.c_str());
    std::printf("  floors        reached %d (%d changes)\n", r.floorsReached, r.floorChanges);
    std::string kinds;
    for (const std::string& k : r.roomKinds) kinds += (kinds.empty() ? "" : ", ") + k;
    std::printf("  rooms         %d entered (%d entries), %d of them cleared; fights in %d rooms, %d won\n",
                r.roomsEntered, r.roomEntries, r.roomsCleared, r.fightsStarted, r.fightsCleared);
    std::printf("  room kinds    %s\n", kinds.empty() ? "none" : kinds.c_str());
    std::printf("  progress      at most %.1f s between two new rooms\n", r.longestWithoutNewRoom);
    std::string kills;
    for (const auto& [rank, count] : r.killsByRank)
        kills += (kills.empty() ? "" : ", ") + rank + " " + std::to_string(count);
    std::printf("  kills         %s\n", kills.empty() ? "none" : kills.c_str());
    // The casts match %lld whatever type the platform uses for its 64-bit integers.
    std::printf("  damage        %lld dealt, %lld taken (%d results), %d deaths, %d drops of skills and walls\n",
                static_cast<long long>(r.damageDealt), static_cast<long long>(r.damageTaken), r.damageResults,
                r.deaths, r.drops);
    std::printf("  player        %d/%d HP, %d coins (%d gained of %d dropped), %d bombs held, %d fired, %d trades and talks\n",
                r.playerHP, r.playerMaxHP, r.coins, r.coinsGained, r.coinsDropped, r.bombsHeld, r.bombsFired,
                r.interactions);
    std::string abilities;
    for (const std::string& a : r.abilities) abilities += (abilities.empty() ? "" : ", ") + a;
    std::printf("  abilities     %s\n", abilities.empty() ? "none" : abilities.c_str());
    std::printf("  game time     %.2f s (%.2f s unscaled, %lld frames)\n", r.gameTime, r.unscaledTime, r.frames);
    if (!r.picture.empty()) std::printf("  picture       %s\n", r.picture.c_str());
    const auto& t = r.settlement;
    if (r.settled)
        std::printf("  settlement    floor %d: %d medals, %d genes, H %d, O %d, AI %d (%d bundles)\n", r.floorAtEnd,
                    t.medal, t.gene, t.h, t.o, t.ai, r.settledBundles);
    else std::printf("  settlement    none\n");
    PrintAccount("account before", r.accountBefore);
    // The label stands on the first row alone; later rows get blanks of the same width, so the
    // list reads as one block.
    for (std::size_t i = 0; i < r.hub.size(); ++i) std::printf("  %-13s %s\n", i == 0 ? "hub" : "", r.hub[i].c_str());
    for (std::size_t i = 0; i < r.screens.size(); ++i)
        std::printf("  %-13s %s\n", i == 0 ? "screens" : "", r.screens[i].c_str());
    PrintAccount("account after", r.accountAfter);
    if (r.rewardCards.empty()) std::printf("  reward cards  none shown\n");
    for (std::size_t i = 0; i < r.rewardCards.size(); ++i)
        std::printf("  %-13s %s\n", i == 0 ? "reward cards" : "", r.rewardCards[i].c_str());
    // Differences make sense only when both snapshots were read. Kills going from 120 to 135 print
    // as 15 recorded.
    if (r.accountBefore.read && r.accountAfter.read) {
        std::printf("  run's kills   %d recorded into the account\n", r.accountAfter.kills - r.accountBefore.kills);
        std::printf("  gained        %d eggs (lotteries), %d monsters pending\n",
                    r.accountAfter.lotteries - r.accountBefore.lotteries,
                    r.accountAfter.pendingMonsters - r.accountBefore.pendingMonsters);
    }
    // Unscaled run time over wall time: 90 s played in 3 s print as 30x. The test avoids a
    // division by zero.
    std::printf("  wall time     %.3f s (%.0fx real time)\n", wall, wall > 0 ? r.unscaledTime / wall : 0.0);
    std::printf("  digest        %s (%lld events)\n", r.digest.c_str(), static_cast<long long>(r.events));
}

} // namespace

int RunMainCommand(const Options& options, RunFrontEnd* front) {
    namespace fs = std::filesystem;
    // Taken before the checks, so the wall time covers loading as well as play.
    const auto wallStart = std::chrono::steady_clock::now();
    // A bad log stops the command before anything is touched.
    std::optional<InputLog> replay;
    if (!options.input.empty()) {
        std::string error;
        replay = InputLog::ReadFile(options.input, error);
        if (!replay) {
            std::fprintf(stderr, "monster-dungeon: bad input log %s\n", error.c_str());
            return 2;
        }
    }
    // Tested now although the file is written after the run, so that a folder or a pipe at that
    // path is noticed before time is spent playing.
    if (std::string error; !options.record.empty() && !InputLog::CanWrite(options.record, error)) {
        std::fprintf(stderr, "monster-dungeon: cannot write the input log %s\n", error.c_str());
        return 2;
    }
    // Set before AssetsRoot is asked for the folder. The 1 lets the option replace a value already
    // in the environment.
    if (!options.assetsDir.empty()) setenv("GAME_ASSETS", options.assetsDir.c_str(), 1);
    const std::string assets = engine::Application::AssetsRoot();
    if (!fs::is_directory(assets)) {
        std::fprintf(stderr, "monster-dungeon: assets folder not found: %s\n", assets.c_str());
        return 2;
    }
    // Returns before the data folder is chosen or locked, as the screen pictures below also do;
    // neither needs a player's account.
    if (options.checkAssets) {
        const game::AssetCheckReport report = game::CheckAssets(assets);
        std::fputs(report.Text().c_str(), report.ok() ? stdout : stderr);
        return report.ok() ? 0 : 1;
    }
    if (!options.screens.empty()) {
        std::vector<std::string> errors;
        for (const std::string& file : WriteScreenPictures(options.screens, errors)) std::printf("screen %s\n", file.c_str());
        for (const std::string& e : errors) std::fprintf(stderr, "monster-dungeon: %s\n", e.c_str());
        return errors.empty() ? 0 : 1;
    }
    engine::PersistentData::SetPath(options.dataDir);
    std::string dataFolder;
    // Path can throw when the folder cannot be used; the catch turns that into a message and code
    // 2.
    try {
        dataFolder = engine::PersistentData::Path();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "monster-dungeon: cannot use the data folder: %s\n", e.what());
        return 2;
    }
    // Held to the end: a second instance on the folder stops here, having changed nothing.
    engine::DataFolderLock folderLock;
    // The lock needs the path resolved above. It belongs to a local of the function, so it is held
    // through the play and the report.
    if (std::string why; !folderLock.Take(dataFolder, why)) {
        std::fprintf(stderr, "monster-dungeon: %s\n", why.c_str());
        return 2;
    }
    {
        // The braces end this application before PlayWholeRun is called; it exists just for the
        // settings check.
        engine::Application probe;  // the settings load inside an application
        if (!game::GameSetting::instance()) {
            std::fprintf(stderr, "monster-dungeon: the settings could not be loaded (see the log above)\n");
            return 1;
        }
    }
    if (options.now) engine::TrustedClock::Pin(*options.now);
    // Zero or less leaves the shared pool as it is.
    if (options.threads > 0) engine::WorkerPool::ResetShared(static_cast<size_t>(options.threads));

    InputLog recorded;
    // The game's log is kept for the report; its errors and warnings go to stderr.
    engine::LogCapture log;
    // Null pointers stand for what was not asked for: no log to replay, no recording to fill. The
    // capture above must exist before this call to collect the run's messages.
    const RunOutcome outcome = PlayWholeRun(options, replay ? &*replay : nullptr,
                                            options.record.empty() ? nullptr : &recorded, front);
    for (const engine::LogEntry& e : log.Entries())
        if (e.level == engine::LogLevel::Error || e.level == engine::LogLevel::Warning)
            std::fprintf(stderr, "monster-dungeon: %s%s\n", e.level == engine::LogLevel::Warning ? "warning: " : "",
                         e.text.c_str());
    if (!outcome.played) {
        std::fprintf(stderr, "monster-dungeon: %s\n", outcome.error.c_str());
        return 1;
    }
    // A picture was asked for but the outcome names none, which is taken as a failed write.
    if (!options.picture.empty() && outcome.picture.empty()) {
        std::fprintf(stderr, "monster-dungeon: could not write the picture %s\n", options.picture.c_str());
        return 1;
    }
    // Written after play, when the recording is complete. A failed write ends the command before
    // the report is printed.
    if (!options.record.empty()) {
        std::string error;
        if (!recorded.WriteFile(options.record, error)) {
            std::fprintf(stderr, "monster-dungeon: %s\n", error.c_str());
            return 1;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // The driver is named by rank: a replayed log comes before a window, and the pilot is left
    // when there is neither.
    PrintReport(outcome, dataFolder, replay ? "the input log" : front ? "the window" : "the pilot", wall);
    std::printf("  log           %d errors, %d warnings\n", log.Count(engine::LogLevel::Error),
                log.Count(engine::LogLevel::Warning));
    // Tested after the report, so the run's results are still printed when saving failed; the exit
    // code then tells of the failure.
    if (!outcome.saveError.empty()) {
        std::fprintf(stderr, "monster-dungeon: %s\n", outcome.saveError.c_str());
        return 1;
    }
    return 0;
}
