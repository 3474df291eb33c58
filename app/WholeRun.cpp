#include "WholeRun.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "HubScript.h"
#include "Pilot.h"
#include "PilotBless.h"
#include "PilotDaily.h"
#include "PilotHub.h"
#include "PilotSettings.h"
#include "PilotShop.h"
#include "PilotRewards.h"
#include "PilotScreens.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "game/abilities/Ability.h"
#include "game/data/DataManager.h"
#include "game/data/SaveFileStore.h"
#include "game/data/SaveText.h"
#include "engine/io/PersistentData.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/RewardUI.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/run/Language.h"
#include "game/run/OpenScene.h"
#include "game/run/RunTranscript.h"
#include "game/run/Scenes.h"
#include "game/run/StoryScene.h"
#include "game/run/TransitUI.h"
#include "game/ui/hud/GameUI.h"
#include "game/settings/AbilitySetting.h"

namespace {

using game::DataManager;
using game::GameManager;

std::string ActiveScene() {
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene ? scene->name() : std::string();
}

bool RunUntil(engine::Application& app, const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        app.Frame();
    }
    return done();
}

// The start scene as a player passes it: wait out the intro, tap it, wait
// for the start control and press it; the login happens meanwhile.
bool PassStartScene(engine::Application& app, int seed, std::string& error) {
    engine::SceneManager::LoadScene(0);
    app.Frame();
    game::OpenScene* open = engine::FindObjectOfType<game::OpenScene>();
    if (!open) {
        error = "the start scene did not open";
        return false;
    }
    app.RunFor(open->skipwait + 0.1f);
    // The login may make the account and draw its seed: from the run seed
    // alone, whatever loading the scene drew (the first in a process loads more).
    engine::Random::InitState(seed);
    open->Skip();
    if (!RunUntil(app, [&] { return open->active && open->active->activeInHierarchy(); }, 1200)) {
        error = "the start control never showed (the login failed?)";
        return false;
    }
    open->Login();
    if (!RunUntil(app, [] { return ActiveScene() == "Story" || ActiveScene() == "Menu"; }, 1200)) {
        error = "the start scene led nowhere";
        return false;
    }
    return DataManager::instance() != nullptr;
}

// The hub as a player passes it: the pilot reads it and presses its start
// button, which continues the run left in the slot or builds a new run
// save from the account; the game scene then loads under the overlay. A
// first login leads to the story: the pilot leaves it for the hub. What is
// drawn from the start's answer on follows the seed alone.
bool StartFromMenu(engine::Application& app, int seed, RunOutcome& out) {
    DataManager* data = DataManager::instance();
    const auto& left = data->data->game.saves;
    out.continued = !left.empty() && left.back();
    if (ActiveScene() == "Story") {
        out.hub.push_back("story: the first login's story, left for the hub");
        engine::SceneManager::LoadScene(1);
    }
    if (PilotHub::PlayUntilStart(app, out.hub, [seed] { engine::Random::InitState(seed); })) return true;
    // The hub would not start this account's run (its answer is in the hub
    // block): the store is asked directly, so its own refusal is the report's.
    out.hub.push_back("the run is asked of the store directly");
    engine::Random::InitState(seed);
    bool answered = false;
    data->StartGame(
        DataManager::StartGameReq(1),
        [&answered](std::shared_ptr<game::GameData::Save>) {
            answered = true;
            game::TransitUI::Transit(game::TransitUI::Callback([] {
                engine::SceneManager::LoadScene(2);
                return false;  // the run's set-up lifts the overlay
            }));
        },
        [&out] { out.error = "the start of the run was refused (see the log above)"; });
    return RunUntil(app, [&] { return answered || !out.error.empty(); }, 600) && answered;
}

// The way on from the run's end, as a player takes it: the clear's ending
// plays out and the result's exit leaves for the hub; then the pilot reads the
// hub the run left.
void BackToHub(engine::Application& app, RunOutcome& out) {
    if (ActiveScene() == "Ending") {
        if (auto* ending = engine::FindObjectOfType<game::EndingScene>()) ending->PlayDone();
    } else if (GameManager* run = GameManager::instance(); run && ActiveScene() == "Game") {
        run->OnExitClick();
    } else if (ActiveScene() != "Menu") {
        engine::SceneManager::LoadScene(1);
    }
    PilotHub::ReadAfterRun(app, out.hub);
}

