/*
 * Drives an AudioSource through simulated frames and checks playback by reading the AudioLog, so
 * no sound has to be heard. A test sets up the source, plays, pauses or stops it, lets the
 * Application run for some frames or seconds, and then compares the logged entries and the
 * playhead with the expected ones. The fixture supplies a fresh application, a source on an object
 * and two short clips. Clip lengths and run times are chosen together, so changing one usually
 * means working out the other again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLog.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {
// Members are built in declaration order and destroyed in reverse, so app exists before the
// object, source and clips are made and outlives the clip handles.
struct AudioFixture : ::testing::Test {
    Application app;
    GameObject* go = GameObject::Create("Slime");
    AudioSource* source = go->AddComponent<AudioSource>();
    // Lengths are in seconds: 0.5 for roar and 0.1 for hit. The run times in the tests are picked
    // around them.
    std::shared_ptr<AudioClip> roar = AudioClip::Create("roar", 0.5f);
    std::shared_ptr<AudioClip> hit = AudioClip::Create("hit", 0.1f);

    // The log as kind:clip lines, for order checks.
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& e : AudioLog::Current().Entries())
            out.push_back(std::string(AudioLog::KindText(e.kind)) + ":" + e.clip);
        return out;
    }
};
TEST_F(AudioFixture, ADisabledOrInactiveSourcePlaysNoOneShot) {
    source->SetPlayOnAwake(false);
    app.Frame();
    // The two ways of being off are tried apart: first a disabled source on an active object, then
    // an enabled source on an inactive object.
    source->SetEnabled(false);
    source->PlayOneShot(hit);
    source->SetEnabled(true);
    go->SetActive(false);
    source->PlayOneShot(hit);
    // Five times the length of hit, so a shot that was merely delayed would show up in the log as
    // well.
    app.RunFor(0.5f);
    EXPECT_TRUE(AudioLog::Current().Played("hit").empty());
    go->SetActive(true);
    // The same call is logged once the object is active, so the empty result above came from the
    // inactive state.
    source->PlayOneShot(hit);
    EXPECT_EQ(AudioLog::Current().Played("hit").size(), 1u);
}

} // namespace

TEST_F(AudioFixture, PlaysForTheClipLengthOverPitchAndRecordsWhatPlayed) {
    source->SetPlayOnAwake(false);
    source->SetClip(roar);
    source->SetVolume(0.8f);
    source->SetPitch(2.0f);
    // Six frames of 1/60 s put the start at frame 6 and time 0.1, so the recorded values differ
    // from their zero defaults.
    app.RunFrames(6);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    app.RunFor(0.2f);
    EXPECT_TRUE(source->isPlaying());
    // The playhead counts clip seconds: 0.2 s of running at pitch 2 gives 0.4.
    EXPECT_NEAR(source->time(), 0.4f, 1e-3f);
    app.RunFor(0.1f);  // 0.5 s of clip at pitch 2 take 0.25 s
    EXPECT_FALSE(source->isPlaying());

    const auto& entries = AudioLog::Current().Entries();
    // An assertion, because entries[0] and entries[1] are read below.
    ASSERT_EQ(Lines(), (std::vector<std::string>{"Play:roar", "End:roar"}));
    EXPECT_EQ(entries[0].object, "Slime");
    EXPECT_EQ(entries[0].objectId, go->GetInstanceID());
    EXPECT_EQ(entries[0].frame, 6);
    EXPECT_NEAR(entries[0].time, 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(entries[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(entries[0].pitch, 2.0f);
    // The end is noticed on a frame, so it may lie one frame away from the exact 0.25 s.
    EXPECT_NEAR(entries[1].time - entries[0].time, 0.25f, 1.0f / 60.0f);
}

TEST_F(AudioFixture, OneShotsOverlapTheClipAtTheirOwnVolume) {
    source->SetPlayOnAwake(false);
    source->SetClip(roar);
    source->SetVolume(0.5f);
    source->SetLoop(true);
    source->Play();
    // The scale multiplies the source volume: 0.5 * 0.5 gives 0.25. The next shot passes no scale
    // and keeps the source's 0.5.
    source->PlayOneShot(hit, 0.5f);
    source->PlayOneShot(hit);
    app.RunFor(1.0f);
    EXPECT_TRUE(source->isPlaying()) << "a looping clip keeps playing";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Play:roar", "OneShot:hit", "OneShot:hit", "End:hit", "End:hit"}));
    const auto shots = AudioLog::Current().Played("hit");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(shots[0]->volume, 0.25f);
    EXPECT_FLOAT_EQ(shots[1]->volume, 0.5f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Lines().back(), "Stop:roar");
}

TEST_F(AudioFixture, PauseAndTheListenerPauseHoldThePlayhead) {
    source->SetPlayOnAwake(false);
    source->SetClip(roar);
    source->Play();
    app.RunFor(0.1f);
    // From here the playhead rests at about 0.1 s, and one more second, twice the clip's length,
    // must not move it.
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    const float held = source->time();
    app.RunFor(1.0f);
    EXPECT_FLOAT_EQ(source->time(), held);
    source->UnPause();
    AudioListener::SetPause(true);
    app.RunFor(1.0f);
    EXPECT_FLOAT_EQ(source->time(), held) << "the listener pause holds it too";
    // The listener is still paused; the source alone opts out and moves on. It reaches about 0.2 s
    // of 0.5, so no End is logged.
    source->SetIgnoreListenerPause(true);
    app.RunFor(0.1f);
    EXPECT_GT(source->time(), held);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Play:roar", "Pause:roar", "UnPause:roar"}));
}

TEST_F(AudioFixture, PlaybackRunsOnUnscaledTimeAndTheListenerVolumeIsRecorded) {
    source->SetPlayOnAwake(false);
    source->SetClip(roar);
    AudioListener::SetVolume(0.3f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
    Time::SetTimeScale(0.0f);
    source->Play();
    // Longer than the 0.5 s clip, so playback ends although scaled time does not advance.
    app.RunFor(0.6f);
    EXPECT_FALSE(source->isPlaying()) << "sound ignores the time scale";
    EXPECT_FLOAT_EQ(AudioLog::Current().Entries()[0].listenerVolume, 0.3f);
    EXPECT_FLOAT_EQ(AudioLog::Current().Entries()[0].time, 0.0f) << "game time stood still";
}

TEST_F(AudioFixture, PlayOnAwakeStartsWhenTheSourceStartsAndDisablingStops) {
    source->SetClip(roar);
    source->SetLoop(true);
    EXPECT_FALSE(source->isPlaying());
    app.Frame();
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    LogCapture capture;
    // Refused with a warning and not logged, which is why the final list holds two Play lines and
    // not three.
    source->Play();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Can not play a disabled audio source"));
    source->SetEnabled(true);
    EXPECT_TRUE(source->isPlaying()) << "enabled again, it plays on awake";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Play:roar", "Stop:roar", "Play:roar"}));
}

TEST_F(AudioFixture, PlayClipAtPointPlacesAOneShotObjectThatGoesAway) {
    AudioSource::PlayClipAtPoint(roar, Vector3(3, 4, 0), 0.7f);
    const auto played = AudioLog::Current().Played("roar");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0]->object, "One shot audio");
    EXPECT_FLOAT_EQ(played[0]->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(played[0]->volume, 0.7f);
    EXPECT_FLOAT_EQ(played[0]->position.x, 3.0f);
    EXPECT_TRUE(GameObject::Find("One shot audio"));
    // Past the 0.5 s of roar, after which the helper object has to be gone.
    app.RunFor(0.6f);
    EXPECT_FALSE(GameObject::Find("One shot audio"));
}

TEST_F(AudioFixture, VolumesAreKeptInRange) {
    // Values outside the range are clamped and not refused: 1.7 becomes 1, -1 becomes 0 and a
    // pitch of 9 becomes 3.
    source->SetVolume(1.7f);
    source->SetSpatialBlend(-1.0f);
    source->SetPitch(9.0f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    EXPECT_FLOAT_EQ(source->spatialBlend(), 0.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 3.0f);
    LogCapture capture;
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "PlayOneShot was called with a null AudioClip"));
    EXPECT_TRUE(AudioLog::Current().Entries().empty());
}

TEST(AudioLogTest, EachApplicationHasItsOwnLog) {
    {
        // The inner scope destroys this application before the next one is made, so neither its
        // log nor its listener volume may carry over.
        Application app;
        auto* s = GameObject::Create("a")->AddComponent<AudioSource>();
        s->SetClip(AudioClip::Create("x", 1.0f));
        s->Play();
        EXPECT_EQ(AudioLog::Current().CountPlayed(), 1);
    }
    Application next;
    EXPECT_EQ(AudioLog::Current().CountPlayed(), 0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}
