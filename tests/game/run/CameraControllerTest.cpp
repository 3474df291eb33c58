// The camera rig over real frames: follow and zoom glides, the view's bounds
// by aspect, the time scale it owns, trauma shakes, the cut-scenes and their
// events, and the fixed-width camera.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/run/Scale2dCamera.h"
#include "game/run/ShakeableTransform.h"
#include "game/settings/GameSetting.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

// The game scene's rig: the controller on the follow point, the shake node
// under it and the main camera under that.
class CameraControllerTest : public testing::ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        // This rig replaces the scene's plain one: one writer of the time scale.
        engine::Destroy(camera->gameObject());
        // The rig takes its aspect ratio when its controller is added, so the resolution has to be
        // fixed before that.
        engine::Screen::SetResolution(1920, 1080);
        engine::GameObject* rigObject = engine::GameObject::Create("Rig");
        // The tests read rig->animator but never assign it, so the controller has to find this
        // Animator itself; it is on the object before the controller arrives.
        rigObject->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(
            engine::Resources::Load<engine::AnimatorController>("Animators/CameraRig"));
        engine::GameObject* shakeNode = engine::GameObject::Create("Shake", rigObject->transform());
        shaker = shakeNode->AddComponent<ShakeableTransform>();
        engine::GameObject* eye = engine::GameObject::Create("Main Camera", shakeNode->transform());
        cam = eye->AddComponent<engine::Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(60.0f);
        // Added after the camera has its size of 60, because the controller takes the size it
        // finds as the base for its zoom.
        rig = rigObject->AddComponent<CameraController>();
        rig->focusTransform = engine::GameObject::Create("Focus", rigObject->transform())->transform();
        rig->focusAndFollowTransform = engine::GameObject::Create("FocusFollow", rigObject->transform())->transform();
        // Both the run and the fixture still refer to the plain camera destroyed above, so both
        // are pointed at the new rig.
        run->camera = rig;
        camera = rig;
        group = engine::GameObject::CreateWith<engine::RectTransform>("Hud")->AddComponent<engine::CanvasGroup>();
        // The cut-scenes hide and restore the interface through this list; the group lets the
        // tests read its alpha and raycast state.
        run->canvases = {group};
        app.Frame();
    }
    // Resolution and time scale belong to the engine and not to the scene, so a narrow screen or a
    // stopped clock would carry over into the next test.
    void TearDown() override {
        engine::Screen::SetResolution(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        engine::Time::SetTimeScale(1.0f);
        ActorFixture::TearDown();
    }
    // Asks the animator's first layer for its current state. A cut-scene requested in this frame
    // shows here only after a frame has run, so tests call Frame() first.
    bool Playing(const char* state) const { return rig->animator->GetCurrentAnimatorStateInfo(0).IsName(state); }

    CameraController* rig = nullptr;
    ShakeableTransform* shaker = nullptr;
    engine::Camera* cam = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(CameraControllerTest, TheRigGlidesTowardItsTargetOrJumpsOntoIt) {
    engine::Transform* target = engine::GameObject::Create("Target")->transform();
    target->SetPosition(engine::Vector3(100, 50, 0));
    rig->SetTarget(target, true);
    EXPECT_FLOAT_EQ(rig->transform()->position().x, 0.0f) << "no jump when animated";
    app.Frame();
    EXPECT_NEAR(rig->transform()->position().x, 10.0f, 1e-3) << "a tenth of the way per frame";
    // The second step covers a tenth of the 90 units left: 10 + 9 = 19. The steps shrink as the
    // rig comes closer, so the later check needs a tolerance.
    app.Frame();
    EXPECT_NEAR(rig->transform()->position().x, 19.0f, 1e-3);
    app.RunFor(3.0f);
    EXPECT_NEAR(rig->transform()->position().x, 100.0f, 0.01f);
    target->SetPosition(engine::Vector3(-40, 0, 0));
    // The target is unchanged, so a shortcut for "same target" would leave the rig behind at x =
    // 100; the call has to move it even so.
    rig->SetTarget(target, false);
    EXPECT_FLOAT_EQ(rig->transform()->position().x, -40.0f) << "the current target again, snapped";
    EXPECT_EQ(rig->targetToFollow.get(), target);
}

TEST_F(CameraControllerTest, TheViewWidensForANarrowScreenAndZoomsBySizeScale) {
    struct Case {
        int width, height;
        float ratio;
    };
    const GameSetting& setting = *GameSetting::instance();
    const float design = static_cast<float>(setting.designWidth) / static_cast<float>(setting.designHeight);
    // The first two screens keep a ratio of 1, so extra width never narrows the view. The third
    // has an aspect of 1080 / 1920 = 0.5625, and its ratio is the design aspect divided by that.
    for (const Case& c : {Case{1920, 1080, 1.0f}, Case{2400, 1080, 1.0f}, Case{1080, 1920, design / (1080.0f / 1920.0f)}}) {
        engine::Screen::SetResolution(c.width, c.height);
        engine::GameObject* eyeObject = engine::GameObject::Create("Eye");
        auto* eye = eyeObject->AddComponent<engine::Camera>();
        eye->SetOrthographic(true);
        eye->SetOrthographicSize(50.0f);
        // The ratio and the scaled size are read without a frame in between, so the controller
        // must work them out as it is added.
        auto* other = eyeObject->AddComponent<CameraController>();
        EXPECT_FLOAT_EQ(other->designAdjustRatio, c.ratio) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(eye->orthographicSize(), 50.0f * c.ratio);
        engine::Destroy(eyeObject);
        app.Frame();
    }
    // The boss zoom: a smaller sizeScale draws the view in, a tenth per frame.
    rig->sizeScale = 0.5f;
    // The screen is still 1080 by 1920 from the last case, yet the rig keeps the ratio of 1 it
    // took in the set-up. Its goal is 60 * 0.5 = 30, and a tenth of the 30 units between gives 57.
    app.Frame();
    EXPECT_NEAR(cam->orthographicSize(), 57.0f, 1e-3);
    app.RunFor(2.0f);
    EXPECT_NEAR(cam->orthographicSize(), 30.0f, 0.01f);
}

TEST_F(CameraControllerTest, TheTimeScaleReachesTheEngineClamped) {
    struct Case {
        float wanted, engine;
    };
    // The accepted range is 0 to 100. The last case leaves the scale at 1, so the pause that
    // follows has a running clock to stop.
    for (const Case& c : {Case{150.0f, 100.0f}, Case{-1.0f, 0.0f}, Case{0.5f, 0.5f}, Case{1.0f, 1.0f}}) {
        rig->timeScale = c.wanted;
        app.Frame();
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.engine) << c.wanted;
    }
    rig->PauseTime();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "in the same frame";
    rig->ResumeTime(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "not instant: the clips decide";
    rig->ResumeTime(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(CameraControllerTest, TraumaShakesByNoiseAndWearsOffInGameTime) {
    // With game time stopped the noise holds still: the same sample at two traumas.
    shaker->maximumTranslationShake = engine::Vector3(4, 4, 4);
    shaker->traumaExponent = 1.0f;
    shaker->trauma = 1.0f;
    rig->PauseTime();
    app.Frame();
    const engine::Vector3 full = shaker->transform()->localPosition();
    const float t = engine::Time::time() * shaker->frequency;
    // Noise between 0 and 1 is stretched to -1 to 1 and multiplied by the reach of 4. The y axis
    // samples one seed further on, so the two axes do not move in step.
    EXPECT_NEAR(full.x, 4.0f * (2.0f * engine::Mathf::PerlinNoise(shaker->seed, t) - 1.0f), 1e-4);
    EXPECT_NEAR(full.y, 4.0f * (2.0f * engine::Mathf::PerlinNoise(shaker->seed + 1.0f, t) - 1.0f), 1e-4);
    shaker->traumaExponent = 0.5f;
    // The reach is the trauma raised to the exponent: 0.25 to the power 0.5 is 0.5, half of the
    // full pose at the same noise sample.
    shaker->trauma = 0.25f;
    app.Frame();
    EXPECT_NEAR(shaker->transform()->localPosition().x, 0.5f * full.x, 1e-4) << "half the reach at 0.25";
    EXPECT_FLOAT_EQ(shaker->trauma, 0.25f) << "no game time, no recovery";
    rig->ResumeTime(true);

    shaker->trauma = 0.3f;
    shaker->ShakeBossDead();
    EXPECT_FLOAT_EQ(shaker->trauma, 1.0f) << "capped at one";
    EXPECT_FLOAT_EQ(shaker->maximumTranslationShake.x, 10.0f);
    // A quarter of a second at two per second takes 0.5 off the full trauma of 1.
    app.RunFor(0.25f);
    EXPECT_NEAR(shaker->trauma, 0.5f, 0.05f) << "two per second";
    rig->PauseTime();
    app.Frame();  // the pose of the trauma left
    const float held = shaker->trauma;
    const engine::Vector3 pose = shaker->transform()->localPosition();
    app.RunFrames(5);
    EXPECT_FLOAT_EQ(shaker->trauma, held) << "a stopped game holds the shake";
    EXPECT_FLOAT_EQ(shaker->transform()->localPosition().x, pose.x);
    rig->ResumeTime(true);
    // The remaining 0.5 needs only 0.25 s to wear off, so the shake is over well within this time.
    app.RunFor(0.5f);
    EXPECT_FLOAT_EQ(shaker->trauma, 0.0f);
    EXPECT_FLOAT_EQ(shaker->transform()->localPosition().magnitude(), 0.0f) << "at rest on its origin";

    // A shake source adds the skill preset when it shows.
    engine::GameObject* rock = engine::GameObject::Create("Rock");
    // The object is inactive while the component is added and its strength set; otherwise the
    // source could fire before it has its 0.4.
    rock->SetActive(false);
    rock->AddComponent<ShakeSource>()->shake = 0.4f;
    rock->SetActive(true);
    EXPECT_FLOAT_EQ(shaker->trauma, 0.4f);
    // The reach is now 5 where the boss death had set 10, so each preset replaces the reach left
    // by the one before.
    EXPECT_FLOAT_EQ(shaker->maximumTranslationShake.x, 5.0f);
}

TEST_F(CameraControllerTest, TheBossEntryHoldsThePlayerAndHandsItsEventsBack) {
    MonsterController* boss = Spawn(2, MonsterController::Stand::Harm, MonsterController::Type::Boss,
                                    engine::Vector3(30, 20, 0));
    MonsterController* hero = Spawn(1, MonsterController::Stand::Help);
    run->player = hero;
    int roars = 0, dones = 0;
    rig->PlayBossEnterAnimation("200001", boss->transform(), [&] { ++roars; }, [&] { ++dones; });
    // Control, interface and focus are checked before a frame runs, so the call itself must set
    // them and not leave them to the clip.
    EXPECT_FALSE(hero->enabled());
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FLOAT_EQ(rig->focusTransform->position().x, 30.0f) << "the focus on the boss";
    app.Frame();
    EXPECT_TRUE(Playing("boss.enter"));
    // The two callbacks come from different moments of the entry: the first within one second, the
    // second only in the next, and control returns along with the second.
    app.RunFor(1.0f);
    EXPECT_EQ(roars, 1);
    EXPECT_EQ(dones, 0);
    app.RunFor(1.0f);
    EXPECT_EQ(dones, 1);
    EXPECT_TRUE(hero->enabled());
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    app.RunFor(0.3f);
    EXPECT_TRUE(Playing("idle"));
    // Calling the handler by hand runs the stored callback once more. A handler reached twice
    // would thus report twice.
    rig->OnBossEnterDone();
    EXPECT_EQ(dones, 2) << "the entry's callbacks stay stored";
}

TEST_F(CameraControllerTest, ABossDeathSceneRequestedOutsideIdleStillEnds) {
    MonsterController* hero = Spawn(1, MonsterController::Stand::Help);
    run->player = hero;
    rig->PlayPlayerDeadAnimation(hero->transform(), nullptr);
    app.Frame();
    ASSERT_TRUE(Playing("player.dead"));
    int removed = 0, done = 0;
    // The player's death clip is still playing, so the boss scene cannot start from idle. Both
    // callbacks have to run inside this call, or whoever waits for them would wait forever. The
    // hero also plays the boss here, since only the flow matters.
    rig->PlayBossDeadAnimation(hero, [&] { ++removed; }, [&] { ++done; });
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(hero->enabled()) << "the control comes back";
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "and the interface";
    // Unlike the boss entry, this callback is dropped after its run, so a late event from a clip
    // cannot report the death twice.
    rig->OnBossDeadDone();
    EXPECT_EQ(done, 1) << "forgotten once run";
    // A power-up during another clip does nothing at all.
    rig->focusAndFollowTransform->SetPosition(engine::Vector3(1, 2, 3));
    rig->PlayPowerUpAnimation(hero->transform());
    app.Frame();
    EXPECT_FALSE(Playing("powerup"));
    EXPECT_FLOAT_EQ(rig->focusAndFollowTransform->position().x, 1.0f);
}

TEST_F(CameraControllerTest, AFixedWidthCameraSizesByTheScreen) {
    engine::Screen::SetResolution(1080, 2160);
    engine::GameObject* object = engine::GameObject::Create("Flat");
    auto* flat = object->AddComponent<engine::Camera>();
    flat->SetOrthographic(true);
    object->AddComponent<Scale2dCamera>();
    app.Frame();
    // The orthographic size is half the view's height. At 6.4 the view is 12.8 high, and with an
    // aspect of 1080 / 2160 = 0.5 it is 6.4 wide.
    EXPECT_FLOAT_EQ(flat->orthographicSize(), 6.4f);
}

} // namespace
} // namespace game