// Settles the run as it ended (a clear, a loss, or the player leaving it at
// the time limit) through the run controller; without one the run left in
// the slot settles.
void Settle(RunOutcome& out, const std::shared_ptr<DataManager::FinishGameResp>& shown) {
    DataManager* data = DataManager::instance();
    if (!data) return;
    const auto answer = [&out](std::shared_ptr<DataManager::FinishGameResp> resp) {
        out.settled = resp && !resp->rewards.empty();
        if (!resp) return;
        out.settlement = resp->total;
        for (const auto& line : resp->rewards) out.settledBundles += static_cast<int32_t>(line.rewards.size());
    };
    // The result screen settled the run as the player went on.
    if (shown) {
        answer(shown);
        return;
    }
    if (GameManager* run = GameManager::instance(); run && run->save) {
        run->GameDone(answer);
        return;
    }
    const auto& left = data->data->game.saves;
    if (!left.empty() && left.back()) data->FinishGame(-1, left.back(), nullptr, 0, answer);
}

// Stops hard once the run has written this many checkpoints, as a phone
// killing the game would (set by the kill test); 0 never.
int KillAfterCheckpoints() {
    const char* text = std::getenv("MONSTER_DUNGEON_KILL_AFTER_CHECKPOINTS");
    return text ? std::atoi(text) : 0;
}

bool Entered() {
    const GameManager* run = GameManager::instance();
    return ActiveScene() == "Game" && run && run->init.done && run->CurrentRoom();
}

void Fill(RunOutcome& out, const game::RunTranscript& transcript) {
    const game::RunTranscript::Counts& c = transcript.counts();
    out.floorsReached = c.deepestFloor;
    out.roomsEntered = c.roomsEntered;
    out.roomsCleared = c.roomsCleared;
    out.roomEntries = c.roomEntries;
    for (int32_t kind = 1; kind < 31; ++kind)
        if (c.roomKinds & (1 << kind))
            out.roomKinds.emplace_back(game::EnumTraits<GameManager::RoomType>::Name(static_cast<GameManager::RoomType>(kind)));
    out.fightsStarted = c.fightsStarted;
    out.fightsCleared = c.fightsCleared;
    out.damageDealt = c.damageDealt;
    out.damageTaken = c.damageTaken;
    out.damageResults = c.damageResults;
    out.deaths = c.deaths;
    out.drops = c.drops;
    out.floorChanges = c.floorChanges;
    out.events = transcript.events();
    if (const GameManager* run = GameManager::instance()) {
        out.coinsDropped = run->burstCoins;
        for (const GameManager::KilledRecord& k : run->killedMonsters)
            ++out.killsByRank[std::string(
                game::EnumTraits<game::MonsterController::Type>::Name(static_cast<game::MonsterController::Type>(k.type)))];
        if (const auto* player = dynamic_cast<const game::PlayerController*>(run->player.get())) {
            out.coins = player->coin;
            out.coinsGained = player->coinsGained;
            out.bombsHeld = player->BombCount();
            out.bombsFired = player->bombsUsed;
            out.interactions = player->interactions;
            out.playerHP = player->HP;
            out.playerMaxHP = const_cast<game::PlayerController*>(player)->health.Attribute();
            for (const auto& slot : player->abilities)
                if (slot && slot->ability && slot->ability->setting)
                    out.abilities.push_back(game::Language::Localize(slot->ability->setting->name));
        }
    }
}

int32_t FirstOf(const game::UserData& user, const char* record, int32_t none) {
    const auto it = user.task.records.find(record);
    return it == user.task.records.end() || it->second.record.empty() ? none : it->second.record.front();
}

