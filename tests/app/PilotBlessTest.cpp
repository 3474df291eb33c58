/*
 * Plays the pilot's round of bed, blessing and ability book over a hub built from its template,
 * then compares the lines it reports with what changed in the account. The fixture adds to the
 * menu fixture what touches need: an empty input feed, an event system that reads it and a
 * raycaster on the hub. One test gives the account two monsters and some blessings, the other
 * leaves it without a monster.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PilotBless.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UITest.h"
#include "game/ui/menus/AbilityCollectUI.h"
#include "game/ui/menus/MenuUI.h"
#include "game/ui/menus/MonsterBlessUI.h"
#include "game/ui/menus/RewardUI.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/ui/GraphicRaycaster.h"
#include "tests/game/ui/menus/MenuScreensFixture.h"

namespace game::testing {
namespace {

// The hub as the menu scene builds it, over an account of the test species
// with a sleeper-to-be and blessings to spend; the pilot feeds its touches
// through the input state, as the main command does.
class PilotBlessTest : public MenuScreensFixture {
protected:
    void SetUp() override {
        MenuScreensFixture::SetUp();
        engine::InputFeed::Reset();
        // The pilot's touches arrive through the input state, so the event system has to read it
        // as it would a real device.
        engine::UITest::EnsureEventSystem().readDeviceInput = true;
        const auto layout = engine::Resources::Load<engine::Template>("Templates/UI/MenuUI");
        ASSERT_TRUE(layout);
        engine::GameObject* hub = engine::Instantiate(*layout);
        ASSERT_TRUE(hub->GetComponent<MenuUI>());
        // Touches find the hub through a raycaster; one is added only if the template brought
        // none.
        if (!hub->GetComponent<engine::GraphicRaycaster>()) hub->AddComponent<engine::GraphicRaycaster>();
    }
    void TearDown() override {
        // A screen that was not opened has no instance, so each is asked for before its object is
        // taken. They go at once, before the base fixture takes down what they stand on.
        for (engine::GameObject* o : {MonsterBlessUI::instance() ? MonsterBlessUI::instance()->gameObject() : nullptr,
                                      AbilityCollectUI::instance() ? AbilityCollectUI::instance()->gameObject() : nullptr})
            if (o) engine::DestroyImmediate(o);
        RewardUI::DelInstance();
        RewardUI::Clear();
        MenuScreensFixture::TearDown();
    }
};

TEST_F(PilotBlessTest, PutsAMonsterToBedBlessesItAndLooksInTheAbilityBookByTouch) {
    Own(4, -1);
    Own(1, -1);
    // Only the fourth count is filled: its 2 is the "Blessings left: 2" expected in the second
    // report line.
    store->data->blesses.monsters = {0, 0, 0, 2};
    store->Save();
    const std::vector<std::string> lines = PilotBless(app);
    // The lines are indexed up to 3 below, so a shorter report must end the test here.
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(store->data->monster.sleep, 1) << "the only Respect heart that sleeps";
    EXPECT_NE(lines[0].find("sleeps, next summary in"), std::string::npos) << lines[0];
    EXPECT_EQ(Mon(0).intimacy, 10) << "one blessing of a White King";
    EXPECT_NE(lines[1].find("Intimacy 0 (Blessings left: 2) -> Intimacy 10"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("ability book: "), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("touched"), std::string::npos) << lines[3];
    const AbilityCollectUI* book = AbilityCollectUI::instance();
    // Closing may either delete the screen or only switch its object off; both count as closed.
    EXPECT_TRUE(!book || !book->gameObject()->activeInHierarchy()) << "closed by its button";
}

// With no call to Own the account stays empty. The first two lines are compared whole, and further
// lines may follow.
TEST_F(PilotBlessTest, AnAccountWithNoMonsterSaysSoAndNeverCrashes) {
    const std::vector<std::string> lines = PilotBless(app);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "bed: no monster can sleep now");
    EXPECT_EQ(lines[1], "blessing: no monster owned");
}

} // namespace
} // namespace game::testing
