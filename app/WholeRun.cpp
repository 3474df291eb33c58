#include "WholeRun.h"

#include <algorithm>
#include <functional>

#include "HubScript.h"
#include "Pilot.h"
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
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/run/Language.h"
#include "game/run/OpenScene.h"
#include "game/run/RunTranscript.h"
#include "game/run/Scenes.h"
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
bool PassStartScene(engine::Application& app, std::string& error) {
    engine::SceneManager::LoadScene(0);
    app.Frame();
    game::OpenScene* open = engine::FindObjectOfType<game::OpenScene>();
    if (!open) {
        error = "the start scene did not open";
        return false;
    }
    app.RunFor(open->skipwait + 0.1f);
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

// The menu's start of a normal run, with the run's seed chosen: the run save
// becomes the account's run and the game scene loads under the overlay.
void StartSeededRun(int seed) {
    DataManager* data = DataManager::instance();
    auto save = DataManager::NewGameSave(DataManager::StartGameReq(1), data, seed);
    // The account's run, as the menu's start leaves it: the run's set-up
    // takes it from the account and keeps the account to record into.
    data->data->game.saves = {save};
    GameManager::NextGameMode = 1;
    game::TransitUI::Transit(game::TransitUI::Callback([] {
        engine::SceneManager::LoadScene(2);
        return false;  // the run's set-up lifts the overlay
    }));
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

AccountSummary ReadAccount() {
    AccountSummary a;
    DataManager* data = DataManager::instance();
    if (!data || !data->data) return a;
    const game::UserData& user = *data->data;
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
    a.highestFloor = data->GetMaxTotalFloor();
    const std::vector<int32_t> kills = data->GetRecordData("MonsterKillCount");
    a.kills = kills.empty() ? 0 : kills.front();
    a.pendingMonsters = data->GetPendingMonsterCount();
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
    if (!PassStartScene(app, out.error)) return out;
    out.accountBefore = ReadAccount();
    if (!options.hub.empty()) RunHub(app, options.hub, out);
    // The start scene lasts as many frames as the login takes; the run starts
    // from the seed alone, whatever came before.
    engine::Random::InitState(options.seed);
    StartSeededRun(options.seed);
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

    game::RunTranscript transcript;
    Pilot pilot;
    std::vector<engine::InputOp> ops;
    transcript.Observe();
    const float startUnscaled = engine::Time::unscaledTime();
    const float startScaled = engine::Time::time();
    bool pictured = options.picture.empty();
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
        if (ActiveScene() == "Ending") {
            out.end = "won: the run was cleared";
            break;
        }
        if (!run || ActiveScene() != "Game") {
            out.end = "left the run";
            break;
        }
        if (run->gameOvers > 0) {
            out.end = "lost: the team fell";
            break;
        }
        // The last floor's stair clears the run: its result shows, as a
        // person would see before tapping on.
        if (const game::GameUI* ui = game::GameUI::instance(); ui && ui->result.shown && ui->result.clear > 0) {
            out.end = "won: the run was cleared";
            break;
        }
    }
    out.gameTime = engine::Time::time() - startScaled;
    out.longestWithoutNewRoom = std::max(out.longestWithoutNewRoom, engine::Time::time() - lastNewRoom);
    out.unscaledTime = engine::Time::unscaledTime() - startUnscaled;
    if (!pictured && SavePicture(options.picture)) out.picture = options.picture;
    // The run's progress reaches the save file, as at a checkpoint.
    if (GameManager* run = GameManager::instance(); run && run->save) {
        if (DataManager* data = DataManager::instance()) {
            bool failed = false;
            data->BackupGameSave(run->save, nullptr, [&failed] { failed = true; });
            out.savedOnExit = !failed;
            if (failed) out.saveError = "the run's progress was not saved (see the log above)";
        }
        transcript.AddSave(*run->save);
    }
    out.accountAfter = ReadAccount();
    Fill(out, transcript);
    out.digest = transcript.Digest();
    return out;
}
