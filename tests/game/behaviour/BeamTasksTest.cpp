/*
 * Runs the aiming and beam attack tasks inside a ticking behaviour tree and checks their line,
 * their end status and their warning sound. Each test builds its tree as JSON, attaches it with
 * Run to the acting slime of the pair that SetUp places 30 units apart, and moves game time on
 * with Frame or Play. A root still at work is read through executionStatus, a finished one through
 * lastResult.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioLog.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "game/actors/MonsterController.h"
#include "game/behaviour/BeamTasks.h"
#include "game/behaviour/BehaviourFixture.h"
#include "game/projectiles/RayBullet.h"
#include "game/run/AudioManager.h"

namespace game {
namespace {

using engine::bt::TaskStatus;
using Stand = MonsterController::Stand;
constexpr int kSlime = 1;

// A width that grows from 0 to 2 over the warning.
const nlohmann::json kGrow = {{"keys", {{{"time", 0.0f}, {"value", 0.0f}, {"inTangent", 2.0f}, {"outTangent", 2.0f}},
                                        {{"time", 1.0f}, {"value", 2.0f}, {"inTangent", 2.0f}, {"outTangent", 2.0f}}}}};

class BeamTasksTest : public testing::BehaviourFixture {
protected:
    void SetUp() override {
        BehaviourFixture::SetUp();
        engine::GameObject::Create("Audio")->AddComponent<AudioManager>();
        SpawnPair({30, 0, 0});
        app.Frame();
    }
};

TEST_F(BeamTasksTest, RayAimFollowsTheTargetWideningThenRemovesItsLine) {
    auto* runner = Run(actor,
                       Tree({{"class", "RayAim"}, {"source", Bound("SourceMonster")}, {"target", Bound("TargetMonster")},
                             {"duration", 1.0f}, {"rayWidthCurve", kGrow}, {"rayTemplate", "Templates/Effects/AimLine"}}),
                       other);
    // The task has to tick once before its beam can be looked at.
    app.Frame();
    auto* aim = runner->FindTask<tasks::RayAim>();
    ASSERT_TRUE(aim->beam);
    EXPECT_EQ(aim->beam->target.get(), other->monster.get());
    Play(0.5f);
    // Halfway through the warning the straight curve of slope 2 gives 0.5 * 2 = 1. The tolerance
    // of 0.1 stands for 0.05 s, since time moves in whole frames.
    EXPECT_NEAR(aim->beam->width, 1.0f, 0.1f);
    EXPECT_EQ(runner->executionStatus(), TaskStatus::Running);
    // 0.5 + 0.6 = 1.1 s, just past the duration of 1 s.
    Play(0.6f);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Success);
    EXPECT_FALSE(aim->beam) << "the warning goes with the task";
}

TEST_F(BeamTasksTest, RayAimFailsWhenItsLineVanishesAndBeamAttackFiresAnyway) {
    auto* runner = Run(actor,
                       Tree({{"class", "RayAim"}, {"source", Bound("SourceMonster")}, {"target", Bound("TargetMonster")},
                             {"duration", 1.0f}, {"rayTemplate", "Templates/Effects/AimLine"}}),
                       other);
    app.Frame();
    engine::Destroy(runner->FindTask<tasks::RayAim>()->beam->gameObject());
    // Far less than the duration of 1 s, so the end can only come from the lost line.
    Play(0.1f);
    EXPECT_EQ(runner->lastResult(), TaskStatus::Failure);

    // Without a target the attack shows no aim but still ends in its shot.
    auto* attack = Run(actor, Tree({{"class", "BeamAttack"}, {"source", Bound("SourceMonster")}, {"waitTime", 1.0f},
                                    {"beamTemplate", "Templates/Effects/AimLine"}}));
    Play(0.5f);
    EXPECT_EQ(attack->executionStatus(), TaskStatus::Running);
    Play(0.6f);
    EXPECT_EQ(attack->lastResult(), TaskStatus::Success);
}

TEST_F(BeamTasksTest, TheWarningSoundLastsTheWarning) {
    // Counted first, so that earlier entries in the log do not matter.
    const int before = engine::AudioLog::Current().CountPlayed("Guide");
    Run(actor,
        Tree({{"class", "BeamAttack"}, {"source", Bound("SourceMonster")}, {"target", Bound("TargetMonster")},
              {"waitTime", 1.0f}, {"clip", "Audio/UI/Guide"}, {"beamTemplate", "Templates/Effects/AimLine"}}),
        other);
    app.Frame();
    const auto played = engine::AudioLog::Current().Played("Guide");
    // Stops the test here if nothing was added, because back() below needs an entry.
    ASSERT_EQ(static_cast<int>(played.size()), before + 1);
    EXPECT_FLOAT_EQ(played.back()->pitch, 0.5f) << "a 0.5 s clip stretched over 1 s";
}

} // namespace
} // namespace game
