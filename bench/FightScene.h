#pragma once
// The busy fight the frame benchmarks play and draw.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Resources.h"
#include "game/actors/Buff.h"
#include "game/dungeon/FightRoom.h"
#include "game/run/GameManager.h"
#include "game/run/Scenes.h"
#include "game/settings/GameSetting.h"
#include "game/ui/hud/FollowedHeadBar.h"

#include "FightActors.h"

namespace bench_fight {

using game::MonsterController;
using BuffType = MonsterController::BuffType;

// The fanned shots: twenty, whatever the crowd, so the particles stay 500
// (twenty a square when spread).
constexpr int kShooters = kActors / 2;
// Far enough apart that no actor, shot or homing particle of one square
// meets another square's.
constexpr float kSquarePitch = 200.0f;

// How a crowd larger than 40 stands: Packed keeps adding ranks behind the
// first (contacts per actor grow with the crowd); Spread repeats the whole
// 40-actor fight, shots included, in squares of its own 200 units apart, so
// each actor has as many touching neighbours and homing particles about it
// at any count (the room grows with its actors).
enum class Layout { Packed, Spread };

// A fight room as the run stands it: the run's rig (camera, interface top
// layer for the head bars), two equal sides facing each other in ranks of
// 20, every actor on its rank tree with five lasting buffs and showing its
// head bar, twenty Help actors with one shot out of 25 homing particles
// that collide with the other side (twenty per square when spread).
class FightScene {
public:
    explicit FightScene(int count = kActors, Layout layout = Layout::Packed) {
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        game::GameSetting::ResetInstance();
        // Every call plays the same fight, so repeated runs compare like with like.
        engine::Random::InitState(1);
        game::GameManager* run = game::BuildRunRig();
        run->setUpOnFirstFrame = false;  // the room is stood by hand
        room = engine::GameObject::Create("Room")->AddComponent<game::FightRoom>();
        run->cells.assign(1, std::vector<game::GameManager::RoomCell>(1));
        run->cells[0][0].room = room;
        run->curX = run->curY = 0;
        const auto tree = engine::bt::BehaviorTreeAsset::Load("Behaviors/Rank1");
        std::vector<MonsterController*> actors;
        // A square's actors are the packed fight's first 40; squares fill a
        // grid row by row.
        const int square = layout == Layout::Spread ? kActors : count;
        const int across = static_cast<int>(std::ceil(std::sqrt(static_cast<double>((count + square - 1) / square))));
        for (int i = 0; i < count; ++i) {
            const int at = i / square, j = i % square;
            const engine::Vector3 origin(static_cast<float>(at % across) * kSquarePitch,
                                         static_cast<float>(at / across) * kSquarePitch, 0.0f);
            const bool help = j % 2 == 0;
            const int rank = j / 2 / 20, file = j / 2 % 20;
            const float x = 20.0f + static_cast<float>(rank) * 3.0f;
            MonsterController* actor = StandActor(
                room, help,
                origin + engine::Vector3(help ? -x : x, static_cast<float>(file) * 4.0f - 40.0f, 0.0f));
            // Five kinds that can be held together (Rage refuses the control kinds).
            for (const BuffType kind : {BuffType::Burn, BuffType::Harden, BuffType::Inspired, BuffType::Rage,
                                        BuffType::FastMove})
                actor->InsertBuff(kind, game::Buff::RemoveType::Duration, game::Buff::StackType::Auto, 1.0e6f, 0, 1);
            actor->Monster()->CreateHeadBar(true);
            actors.push_back(actor);
        }
        // Each actor aims at the next of its square (of the crowd when packed).
        for (size_t i = 0; i < actors.size(); ++i) {
            engine::bt::BehaviorTree* runner = actors[i]->SetBehavior(tree);
            if (!runner) continue;
            const size_t first = i / square * square, size = std::min<size_t>(square, actors.size() - first);
            runner->SetVariableValue("TargetMonster", engine::bt::BoxedValue(static_cast<engine::Object*>(
                                                          actors[first + (i - first + 1) % size])));
            runner->EnableBehavior();
            ++trees;
        }
        for (size_t i = 0; i < actors.size(); i += 2)
            if (static_cast<int>(i) % square < 2 * kShooters) FanShot(actors[i], kPerShot, shots);
        for (MonsterController* a : actors)
            if (a->Monster()->headBar && a->Monster()->headBar->ui) ++headBars;
        room->active = true;
        app.RunFrames(2);
    }

    int Refill() { return bench_fight::Refill(shots, kPerShot); }

    engine::LogCapture quiet;
    engine::Application app;
    game::FightRoom* room = nullptr;
    std::vector<game::MainBullet*> shots;
    int trees = 0;
    int headBars = 0;
};

} // namespace bench_fight
