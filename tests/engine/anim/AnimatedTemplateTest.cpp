/*
 * Checks that components described in a JSON template arrive on the instantiated object with their
 * settings and resources in place. The test writes clip, controller, sound and template files,
 * loads the template by path, instantiates it and drives frames through the Application to see the
 * components act on what the files say. A second Instantiate then copies the live object instead
 * of the template. The assets are written before the load because the template and the controller
 * refer to them by path.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/io/Instantiate.h"
#include "engine/io/IoFixture.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"

using namespace engine;

// A species template carries its animator, sound and shot animation by
// resource path; instances (and copies of live objects) play them.
using AnimatedTemplate = AssetsDir;

TEST_F(AnimatedTemplate, ComponentsComeFromTheTemplateReadyToPlay) {
    Application app;
    Write("Anim/idle.json", R"({"$type": "AnimationClip", "length": 1, "loop": true})");
    Write("Anim/Slime.json", R"({"$type": "AnimatorController",
        "parameters": [{"name": "attack", "type": "Trigger"}],
        "clips": ["Anim/idle", {"name": "attack", "length": 0.5}],
        "layers": [{"states": [{"name": "idle", "clip": "idle"}, {"name": "Attack", "clip": "attack",
                                "transitions": [{"to": "idle", "hasExitTime": true, "exitTime": 1}]}],
                    "anyStateTransitions": [{"to": "Attack", "conditions": [{"parameter": "attack"}]}]}]})");
    Write("Audio/roar.json", R"({"$type": "AudioClip", "length": 0.8})");
    Write("Prefabs/Slime.json", R"({"$type": "Template", "name": "Slime",
        "components": [
          {"$type": "Animator", "runtimeAnimatorController": "Anim/Slime", "speed": 2},
          {"$type": "AudioSource", "clip": "Audio/roar", "volume": 0.4, "playOnAwake": false},
          {"$type": "Animation", "clip": "Anim/idle", "playAutomatically": true}]})");
    auto slime = Resources::Load<Template>("Prefabs/Slime");
    ASSERT_TRUE(slime);

    GameObject* a = Instantiate(*slime);
    auto* animator = a->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->runtimeAnimatorController(), Resources::Load<AnimatorController>("Anim/Slime"));
    EXPECT_FLOAT_EQ(animator->speed(), 2.0f);
    animator->SetTrigger("attack");
    app.Frame();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
    // At speed 2 the 0.5 s clip lasts 0.25 s, so 0.3 s more carries it past exit time 1 and back
    // to idle.
    app.RunFor(0.3f);  // 0.5 s of attack at speed 2
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));

    auto* source = a->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
    EXPECT_FALSE(source->isPlaying());
    // The sound's JSON gives no name, so the clip is named after the last part of its path.
    EXPECT_EQ(source->clip()->name, "roar");
    EXPECT_TRUE(a->GetComponent<Animation>()->IsPlaying("idle"));

    // A copy of the live object plays the same controller, from its default state.
    GameObject* b = Instantiate(a);
    auto* copy = b->GetComponent<Animator>();
    EXPECT_EQ(copy->runtimeAnimatorController(), animator->runtimeAnimatorController());
    EXPECT_TRUE(copy->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    // The clip set as the component's default counts as one of its clips, in the copy too.
    EXPECT_EQ(b->GetComponent<Animation>()->GetClipCount(), 1);
}
