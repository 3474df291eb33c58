/*
 * Drives the music and sound manager with one looping source per track and judges it in two ways:
 * by the volumes and playing state it leaves on the sources and the listener, and by the log of
 * play, pause and stop entries. The set-up builds the sources, lets one frame pass and empties the
 * log, so counts in a test start from zero. A test then asks for a change and runs frames past the
 * fade's length, because the fades advance frame by frame in game time.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLog.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/run/AudioManager.h"
#include "game/support/RunFixture.h"

namespace game::testing {
namespace {

// The audio manager with a looping source per track.
class AudioManagerTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        engine::GameObject* host = engine::GameObject::Create("Audio");
        audio = host->AddComponent<AudioManager>();
        const auto track = [&](const std::string& name) {
            auto* source = engine::GameObject::Create(name, host->transform())->AddComponent<engine::AudioSource>();
            // Without this a source could start by itself, and the log would show plays the
            // manager never asked for.
            source->SetPlayOnAwake(false);
            source->SetLoop(true);
            source->SetClip(engine::AudioClip::Create(name, 30.0f));
            return engine::Ref<engine::AudioSource>(source);
        };
        audio->menuBMG = track("Menu");
        // The position in this list is what the tests index by: Scene1 is at 0 and Scene2 at 1.
        for (const char* name : {"Scene1", "Scene2", "Scene3", "Scene4"}) audio->sceneBMGs.push_back(track(name));
        audio->fightBMG = track("Fight");
        audio->bossFightBMG = track("BossFight");
        audio->alphaFightBMG = track("AlphaFight");
        audio->effects.emplace_back(engine::AudioClip::Create("Click", 0.2f));
        // The frame has to come before the clearing, so that whatever the start-up logs is dropped
        // with it.
        app.Frame();
        engine::AudioLog::Current().Clear();
    }
    // Clips carry the name of their track, so a track's entries are found by that name. The
    // comparison yields 0 or 1 and is summed directly.
    int Count(engine::AudioLog::Kind kind, const std::string& clip) const {
        int n = 0;
        for (const auto& e : engine::AudioLog::Current().Entries()) n += e.kind == kind && e.clip == clip;
        return n;
    }

    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, ACrossFadeSwapsTheTracksOverItsTimeInGameTime) {
    // A fade time of zero starts the track within the call, with no frame needed.
    audio->SetBMG(AudioManager::BMG::Scene1, 0.0f);
    EXPECT_TRUE(audio->sceneBMGs[0]->isPlaying());
    audio->SetBMG(AudioManager::BMG::Fight, 1.0f);
    app.RunFor(0.5f);
    EXPECT_NEAR(audio->sceneBMGs[0]->volume(), 0.5f, 0.05f);
    EXPECT_NEAR(audio->fightBMG->volume(), 0.5f, 0.05f);
    // Frozen game time holds the fade.
    engine::Time::SetTimeScale(0.0f);
    const float held = audio->fightBMG->volume();
    app.RunFor(1.0f);
    EXPECT_EQ(audio->fightBMG->volume(), held);
    engine::Time::SetTimeScale(1.0f);
    // Half a second of the fade was done before the freeze, and 0.7 s more brings it to 1.2 s,
    // past its length of 1 s. Had the frozen second counted, the held volume above would have
    // changed.
    app.RunFor(0.7f);
    EXPECT_FALSE(audio->transition.performing);
    EXPECT_EQ(audio->fightBMG->volume(), 1.0f);
    EXPECT_EQ(Count(engine::AudioLog::Kind::Pause, "Scene1"), 1);  // a level track keeps its place
    // Back to the level track: the fight track stops at the end.
    audio->SetBMG(AudioManager::BMG::Scene1, 1.0f);
    app.RunFor(1.2f);
    EXPECT_EQ(Count(engine::AudioLog::Kind::Stop, "Fight"), 1);
    EXPECT_TRUE(audio->sceneBMGs[0]->isPlaying());
    // The same track again does nothing.
    const size_t entries = engine::AudioLog::Current().Entries().size();
    audio->SetBMG(AudioManager::BMG::Scene1, 1.0f);
    EXPECT_FALSE(audio->transition.performing);
    EXPECT_EQ(engine::AudioLog::Current().Entries().size(), entries);
}

TEST_F(AudioManagerTest, ALoweredMusicVolumeEndsTheFadeThere) {
    auto zone = audio->bmgvolume.GetModifyZone();
    // The zone limits the music volume before the fade begins, so the fade must aim at 0.1 and not
    // at full volume.
    zone->Attribute(0.1f);
    audio->SetBMG(AudioManager::BMG::Scene2, 1.0f);
    app.RunFor(1.2f);
    EXPECT_NEAR(audio->sceneBMGs[1]->volume(), 0.1f, 1e-6f);
    zone->Attribute(1.0f);  // no fade running: the track takes it at once
    EXPECT_NEAR(audio->sceneBMGs[1]->volume(), 1.0f, 1e-6f);
}

TEST_F(AudioManagerTest, TheMusicChangesAtALevelBoundary) {
    // Level 1 has two floors and level 2 has one, so going from floor 1-2 to floor 2-1 crosses the
    // boundary.
    UseLevels({{Floor({}), Floor({})}, {Floor({})}});
    run->audio = audio;
    run->InitRandoms();
    run->GenerateFloor(1, 2, false);
    app.RunFor(1.2f);
    run->GenerateFloor(2, 1, false);
    app.RunFor(1.2f);
    EXPECT_EQ(audio->bmg, AudioManager::BMG::Scene2);
    const auto played = engine::AudioLog::Current().Played("Scene2");
    ASSERT_EQ(played.size(), 1u);
    // One pause and one play of Scene1 together show that the old track was left once and not
    // started again.
    EXPECT_EQ(Count(engine::AudioLog::Kind::Pause, "Scene1"), 1);
    EXPECT_EQ(engine::AudioLog::Current().CountPlayed("Scene1"), 1);
}

TEST_F(AudioManagerTest, GlobalFadesReachTheirVolumeAndEnd) {
    struct Case {
        const char* name;
        float soundSetting;
        float fadeTime;
        bool fadeIn;
        float to;
        float expected;
    };
    const Case cases[] = {
        {"fade out over a second", 1.0f, 1.0f, false, 0.2f, 0.2f},
        {"fade out with no fade time", 1.0f, 0.0f, false, 0.2f, 0.2f},
        {"fade in with no fade time", 1.0f, 0.0f, true, 1.0f, 1.0f},
        {"fade in with the sound off", 0.0f, 1.0f, true, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // A fade left over from the case before would go on writing the volume, so it is stopped
        // first. The start level is then set under full sound, and the case's own setting comes
        // last.
        audio->StopAllCoroutines();
        audio->soundConfig->Attribute(1.0f);
        audio->volume.Attribute(c.fadeIn ? 0.2f : 1.0f);
        audio->soundConfig->Attribute(c.soundSetting);
        // Taken before the fade starts: a fade that never finishes, such as one waiting for volume
        // 1 with the sound off, would leave the count one higher.
        const size_t before = app.RoutineCount();
        if (c.fadeIn) audio->FadeInGlobalVolumnTo(c.to, c.fadeTime);
        else audio->FadeOutGlobalVolumnTo(c.to, c.fadeTime);
        app.RunFor(1.5f);
        EXPECT_EQ(app.RoutineCount(), before) << c.name;  // the fade ended
        // The one-sided check catches a fade that stops short of its goal; the wider tolerance
        // below catches one that runs too far past it.
        if (c.fadeIn) EXPECT_GE(audio->volume.Attribute() + 1e-5f, c.expected) << c.name;
        else EXPECT_LE(audio->volume.Attribute(), c.expected + 1e-5f) << c.name;
        EXPECT_NEAR(audio->volume.Attribute(), c.expected, 0.05f) << c.name;
        EXPECT_NEAR(engine::AudioListener::volume(), std::max(audio->volume.Attribute(), 0.0f), 1e-5f) << c.name;
    }
}

TEST_F(AudioManagerTest, AFadeInStopsARunningFadeOut) {
    audio->FadeOutGlobalVolumnTo(0.2f, 1.0f);
    app.RunFor(0.5f);
    // Halfway from 1.0 to 0.2 the volume is 1.0 - 0.5 * 0.8 = 0.6.
    EXPECT_NEAR(audio->volume.Attribute(), 0.6f, 0.05f);
    // If the fade out kept running, the two would pull the volume in opposite directions and it
    // might not reach 1.
    audio->FadeInGlobalVolumnTo(1.0f, 1.0f);
    app.RunFor(1.5f);
    EXPECT_GE(audio->volume.Attribute(), 1.0f);
}

TEST_F(AudioManagerTest, EffectNumbersOffTheListPlayNothing) {
    // The list holds a single effect, so 1 is the first number past its end and -1 the first
    // before its start.
    for (int idx : {-1, 1, 5}) audio->PlayUIEffect(idx);
    EXPECT_EQ(engine::AudioLog::Current().CountPlayed(), 0);
    audio->PlayUIEffect(0);
    app.Frame();
    EXPECT_EQ(engine::AudioLog::Current().CountPlayed("Click"), 1);
}

TEST_F(AudioManagerTest, ASoundEventWithoutAReceiverIsNoFault) {
    auto* receiver = engine::GameObject::Create("Receiver")->AddComponent<AudioEventReceiver>();
    EXPECT_EQ(receiver->message, "Event");
    auto clip = engine::AudioClip::Create("Step", 0.1f);
    // The capture begins after the receiver is built, so only messages from the call below are
    // counted.
    engine::LogCapture log;
    receiver->OnAudio(clip.get());  // no receiver for "Event" on its own object: no fault
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

} // namespace
} // namespace game::testing
