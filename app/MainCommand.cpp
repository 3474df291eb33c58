#include "MainCommand.h"

#include "StartScene.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/PersistentData.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "game/data/DataManager.h"
#include "game/run/GameManager.h"
#include "game/run/Scenes.h"
#include "game/settings/CheckAssets.h"
#include "game/settings/GameSetting.h"

namespace {

struct Census {
    int objects = 0;
    int components = 0;
};

void Count(engine::GameObject* go, Census& c) {
    ++c.objects;
    c.components += static_cast<int>(go->Components().size());
    for (int i = 0; i < go->transform()->childCount(); ++i) Count(go->transform()->GetChild(i)->gameObject(), c);
}

// The game scene set up from a new run save of the seed, played until the
// player stands in the first floor's source room.
struct FloorReport {
    std::string summary = "not set up";
    std::string layout;
};

FloorReport PlayFirstFloor(engine::Application& app, int seed) {
    FloorReport report;
    game::RegisterScenes(false);  // the start scene stays the command's own
    auto save = game::DataManager::NewGameSave(game::DataManager::StartGameReq(1), nullptr);
    save->seed = seed;
    game::GameManager::cache = save;
    engine::LogCapture log;
    engine::SceneManager::LoadScene(2);
    int frames = 0;
    const auto entered = [] {
        const game::GameManager* run = game::GameManager::instance();
        return run && run->init.done && run->curX >= 0;
    };
    for (; frames < 600 && !entered(); ++frames) app.Frame();
    for (const engine::LogEntry& e : log.Entries())
        if (e.level == engine::LogLevel::Error) std::fprintf(stderr, "monster-dungeon: %s\n", e.text.c_str());
    const game::GameManager* run = game::GameManager::instance();
    if (!run || !entered()) return report;
    int rooms = 0;
    for (const auto& column : run->cells)
        for (const auto& cell : column) rooms += cell.room ? 1 : 0;
    char text[256];
    std::snprintf(text, sizeof text, "level %d floor %d: %d rooms, %zu floor generators, source (%d, %d), target (%d, %d); set up in %d frames",
                  run->save->curLevel, run->save->curFloor, rooms, run->randoms.size(), run->sourcePoint.x,
                  run->sourcePoint.y, run->targetPoint.x, run->targetPoint.y, frames);
    report.summary = text;
    report.layout = run->LayoutText();
    return report;
}

} // namespace

int RunMainCommand(const Options& options) {
    namespace fs = std::filesystem;
    if (!options.assetsDir.empty()) setenv("GAME_ASSETS", options.assetsDir.c_str(), 1);

    const auto wallStart = std::chrono::steady_clock::now();
    engine::Application app;
    const std::string assets = engine::Application::AssetsRoot();
    if (!fs::is_directory(assets)) {
        std::fprintf(stderr, "monster-dungeon: assets folder not found: %s\n", assets.c_str());
        return 2;
    }
    engine::PersistentData::SetPath(options.dataDir);
    std::string dataFolder;
    try {
        dataFolder = engine::PersistentData::Path();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "monster-dungeon: cannot use the data folder: %s\n", e.what());
        return 2;
    }
    if (options.checkAssets) {
        const game::AssetCheckReport report = game::CheckAssets(assets);
        std::fputs(report.Text().c_str(), report.ok() ? stdout : stderr);
        return report.ok() ? 0 : 1;
    }
    engine::Random::InitState(options.seed);
    const auto setting = game::GameSetting::instance();
    if (!setting) {
        std::fprintf(stderr, "monster-dungeon: the settings could not be loaded (see the log above)\n");
        return 1;
    }

    engine::SceneManager::Register(0, "Open", BuildStartScene);
    engine::SceneManager::LoadScene(0);
    app.Frame();  // the load takes effect at the end of the first frame

    app.RunFor(options.seconds);

    if (!options.picture.empty() &&
        !engine::SaveCameraPicture(engine::Camera::main(), options.picture, 540, 960)) {
        std::fprintf(stderr, "monster-dungeon: could not write the picture %s\n", options.picture.c_str());
        return 1;
    }

    Census census;
    for (engine::Scene* scene : app.LoadedScenes())
        for (engine::GameObject* root : scene->GetRootGameObjects()) Count(root, census);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const StartSceneReport actors = DescribeStartScene();
    const int frames = engine::Time::frameCount();
    const float simulated = engine::Time::unscaledTime();
    const std::string sceneName = app.activeScene()->name();
    const int sceneIndex = app.activeScene()->buildIndex();
    const FloorReport floor = PlayFirstFloor(app, options.seed);

    std::printf("monster-dungeon: seed %d\n", options.seed);
    std::printf("  assets        %s (layers: Wall=%d Help=%d Harm=%d)\n", assets.c_str(),
                engine::LayerMask::NameToLayer("Wall"), engine::LayerMask::NameToLayer("Help"),
                engine::LayerMask::NameToLayer("Harm"));
    std::printf("  data folder   %s\n", dataFolder.c_str());
    std::printf("  settings      %zu species, %zu abilities, %zu skills, %zu levels\n", setting->monsterMap.size(),
                setting->abilityMap.size(), setting->skillMap.size(), setting->levelSetting.levels.size());
    std::printf("  scene         %s (build index %d): %d objects, %d components\n",
                sceneName.c_str(), sceneIndex, census.objects,
                census.components);
    std::printf("  actors        %d in the room: Help %d/%d HP, Harm (%s) %d/%d HP, opposite: %s; fight %s\n",
                actors.actors, actors.helpHP, actors.helpMaxHP, actors.harmType.c_str(), actors.harmHP,
                actors.harmMaxHP, actors.opposite ? "yes" : "no", actors.fight.c_str());
    std::printf("  skills        %d used (the sample explosion), %d applied\n", actors.skillsUsed,
                actors.skillsApplied);
    std::printf("  shots         %d fired, %d hits\n", actors.shots, actors.hits);
    std::printf("  abilities     %d held, player's: %s; %lld triggers fired\n", actors.abilities,
                actors.playerAbilities.empty() ? "none" : actors.playerAbilities.c_str(), actors.triggersFired);
    if (actors.player)
        std::printf("  player        slot %d fighting, %d exchanges, %d HP, %d damage taken, %d coins\n",
                    actors.fighting, actors.exchanges, actors.playerHP, actors.damageTaken, actors.coins);
    std::printf("  floor         %s\n", floor.summary.c_str());
    if (!floor.layout.empty()) {
        std::printf("  layout        U up-stair, D down-stair (source), B boss, M meet, F fight, C challenge,\n"
                    "                G grow, L luck, S shop, K skill, H hidden, P polluted; - and | are doors\n");
        size_t start = 0;
        while (start < floor.layout.size()) {
            const size_t end = floor.layout.find('\n', start);
            std::printf("                %s\n", floor.layout.substr(start, end - start).c_str());
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    std::printf("  simulated     %d frames in %.2f s (%.1f frames a second)\n", frames, simulated,
                simulated > 0 ? frames / simulated : 0.0f);
    if (!options.picture.empty()) std::printf("  picture       %s\n", options.picture.c_str());
    std::printf("  wall clock    %.3f s\n", wall);
    return 0;
}
