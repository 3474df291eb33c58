// Game time over real frames (hit-stop, slow motion and pause composed),
// the explosion, the floor's safe rooms and the reactions to the
// application's pause and the sound option.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include <nlohmann/json.hpp>
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Template.h"
#include "game/dungeon/FightRoom.h"
#include "game/run/AudioManager.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/support/ActorFixture.h"
#include "game/ui/hud/GamePauseUI.h"

namespace game::testing {
namespace {

using Stand = MonsterController::Stand;
constexpr int kSlime = 1;

// Strength turns seconds into a hit strength by dividing by the hard stand-still factor, so the
// tests can ask for a freeze by its length and stay valid when the setting changes.
class RunTimeTest : public FightRoomFixture {
protected:
    // A hit strong enough for a freeze of about this many seconds.
    float Strength(float seconds) const { return seconds / GameSetting::instance()->globalHardStandStillFactor; }
    // The scale the engine applies to game time. It is distinct from camera->timeScale, which the
    // slow-motion test sets directly as its input.
    float Scale() const { return engine::Time::timeScale(); }
};

TEST_F(RunTimeTest, HitStopSlowMotionAndPauseComposed) {
    // What the slow-motion clip does to the camera's scale (its animation is authored).
    const auto slowMotion = [this] { camera->timeScale = 0.5f; };
    // One scenario around a single hit. The steps run in the order of the fields: before, the hit,
    // during, the check of afterFreeze, then, and the check of atEnd.
    struct Case {
        const char* name;
        std::function<void()> before;  // in force when the hit lands
        std::function<void()> during;  // asked while the freeze holds
        float afterFreeze;
        std::function<void()> then;  // asked after the freeze
        float atEnd;
    };
    // The rows differ in what must survive the freeze. Slow motion comes back at 0.5 and a pause
    // stays at 0, whether it began before or during the freeze. A resume asked during the freeze
    // removes the pause but must not cut the freeze short, so that row goes to 1 only afterwards.
    const std::vector<Case> cases = {
        {"a hit-stop alone", [] {}, [] {}, 1.0f, [] {}, 1.0f},
        {"a hit-stop in slow motion", slowMotion, [] {}, 0.5f, [this] { run->ResumeTime(true); }, 1.0f},
        {"a pause started during the freeze stays", [] {}, [this] { run->PauseTime(); }, 0.0f,
         [this] { run->ResumeTime(true); }, 1.0f},
        {"a hit-stop during a pause", [this] { run->PauseTime(); }, [] {}, 0.0f, [this] { run->ResumeTime(); }, 1.0f},
        {"a resume during the freeze waits for its end", [this] { run->PauseTime(); }, [this] { run->ResumeTime(); },
         1.0f, [] {}, 1.0f},
        {"the pause panel during the freeze", [] {}, [] { GamePauseUI::NewInstance()->Show(); }, 0.0f,
         [] { GamePauseUI::instance()->Hide(true); }, 1.0f},
    };
    // The cases share one run and one camera, so each row has to finish at scale 1. A row that
    // left a pause or slow motion behind would spoil the next one.
    for (const Case& c : cases) {
        c.before();
        // This frame lets the starting state take effect before the hit lands.
        app.Frame();
        run->StandStill(Strength(0.2f));
        // Checked before any frame is played: the hit stops time within the StandStill call
        // itself.
        EXPECT_EQ(Scale(), 0.0f) << c.name;
        EXPECT_FALSE(camera->animator->enabled()) << c.name << ": the camera's clips hold still too";
        c.during();
        // The three frames have to fit inside the 0.2 second freeze, and the twelve played later
        // have to carry it past its end. At sixty frames a second, for example, that is 0.05
        // seconds here and 0.25 seconds in total.
        app.RunFrames(3);
        EXPECT_EQ(Scale(), 0.0f) << c.name << ": the freeze holds";
        EXPECT_GT(run->timeStandStill, 0.0f) << c.name;
        // Real time ends it, whatever the game time does.
        app.RunFrames(12);
        EXPECT_EQ(run->timeStandStill, 0.0f) << c.name;
        EXPECT_TRUE(camera->animator->enabled()) << c.name;
        EXPECT_FLOAT_EQ(Scale(), c.afterFreeze) << c.name;
        // The camera's own scale must agree with the engine's, so the freeze leaves no stale value
        // that a later frame could bring back.
        EXPECT_FLOAT_EQ(camera->timeScale, c.afterFreeze) << c.name;
        c.then();
        app.Frame();
        EXPECT_FLOAT_EQ(Scale(), c.atEnd) << c.name;
    }
}

TEST_F(RunTimeTest, AWeakHitNeitherFreezesNorEndsALongerFreeze) {
    const auto setting = GameSetting::instance();
    // Half the minimum lies below the threshold, so the hit is dropped entirely: no timer starts
    // and the scale stays at 1.
    run->StandStill(Strength(setting->minTimeStandStill * 0.5f));
    EXPECT_EQ(run->timeStandStill, 0.0f);
    EXPECT_EQ(Scale(), 1.0f);
    run->StandStill(Strength(0.3f));
    // The timer is read back instead of being assumed to be 0.3, so the next check compares
    // against the value really in force.
    const float freeze = run->timeStandStill;
    run->StandStill(Strength(setting->minTimeStandStill * 0.5f));
    EXPECT_FLOAT_EQ(run->timeStandStill, freeze) << "a weaker hit keeps the longer freeze";
    // Half a second outlasts the 0.3 second freeze, so time must be running again.
    app.RunFor(0.5f);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(RunTimeTest, SlowMotionIsClampedAndResetGoesToTheCamera) {
    // This rig declares the parameters but has one looping state and no transitions. A speed
    // written by the run can therefore be read back, while no clip changes the time scale.
    camera->animator->SetRuntimeAnimatorController(engine::AnimatorController::FromJson(nlohmann::json::parse(R"({
      "parameters": [{"name": "slowdownspeed", "type": "Float"}, {"name": "slowdown", "type": "Trigger"},
                     {"name": "reset", "type": "Trigger"}, {"name": "pause", "type": "Bool"}],
      "clips": [{"name": "idle", "length": 1, "loop": true}],
      "layers": [{"defaultState": "idle", "states": [{"name": "idle", "clip": "idle"}], "transitions": []}]
    })"), "Test/Camera"));
    app.Frame();
    // The speed is held between 0.1 and 5: a request for 0 becomes 0.1, 9 becomes 5, and 0.5
    // passes unchanged.
    const struct {
        float asked, used;
    } cases[] = {{0.0f, 0.1f}, {9.0f, 5.0f}, {0.5f, 0.5f}};
    for (const auto& c : cases) {
        run->SlowDown(c.asked);
        EXPECT_FLOAT_EQ(camera->animator->GetFloat("slowdownspeed"), c.used) << c.asked;
    }
    run->LongTimeSlowDown();
    EXPECT_FLOAT_EQ(camera->animator->GetFloat("slowdownspeed"), 0.5f);
    run->ResetTime();  // nothing in a rig without clips, and nothing breaks
    app.Frame();
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(RunTimeTest, AnExplosionHurtsAndPushesOnlyTheOtherSide) {
    // A hostile's blast among the player's side.
    MonsterController* source = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {0, 0, 0});
    // Side and distance are tested apart. This monster and the friendly one both stand 5 units
    // from the source, inside the radius of 15, and differ only in side. The far one is on the
    // side that gets hurt but stands 60 units away.
    MonsterController* enemy = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {5, 0, 0});
    MonsterController* friendly = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {-5, 0, 0});
    MonsterController* far = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {60, 0, 0});
    Enter();
    app.RunFrames(3);  // the bodies are in the physics world after a step
    // Sums both pools, so damage counts whichever of them absorbs it.
    const auto life = [](const MonsterController* m) { return m->HP + m->SD; };
    const int enemyLife = life(enemy), friendLife = life(friendly), farLife = life(far);
    // The enemy stands on the positive x side of a source at the origin, so a push away from it
    // must raise x.
    const float enemyX = enemy->Monster()->transform()->position().x;
    run->CauseExplosion(source, source->Monster()->transform()->position(), 15.0f, 7, 50.0f);
    EXPECT_LT(life(enemy), enemyLife);
    EXPECT_EQ(life(friendly), friendLife) << "the same side is spared";
    EXPECT_EQ(life(far), farLife) << "outside the circle";
    app.RunFrames(5);
    EXPECT_GT(enemy->Monster()->transform()->position().x, enemyX) << "pushed away from the source";
    int visited = 0;
    // The handler answers true at the first collider, so the count can pass 1 only if the query
    // carries on regardless.
    run->QueryCircle(0, 0, 15.0f, [&](engine::Collider*) { return ++visited == 1; });
    EXPECT_EQ(visited, 1) << "a handler answering true stops the query";
    // A missing handler is accepted, and the call has to return normally.
    run->QueryCircle(0, 0, 15.0f, nullptr);
}

TEST_F(RunTimeTest, SafeRoomsAreTheDiscoveredAndExploredOnes) {
    // Three columns of one cell each, indexed by x and then y. They all point to the fixture's
    // room, so only the flags and the position tell them apart.
    run->cells.assign(3, std::vector<GameManager::RoomCell>(1));
    for (int x = 0; x < 3; ++x) {
        run->cells[static_cast<size_t>(x)][0].x = x;
        run->cells[static_cast<size_t>(x)][0].room = room;
    }
    run->cells[0][0].discover = run->cells[0][0].explored = true;
    run->cells[1][0].discover = run->cells[1][0].explored = true;
    // Discovered but not explored, so this cell must be left out of both results.
    run->cells[2][0].discover = true;
    // The run stands in cell 1, which is itself safe. The default call counts it along with cell
    // 0, giving 2; passing false leaves out the current cell, and only cell 0 remains.
    run->curX = 1;
    EXPECT_EQ(run->GetSafeRooms().size(), 2u);
    const auto others = run->GetSafeRooms(false);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].x, 0);
}

