// The player's frame (input, movement, the command queue with the shot gate
// and the team's exchange) with 40 hostile actors in the room; the target
// is at most 20 us a frame on one core.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/player/GameInput.h"
#include "game/player/MonsterSlot.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerPowerUp.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

#include "BenchRun.h"

namespace {

using game::MonsterController;

// The scene is put together by hand: a player with two monster slots, a monster in each, and 40
// Harm actors in the bench's room. Only raw pointers to these objects are kept, and the class
// deletes none of them.
class PlayerScene {
public:
    PlayerScene() {
        const BenchRun bench = MakeBenchRun();
        run = bench.run;
        room = bench.room;
        engine::GameObject* hud = engine::GameObject::Create("HUD");
        input = hud->AddComponent<game::GameInput>();
        input->joystick = hud->AddComponent<game::MyJoystick>();
        engine::GameObject* object = engine::GameObject::Create("Player");
        object->AddComponent<game::PlayerPowerUp>();
        player = object->AddComponent<game::PlayerController>();
        player->gameInput = input;
        // Both slots must exist before the loop below, which inserts monsters at index 0 and 1.
        for (int i = 0; i < 2; ++i)
            player->monsters.emplace_back(
                engine::GameObject::Create("Slot", hud->transform())->AddComponent<game::MonsterSlot>());
        run->player = player;
        player->SetStand(MonsterController::Stand::Help, true);
        // The first two actors, species 1 and 2, go to the player's slots; the other 40 are
        // species 1 and turn Harm. They stand in rows of eight, 4 units apart: i = 9 lands at x 4,
        // y 10, and the last, i = 41, at x 4, y 26.
        for (int i = 0; i < 42; ++i) {
            MonsterController* actor = Stand(i < 2 ? i + 1 : 1, static_cast<float>(i % 8) * 4.0f,
                                             static_cast<float>(i / 8) * 4.0f + 6.0f);
            if (i < 2) player->InsertMonsterTo(i, actor->Monster(), false, false, false);
            else actor->SetStand(MonsterController::Stand::Harm, true);
        }
        player->SwitchFightingMonster(0, false);
        player->SetType(MonsterController::Type::Default, true);
        player->HealthFull(false, false);
        // Two whole frames run here, so that first-frame work is done before the timing starts.
        app.RunFrames(2);
    }

    // Makes one actor from the species' template under the room, using the template's own Monster
    // or adding one if it has none. The model is handed to the controller before type and stand
    // are set, and the constructor reads it back through Monster() to fill a slot. The actor is
    // left Neutral; the caller picks its side.
    MonsterController* Stand(int species, float x, float y) {
        const auto setting = game::GameSetting::instance();
        engine::GameObject* body = engine::Instantiate(*setting->GetMonsterTemplate(species), room->transform(), false);
        auto* model = body->GetComponent<game::Monster>();
        if (!model) model = body->AddComponent<game::Monster>();
        auto* actor = body->AddComponent<MonsterController>();
        body->transform()->SetPosition(engine::Vector3(x, y, 0.0f));
        actor->Monster(model);
        actor->SetType(MonsterController::Type::Default, true);
        actor->SetStand(MonsterController::Stand::Neutral, true);
        room->AddMonster(model);
        return actor;
    }

    // As a member it exists before the constructor body runs, which creates game objects from its
    // first lines on.
    engine::Application app;
    game::GameManager* run = nullptr;
    game::Room* room = nullptr;
    game::GameInput* input = nullptr;
    game::PlayerController* player = nullptr;
};

void BM_PlayerFrame40Hostiles(benchmark::State& state) {
    PlayerScene scene;
    using Command = game::GameInput::InputCommand;
    int64_t frame = 0;
    int64_t exchanges = 0;
    for (auto _ : state) {
        // A shot with the other monster's button every 30 frames, its release 15 later.
        if (frame % 30 == 0) scene.input->AddInputCommand(frame % 60 == 0 ? Command::ShootSec : Command::Shoot);
        // The cycle is 60 frames long: ShootSec at 0, StopShootSec at 15, Shoot at 30, StopShoot
        // at 45. Both lines must split by the same 60, so that each release matches the button
        // pressed 15 frames before.
        if (frame % 30 == 15) scene.input->AddInputCommand(frame % 60 == 15 ? Command::StopShootSec : Command::StopShoot);
        // Update is called directly instead of through a frame of the application, so the hostile
        // actors' own updates are not part of the figure.
        scene.player->Update();
        ++frame;
    }
    // A total kept by the player, not a rate per frame; near zero would mean that the timed frames
    // hardly covered the exchange.
    exchanges = scene.player->exchanges;
    state.counters["exchanges"] = static_cast<double>(exchanges);
    // Written by hand as 42 actors less the two in the slots; it must follow the constructor's
    // loop if that changes.
    state.counters["hostiles"] = 40;
}
// The fixed count makes the exchange totals of two runs comparable: 20,000 frames always queue 667
// shots and 667 releases.
BENCHMARK(BM_PlayerFrame40Hostiles)->Iterations(20000)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
