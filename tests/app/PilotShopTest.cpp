/*
 * Sends the pilot through the shop by touch, once with medals and once without, and checks its
 * report against the wallet. The fixture loads the hub over the shop fixture's account and turns
 * device input on for the event system. Both tests set the medals through Work before the pilot
 * starts.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PilotShop.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputFeed.h"
#include "game/run/Scenes.h"
#include "game/ui/menus/MenuUI.h"
#include "tests/game/ui/menus/ShopFixture.h"

namespace game::testing {
namespace {

// The pilot over the hub scene of a logged-in account with medals to spend,
// pressing by touch through the input feed as the main command does.
class PilotShopTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        engine::InputFeed::Reset();
        engine::UITest::EnsureEventSystem().readDeviceInput = true;
        RegisterScenes();
        engine::SceneManager::LoadScene(1);
        // A few frames let the hub come up before the pilot looks for something to press.
        Frames(4);
    }
    void TearDown() override {
        // Undone before the base teardown, so that a later test does not read leftover touches.
        engine::UITest::EnsureEventSystem().readDeviceInput = false;
        engine::InputFeed::Reset();
        ShopFixture::TearDown();
    }
};

TEST_F(PilotShopTest, BuysAMedalRecipeByTouchAndReportsTheWalletBeforeAndAfter) {
    ASSERT_TRUE(Work([&] { store->data->medal = 150; }));
    // Taken beforehand, because the first report line shows the wallet as it was before the
    // purchase.
    const int32_t genes = store->data->gene;
    const std::vector<std::string> lines = PilotShop(app);
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    // The wallet before, the filter, the purchase and the wallet after make at least four lines.
    ASSERT_GE(lines.size(), 4u) << all;
    EXPECT_EQ(lines.front(), "shop: wallet before: medals 150, genes " + std::to_string(genes)) << all;
    EXPECT_NE(all.find("shop: medal filter pressed"), std::string::npos) << all;
    EXPECT_NE(all.find("shop: bought"), std::string::npos) << all;
    // Which recipe is bought is left open, so the test asks only that the medals went down from
    // 150.
    EXPECT_LT(store->data->medal, 150) << all;
    EXPECT_EQ(lines.back(), "shop: wallet after: medals " + std::to_string(store->data->medal) + ", genes " +
                                std::to_string(store->data->gene))
        << all;
    EXPECT_EQ(store->data->config.labFilterTypeMaskBit, 2) << "the filter was pressed, not set";
}

TEST_F(PilotShopTest, AnEmptyWalletBuysNothingAndSaysSo) {
    ASSERT_TRUE(Work([&] { store->data->medal = 0; }));
    const std::vector<std::string> lines = PilotShop(app);
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    EXPECT_NE(all.find("nothing bought"), std::string::npos) << all;
    EXPECT_EQ(store->data->medal, 0);
}

} // namespace
} // namespace game::testing
