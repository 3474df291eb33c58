/*
 * Checks how the pilot deals with reward cards, driving it a frame at a time through the same feed
 * a player's fingers would use. A frame is the pilot's answer, its changes fed to the input, then
 * the application's frame. One test lets three cards be pressed away and compares the texts noted;
 * the other holds a card back and expects no reaction.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Pilot.h"
#include "PilotRewards.h"
#include "engine/input/InputFeed.h"
#include "engine/io/Localization.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UITest.h"
#include "game/dungeon/RoomFixture.h"
#include "game/ui/menus/RewardUI.h"

namespace game::testing {
namespace {

// The pilot before a popup of reward cards, feeding the input state frame
// by frame as the main command does.
class PilotRewardsTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        engine::InputFeed::Reset();
        engine::Screen::SetResolution(1080, 1920);
        engine::Localization::Instance().LoadFile(engine::Localization::DefaultPath());
        engine::Localization::Instance().SetLanguage("en");
        engine::UITest::EnsureEventSystem().readDeviceInput = true;
        RewardUI::Clear();
        RewardUI::ForceEnqueue = false;
        // The texts seen and the press under way belong to the class, not to a pilot object, so
        // they would carry over between tests.
        PilotRewards::Reset();
    }
    void TearDown() override {
        RewardUI::DelInstance();
        RewardUI::Clear();
        PilotRewards::Reset();
        RoomFixture::TearDown();
    }
    void Fly() {
        // Emptied first, or the changes of the last frame would be fed again.
        ops.clear();
        pilot.Step(ops);
        for (const engine::InputOp& op : ops) engine::InputFeed::Feed(op);
        app.Frame();
    }

    Pilot pilot;
    std::vector<engine::InputOp> ops;
};

TEST_F(PilotRewardsTest, PressesEachCardByTouchAndNotesWhatItRead) {
    RewardUI::ShowMedal(5, "");
    RewardUI::ShowGene(3, "for the floor");
    RewardUI::ShowFunction("100256", "", "", 2, nullptr, "Ruins", "Unlocked");
    ASSERT_TRUE(RewardUI::Current());
    int frames = 0;
    // Goes on after the last card closes until the finger is up; 30 frames stop a pilot that is
    // stuck.
    for (; frames < 30 && (RewardUI::Current() || PilotRewards::Pressing()); ++frames) Fly();
    EXPECT_FALSE(RewardUI::Current()) << "every card pressed away";
    EXPECT_TRUE(RewardUI::queue.empty());
    // Three cards at two frames each make 6.
    EXPECT_LE(frames, 6) << "a finger down and up per card";
    // Texts of one card are joined by " / ". The first card was given an empty text and reads
    // "Well done!" instead, while the second keeps its own.
    EXPECT_EQ(PilotRewards::Seen(),
              (std::vector<std::string>{"You received / 5 medals / Well done!",
                                        "You received / 3 genes / for the floor",
                                        "A new scene is open / Ruins / Unlocked / Well done!"}));
    ops.clear();
    // False tells the caller that no card took this frame.
    EXPECT_FALSE(PilotRewards::Step(ops)) << "with no card up the pilot plays on";
    EXPECT_TRUE(ops.empty());
}

TEST_F(PilotRewardsTest, LeavesHeldCardsAlone) {
    // Holds new cards in the queue without showing them, so after five frames the one card must
    // still be there, unread.
    RewardUI::ForceEnqueue = true;
    RewardUI::ShowMedal(5, "");
    for (int i = 0; i < 5; ++i) Fly();
    EXPECT_TRUE(PilotRewards::Seen().empty());
    EXPECT_EQ(RewardUI::queue.size(), 1u);
}

} // namespace
} // namespace game::testing