TEST_F(RunTimeTest, TheApplicationsPauseOpensThePanelOnlyInAFightOfANormalRun) {
    GamePauseUI* panel = GamePauseUI::NewInstance();
    auto* player = SpawnAs<PlayerLike>(kSlime, Stand::Help);
    run->player = player;
    struct Case {
        const char* name;
        int32_t mode;
        bool battle;
        bool frozen;
        bool opens;
    };
    const Case cases[] = {
        {"a fight of a normal run", 1, true, false, true},
        {"a tutorial run", 0, true, false, false},
        {"out of battle", 1, false, false, false},
        {"during a pause", 1, true, true, false},
    };
    for (const Case& c : cases) {
        // The panel is shared by all the cases, so a showing left by an earlier one has to be
        // cleared first.
        panel->shown = false;
        run->save->mode = c.mode;
        player->battle = c.battle;
        if (c.frozen) run->PauseTime();
        run->OnApplicationPause(true);
        EXPECT_EQ(panel->shown, c.opens) << c.name;
        run->OnApplicationPause(false);
        // Lifts the pause before the next case, which would otherwise start frozen and keep the
        // panel shut for the wrong reason.
        run->ResumeTime(true);
        app.Frame();
    }
}

TEST_F(RunTimeTest, TheSoundSwitchSilencesAndBringsBackTheLevelsTrack) {
    run->audio = AudioManager::NewInstance();
    // The level decides which track comes back: level 2 must select Scene2 when the sound is
    // switched on again.
    run->save->curLevel = 2;
    run->OnSoundValueChanges(false);
    EXPECT_FLOAT_EQ(run->audio->soundConfig->Attribute(), 0.0f);
    run->OnSoundValueChanges(true);
    EXPECT_FLOAT_EQ(run->audio->soundConfig->Attribute(), 1.0f);
    EXPECT_EQ(run->audio->bmg, AudioManager::BMG::Scene2);
}

} // namespace
} // namespace game::testing
