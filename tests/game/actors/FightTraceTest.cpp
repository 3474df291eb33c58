// A seeded fight scene played for 600 frames and written down: the actors'
// positions and health every 20 frames and every damage, death, shot and
// wall touch as it happens. The kept trace (FightTrace.txt beside this file)
// was written before the frame's costs were cut; the frame must still play
// the same fight. Set FIGHT_TRACE_WRITE=1 to write the trace anew.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/bt/BehaviorTree.h"
#include "engine/bt/BehaviorTreeAsset.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/Buff.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/FightRoom.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/run/Scenes.h"
#include "game/settings/GameSetting.h"

#ifndef FIGHT_TRACE_FILE
#error "FIGHT_TRACE_FILE names the kept trace"
#endif

namespace game {
namespace {

using BuffType = MonsterController::BuffType;

// Even numbers are helpers and odd ones are hostile, which gives four on each side. Names in the
// trace follow the same numbers, A0 to A7.
constexpr int kActors = 8;
constexpr int kFrames = 600;
// Over 600 frames this makes 30 samples, the first at frame 20 and the last at frame 600.
constexpr int kSampleEvery = 20;

// Three decimals keep the trace readable, and a negative value that rounds to zero loses its sign:
// -0.0004 prints as -0.000 and is returned as 0.000, while -0.0006 stays -0.001. Without this a
// tiny change of sign around zero would count as a different fight.
std::string Fixed(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
    return text[0] == '-' && std::string(text) == "-0.000" ? "0.000" : text;
}

// The fight as the run stands it: the run's rig, two sides of four facing
// each other on the first sample species, each on its rank tree aimed at an
// actor of the other side, with its head bar; two of each side burn, the
// first of each side fires one homing shot of ten particles.
class FightTrace : public ::testing::Test {
protected:
    // The resource root and the random state belong to the whole process, so both are saved before
    // they are replaced. The fixed seed makes the draws start from the same state in each run,
    // without which no trace could be compared.
    void SetUp() override {
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        GameSetting::ResetInstance();
        previousRandom_ = engine::Random::state();
        engine::Random::InitState(20240601);
    }
    void TearDown() override {
        engine::Random::SetState(previousRandom_);  // the tests after this one draw as before
        GameSetting::ResetInstance();
        engine::Resources::SetRoot(previousRoot_);
    }

    // The order of these steps is part of the trace, since creating actors and starting trees may
    // draw random numbers. Assertions here return only from this method, so the test asks
    // HasFailure after playing.
    void Stand() {
        GameManager* run = BuildRunRig();
        run->setUpOnFirstFrame = false;  // the room is stood by hand
        room = engine::GameObject::Create("Room")->AddComponent<FightRoom>();
        room->effect = engine::GameObject::Create("Effect", room->transform())->transform();
        room->ready = true;
        // A grid of a single cell that holds this room, with the current position on it, so code
        // that looks up the current room finds it.
        run->cells.assign(1, std::vector<GameManager::RoomCell>(1));
        run->cells[0][0].room = room;
        run->curX = run->curY = 0;
        const auto setting = GameSetting::instance();
        for (int i = 0; i < kActors; ++i) {
            const bool help = i % 2 == 0;
            engine::GameObject* body = engine::Instantiate(*setting->GetMonsterTemplate(1), room->transform(), false);
            auto* model = body->GetComponent<Monster>();
            if (!model) model = body->AddComponent<Monster>();
            auto* actor = body->AddComponent<MonsterController>();
            body->name = "A" + std::to_string(i);
            // Integer division pairs the actors in rows: i / 2 gives 0 to 3 and y becomes -4.5,
            // -1.5, 1.5 and 4.5. A0 stands at (-6, -4.5) and faces A1 at (6, -4.5).
            body->transform()->SetPosition(
                engine::Vector3(help ? -6.0f : 6.0f, static_cast<float>(i / 2) * 3.0f - 4.5f, 0.0f));
            actor->Monster(model);
            actor->SetType(MonsterController::Type::Wild, true);
            actor->SetStand(help ? MonsterController::Stand::Help : MonsterController::Stand::Harm, true);
            actor->OnReady();
            room->AddMonster(model);
            model->CreateHeadBar(true);
            // True for rows 1 and 3, which are actors 2, 3, 6 and 7, two of each side.
            if (i / 2 % 2 == 1)
                actor->InsertBuff(BuffType::Burn, Buff::RemoveType::Duration, Buff::StackType::Auto, 4.0f, 0, 1);
            actors.push_back(actor);
        }
        const auto tree = engine::bt::BehaviorTreeAsset::Load("Behaviors/Rank1");
        ASSERT_TRUE(tree);
        // A second loop, because each actor aims at the next one and all of them have to exist
        // first. The next number always has the other parity and so the other side; the last wraps
        // round, (7 + 1) % 8 = 0.
        for (int i = 0; i < kActors; ++i) {
            engine::bt::BehaviorTree* runner = actors[i]->SetBehavior(tree);
            ASSERT_TRUE(runner);
            runner->SetVariableValue("TargetMonster", engine::bt::BoxedValue(static_cast<engine::Object*>(
                                                          actors[(i + 1) % kActors].get())));
            // Enabled only after the target is set, so that the tree finds it on its first step.
            runner->EnableBehavior();
        }
        // Listeners go on before the opening shots, so nothing that happens while those are fired
        // is missed. The frame number is still 0 then, and such lines begin with f0.
        for (int i = 0; i < kActors; ++i) Listen(i);
        for (int i = 0; i < 2; ++i) Fan(actors[i].get());
        room->active = true;
    }

