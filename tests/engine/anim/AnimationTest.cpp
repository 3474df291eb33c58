/*
 * Exercises the Animation component, which plays clips by name and exposes their playback through
 * AnimationState objects. The fixture puts an Animation and a recording component on one object,
 * so the events of a playing clip land in a list of strings that the tests compare. Frames run by
 * the Application move the playhead and fire events, while Play, Sample and Stop are called
 * directly to check what changes without a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

class PageTurner : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    std::vector<std::string> calls;
    void NextPage(int page) { calls.push_back("NextPage " + std::to_string(page)); }
    void PlayDone() { calls.push_back("PlayDone"); }
};
// A handler that takes the event's parameter is registered with ENGINE_ANIMATION_EVENT, one
// without arguments with ENGINE_RECEIVER; the quoted name is what an event's functionName must
// match.
ENGINE_MESSAGES(PageTurner, Component, ENGINE_ANIMATION_EVENT(PageTurner, "NextPage", NextPage),
                ENGINE_RECEIVER(PageTurner, "PlayDone", PlayDone))

// The story: three pages of one second, then done.
std::shared_ptr<AnimationClip> Story() {
    auto clip = AnimationClip::Create("story", 3.0f);
    for (int page = 1; page <= 2; ++page) {
        AnimationEvent e;
        e.functionName = "NextPage";
        e.time = static_cast<float>(page);
        e.intParameter = page;
        clip->AddEvent(e);
    }
    AnimationEvent done;
    done.functionName = "PlayDone";
    done.time = 3.0f;
    clip->AddEvent(done);
    return clip;
}

// The members are initialised in declaration order, so the Application exists before the object
// and the object before its components.
struct AnimationFixture : ::testing::Test {
    Application app;
    GameObject* go = GameObject::Create("Story");
    Animation* animation = go->AddComponent<Animation>();
    PageTurner* pages = go->AddComponent<PageTurner>();
};

} // namespace

TEST_F(AnimationFixture, DefaultClipPlaysAutomaticallyFiresItsEventsAndStopsAtItsEnd) {
    animation->SetClip(Story());
    EXPECT_FALSE(animation->isPlaying()) << "it starts with the component's first frame";
    app.Frame();
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_TRUE(animation->IsPlaying("story"));
    app.RunFor(1.5f);
    EXPECT_EQ(pages->calls, (std::vector<std::string>{"NextPage 1"}));
    // A finger on the story speeds every state up.
    for (AnimationState* s : animation->states()) s->SetSpeed(5.0f);
    // At speed 5 these 0.4 s move the playhead 2 s, from about 1.5 to beyond the end at 3, so page
    // 2 and the closing event both fire in this stretch.
    app.RunFor(0.4f);
    EXPECT_EQ(pages->calls, (std::vector<std::string>{"NextPage 1", "NextPage 2", "PlayDone"}));
    EXPECT_FALSE(animation->isPlaying()) << "a clip played once stops at its end";
    EXPECT_FLOAT_EQ((*animation)["story"]->time(), 0.0f) << "and rewinds";
}

TEST_F(AnimationFixture, PlayByNameStopsTheOthersAndALoopKeepsGoing) {
    auto spin = AnimationClip::Create("spin", 0.5f, true);
    animation->SetPlayAutomatically(false);
    animation->SetClip(Story());
    animation->AddClip(spin, "spin");
    EXPECT_EQ(animation->GetClipCount(), 2);
    EXPECT_TRUE(animation->Play());
    app.Frame();
    EXPECT_TRUE(animation->Play("spin"));
    EXPECT_FALSE(animation->IsPlaying("story"));
    app.RunFor(2.0f);
    AnimationState* s = animation->GetState("spin");
    EXPECT_TRUE(s->enabled());
    // Two seconds of a 0.5 s clip make 4 loops: the normalized time counts whole loops instead of
    // wrapping to 0. One frame is about 0.033 of a loop, which the tolerance covers.
    EXPECT_NEAR(s->normalizedTime(), 4.0f, 0.05f);
    EXPECT_FLOAT_EQ(s->length(), 0.5f);

    LogCapture capture;
    EXPECT_FALSE(animation->Play("fly"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "The animation state fly could not be played"));
}

TEST_F(AnimationFixture, PuttingTheStateAtItsEndAndSamplingShowsTheFinalPose) {
    animation->SetPlayAutomatically(false);
    animation->SetClip(Story());
    AnimationState* s = (*animation)["story"];
    // Play keeps a playhead set beforehand, so Sample takes the pose at 3 s. Stop then rewinds the
    // state's time to 0 but leaves the sampled time as it was.
    s->SetTime(s->length());
    animation->Play();
    animation->Sample();
    animation->Stop();
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FLOAT_EQ(animation->SampledTime("story"), 3.0f);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    app.RunFrames(3);
    EXPECT_TRUE(pages->calls.empty()) << "moving the playhead fires nothing";
}