// The account as the save file holds it: read without logging in, so the
// account block shows what one run leaves for the next.
AccountSummary ReadAccount() {
    AccountSummary a;
    const auto setting = game::GameSetting::instance();
    if (!setting) return a;
    std::optional<std::string> text;
    try {
        text = game::SaveFileStore(engine::PersistentData::Path(), "data").ReadPrimary();
    } catch (const std::exception&) {
        return a;  // a file in the way is the login's to report
    }
    if (!text) return a;
    const game::SaveText::ReadResult read = game::SaveText::Read(*text, setting->saveCipherKey);
    if (!read) return a;
    const game::UserData& user = *read.data;
    a.read = true;
    a.logins = user.loginTimes;
    for (const auto& mine : user.monster.monsters) a.monsters.push_back(mine.monster.id);
    a.select = user.monster.select;
    a.leader = user.monster.leader;
    a.member = user.monster.member;
    a.medals = user.medal;
    a.genes = user.gene;
    a.h = user.elements.h;
    a.o = user.elements.o;
    a.ai = user.elements.ai;
    a.records = static_cast<int32_t>(user.task.records.size());
    a.achievements = static_cast<int32_t>(user.task.achieved.size());
    for (const auto& [id, info] : user.collect.infos) {
        a.achievements += static_cast<int32_t>(info.taskHistory.size());
        if (info.status == game::CollectData::Info::Status::Unlocked) ++a.collected;
    }
    a.highestFloor = FirstOf(user, "HighestFloorMax", 1);
    a.kills = FirstOf(user, "MonsterKillCount", 0);
    a.pendingMonsters = static_cast<int32_t>(user.monster.pendingMonsters.size());
    a.cleared = user.game.clear;
    a.firstClear = user.game.firstClear;
    a.lotteries = static_cast<int32_t>(user.lottery.lotterys.size());
    a.seed = user.seed;
    a.runsLeft = static_cast<int32_t>(user.game.saves.size());
    return a;
}

// The hub's operations before the run, as its screens would call them.
void RunHub(engine::Application& app, const std::string& text, RunOutcome& out) {
    std::string error;
    const std::optional<HubScript> script = HubScript::Parse(text, error);
    if (!script) {
        out.hub.push_back(error);
        return;
    }
    out.hub = HubScript::Lines(script->Run(app, *DataManager::instance()));
}

// The settlement and the account it left, as the digest covers them.
std::string SettlementText(const RunOutcome& out) {
    const auto& t = out.settlement;
    const AccountSummary& a = out.accountAfter;
    return std::to_string(out.settled) + ' ' + std::to_string(out.runSeed) + ' ' + std::to_string(t.medal) + ' ' +
           std::to_string(t.gene) + ' ' + std::to_string(t.h) + ' ' + std::to_string(t.o) + ' ' + std::to_string(t.ai) +
           ' ' + std::to_string(out.settledBundles) + ' ' + std::to_string(a.medals) + ' ' + std::to_string(a.genes) +
           ' ' + std::to_string(a.highestFloor) + ' ' + std::to_string(a.cleared) + ' ' + std::to_string(a.lotteries) +
           ' ' + std::to_string(a.seed);
}

// The run's digest with the settlement folded in (64-bit FNV-1a).
std::string MixDigest(const std::string& run, const std::string& settlement) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : run + '|' + settlement) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

bool SavePicture(const std::string& path) {
    return engine::SaveCameraPicture(engine::Camera::main(), path, 540, 960);
}

} // namespace