    void Listen(int i) {
        MonsterController* a = actors[i].get();
        const std::string who = "A" + std::to_string(i);
        // The name is captured by value, as the listener is called long after this method has
        // returned. Damage may come without a source, which is written as none.
        a->onDamaged.Add([this, who](Monster* source, Monster*, const MonsterController::DamageResult& r) {
            Note(who + " damaged by " + (source ? source->gameObject()->name : std::string("none")) + " " +
                 std::to_string(r.origin) + "/" + std::to_string(r.actual));
        });
        a->onDead.Add([this, who](Monster*) { Note(who + " dead"); });
        a->onShotBullet.Add([this, who](const MonsterController::BulletEffects*) { Note(who + " shot"); });
        a->onTouchWall.Add([this, who](Monster*) { Note(who + " touched a wall"); });
    }

    // Gives up quietly when the actor has no main bullet or the bullet has no particle system. The
    // trace would then lack the shot and differ from the kept one.
    static void Fan(MonsterController* actor) {
        MainBullet* main = actor->Monster()->mainBullet();
        if (!main) return;
        main->follow = 90.0f;
        engine::ParticleSystem* ps = main->TryGetParticle();
        if (!ps) return;
        ps->main.startSpeed = 8.0f;
        // One burst of ten at time 0, so the shot's particles come together and not spread over
        // frames.
        ps->emission.SetBursts({engine::ParticleSystem::Burst(0.0f, 10)});
        auto info = actor->GetShotInfo();
        info->angle = 0.0f;
        // Loaded first, so that the shot does not depend on how much ammunition the actor was
        // created with.
        actor->LoadAllBullet();
        actor->ShotBullet(info);
    }

    void Note(const std::string& line) { trace_ << "f" << frame_ << " " << line << "\n"; }

    void Sample() {
        for (size_t i = 0; i < actors.size(); ++i) {
            const engine::Ref<MonsterController>& a = actors[i];
            // An actor whose body was destroyed reads as null and is written as gone. One that
            // still exists but is inactive keeps its figures and gets the suffix out, so the trace
            // tells the two apart.
            if (!a) {
                Note("A" + std::to_string(i) + " gone");
                continue;
            }
            const engine::Vector3 p = a->transform()->position();
            Note("A" + std::to_string(i) + " at " + Fixed(p.x) + " " + Fixed(p.y) + " " + Fixed(p.z) + " hp " +
                 std::to_string(a->HP) + " shield " + std::to_string(a->SD) +
                 (a->gameObject()->activeInHierarchy() ? "" : " out"));
        }
    }

    std::string Play() {
        Stand();
        // The member itself is the loop counter, so events raised inside app.Frame are written
        // with the number of the frame that raised them. Samples come after the frame and show its
        // result.
        for (frame_ = 1; frame_ <= kFrames; ++frame_) {
            app.Frame();
            if (frame_ % kSampleEvery == 0) Sample();
        }
        return trace_.str();
    }

    // Declared before the application, so it is built first and destroyed last and spans the
    // application's whole life.
    engine::LogCapture quiet;
    engine::Application app;
    FightRoom* room = nullptr;
    // Refs, because actors may die and be destroyed during the fight while their numbers go on
    // being sampled.
    std::vector<engine::Ref<MonsterController>> actors;

private:
    std::ostringstream trace_;
    int frame_ = 0;
    std::string previousRoot_;
    engine::RandomSource::State previousRandom_{};
};

TEST_F(FightTrace, TheSeededFightPlaysAsWrittenDown) {
    const std::string played = Play();
    ASSERT_FALSE(HasFailure());
    // Only the exact value 1 writes. The test is then skipped and not passed, since nothing was
    // compared.
    if (const char* write = std::getenv("FIGHT_TRACE_WRITE"); write && std::string(write) == "1") {
        // Opened in binary, as is the read below, so line ends are neither changed on writing nor
        // on reading. The temporary stream closes at the end of this statement.
        std::ofstream(FIGHT_TRACE_FILE, std::ios::binary) << played;
        GTEST_SKIP() << "trace written";
    }
    std::ifstream kept(FIGHT_TRACE_FILE, std::ios::binary);
    ASSERT_TRUE(kept) << "no kept trace";
    std::stringstream want;
    want << kept.rdbuf();
    // Line by line, so a difference names its frame.
    std::istringstream a(played), b(want.str());
    std::string got, expected;
    int line = 0;
    while (true) {
        // Both sides are read in each round, and the loop ends only when both have run out. If the
        // played trace has 10 lines and the kept one 11, round 11 compares <end> with the extra
        // line and fails, so a fight cut short does not pass.
        const bool more = static_cast<bool>(std::getline(a, got));
        const bool wanted = static_cast<bool>(std::getline(b, expected));
        ++line;
        if (!more && !wanted) break;
        ASSERT_EQ(more ? got : "<end>", wanted ? expected : "<end>") << "trace line " << line;
    }
}

} // namespace
} // namespace game
