/*
 * Plays the pilot's visit to the settings and checks its report: sound switched off and on, a code
 * redeemed, and a feedback code read back from the clipboard. The screens used on the way are
 * single instances, so the fixture deletes them after the test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PilotSettings.h"
#include "engine/input/InputFeed.h"
#include "game/ui/menus/ConfigControlUI.h"
#include "game/ui/menus/ConfigUI.h"
#include "game/ui/menus/FeedbackUI.h"
#include "tests/game/ui/menus/MenuScreensFixture.h"

namespace game::testing {
namespace {

// Adds touch input to the menu fixture and clears away the dialogs that the settings can open.
class PilotSettingsTest : public MenuScreensFixture {
protected:
    void SetUp() override {
        MenuScreensFixture::SetUp();
        engine::InputFeed::Reset();
        engine::UITest::EnsureEventSystem().readDeviceInput = true;
    }
    void TearDown() override {
        // These go before the base fixture takes down what they were built on.
        FeedbackUI::DelInstance();
        ConfigControlUI::DelInstance();
        ConfigUI::DelInstance();
        InputUI::DelInstance();
        QuesUI::DelInstance();
        MsgUI::DelInstance();
        MenuScreensFixture::TearDown();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(PilotSettingsTest, SwitchesSoundRedeemsACodeAndReadsTheFeedbackCodeBack) {
    // Starts from on, so the first switch must turn it off and the second on again.
    store->data->config.sound = true;
    const int32_t medals = store->data->medal;
    const std::vector<std::string> lines = PilotSettings(app);
    // The whole report goes with each failed check, since a missing line is best explained by the
    // others.
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    EXPECT_TRUE(Has(lines, "settings: wallet before " + std::to_string(medals) + " medals")) << all;
    EXPECT_TRUE(Has(lines, "settings: sound off: multiplier 0, menu music stopped")) << all;
    EXPECT_TRUE(Has(lines, "settings: sound on: multiplier 1")) << all;
    EXPECT_TRUE(Has(lines, "settings: redeem code WELCOME entered")) << all;
    EXPECT_TRUE(Has(lines, "settings: redeem card \"100 medals\"")) << all;
    // The card's 100 medals come on top of the count taken before the visit.
    EXPECT_TRUE(Has(lines, "settings: wallet after " + std::to_string(medals + 100) + " medals")) << all;
    EXPECT_TRUE(Has(lines, "read back from the clipboard: questionnaire 1, 4 pages answered")) << all;
    EXPECT_EQ(store->data->medal, medals + 100);
    // The instance outlives the visit; closing shows only in its object being inactive.
    EXPECT_FALSE(ConfigUI::instance()->gameObject()->activeSelf()) << "closed at the end";
}

} // namespace
} // namespace game::testing