RunOutcome PlayWholeRun(const Options& options, InputLog* replay, InputLog* record, RunFrontEnd* front) {
    RunOutcome out;
    out.seed = options.seed;
    engine::Application app;
    engine::Random::InitState(options.seed);
    engine::InputFeed::Reset();
    game::RegisterScenes(true);
    out.accountBefore = ReadAccount();
    if (!PassStartScene(app, options.seed, out.error)) return out;
    if (!options.hub.empty()) RunHub(app, options.hub, out);
    // The start scene lasts as many frames as the login takes, the hub as
    // many as the pilot looks: the seed is set again as the start's answer brings up the overlay.
    if (!StartFromMenu(app, options.seed, out)) {
        if (out.error.empty()) out.error = "the start of the run was never answered";
        return out;
    }
    const auto setUpOrFailed = [] {
        const GameManager* run = GameManager::instance();
        return Entered() || (run && !run->setupError.empty());
    };
    if (!RunUntil(app, setUpOrFailed, 3600) || !Entered()) {
        const GameManager* run = GameManager::instance();
        out.error = run && !run->setupError.empty() ? run->setupError : "the run was never set up";
        return out;
    }
    out.played = true;
    if (const GameManager* run = GameManager::instance(); run && run->save) {
        out.runSeed = run->save->seed;
        out.startFloor = run->save->totalFloor;
    }

    game::RunTranscript transcript;
    Pilot pilot;
    PilotScreens screens(!front && !replay);
    std::vector<engine::InputOp> ops;
    transcript.Observe();
    const float startUnscaled = engine::Time::unscaledTime();
    const float startScaled = engine::Time::time();
    bool pictured = options.picture.empty();
    const int killAfter = KillAfterCheckpoints();
    int32_t roomsSeen = transcript.counts().roomsEntered;
    float lastNewRoom = engine::Time::time();
    out.end = "the time limit";
    for (;;) {
        const float played = engine::Time::unscaledTime() - startUnscaled;
        if (!pictured && options.pictureAt >= 0 && played >= options.pictureAt) {
            pictured = true;
            if (SavePicture(options.picture)) out.picture = options.picture;
        }
        if (played >= options.seconds - 1e-4f) break;
        // Frames count from the run's first, so a log replays whatever the start scene took.
        const long long frame = out.frames;
        ops.clear();
        if (front && !front->BeforeFrame(frame, ops, record, out.end)) break;
        screens.Step(ops);
        if (replay) {
            replay->FeedUpTo(frame);
        } else {
            if (!front) pilot.Step(ops);
            for (const engine::InputOp& op : ops) {
                engine::InputFeed::Feed(op);
                if (record) record->Add(frame, op);
            }
        }
        app.Frame();
        if (front) front->AfterFrame();
        ++out.frames;
        transcript.Observe();
        if (transcript.counts().roomsEntered != roomsSeen) {
            roomsSeen = transcript.counts().roomsEntered;
            out.longestWithoutNewRoom = std::max(out.longestWithoutNewRoom, engine::Time::time() - lastNewRoom);
            lastNewRoom = engine::Time::time();
        }
        const GameManager* run = GameManager::instance();
        if (killAfter > 0 && run && run->checkpointsWritten >= killAfter) {
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
        if (ActiveScene() == "Ending") {
            out.end = "won: the run was cleared";
            break;
        }
        if (!run || ActiveScene() != "Game") {
            out.end = "left the run";
            break;
        }
        // The result's settlement with its way on ends the run, as a player
        // leaves it there.
        if (screens.Done()) {
            out.end = screens.End();
            break;
        }
    }
    out.gameTime = engine::Time::time() - startScaled;
    out.longestWithoutNewRoom = std::max(out.longestWithoutNewRoom, engine::Time::time() - lastNewRoom);
    out.unscaledTime = engine::Time::unscaledTime() - startUnscaled;
    if (!pictured && SavePicture(options.picture)) out.picture = options.picture;
    if (GameManager* run = GameManager::instance(); run && run->save) {
        transcript.AddSave(*run->save);
        out.floorAtEnd = run->save->totalFloor;
    }
    Fill(out, transcript);
    screens.AwaitSettlement(app);
    out.screens = screens.Lines();
    Settle(out, screens.Settlement());
    out.savedOnExit = out.settled;
    if (!out.settled) out.saveError = "the run was not settled (see the log above)";
    out.accountAfter = ReadAccount();
    out.digest = MixDigest(transcript.Digest(), SettlementText(out));
    // The reward cards the run held and the settlement announced, released
    // as the result screen does once settled; the pilot presses each one as
    // a player would (after the digest: what it presses changes no account).
    PilotRewards::Reset();
    if (!replay && !front) {
        game::RewardUI::Dequeue();
        for (int frame = 0; frame < 600 && (game::RewardUI::Current() || PilotRewards::Pressing()); ++frame) {
            ops.clear();
            pilot.Step(ops);
            for (const engine::InputOp& op : ops) engine::InputFeed::Feed(op);
            app.Frame();
        }
        out.rewardCards = PilotRewards::Seen();
        BackToHub(app, out);
        // Back in the hub the player looks after the team and the account:
        // the bed, a blessing and the ability book, the shop, the egg, the
        // daily screens and the settings.
        if (ActiveScene() == "Menu")
            for (const auto& pilot : {PilotBless, PilotShop, PilotDaily, PilotSettings})
                for (std::string& line : pilot(app)) out.hub.push_back(std::move(line));
        // The account as the hub left it (the digest took it as the run left it).
        out.accountAfter = ReadAccount();
    }
    return out;
}
