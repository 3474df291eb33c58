/*
 * Plays the pilot's daily round in the hub and checks its report against the account: a species
 * looked up, an egg hatched and kept, the sign-in and two spins of the wheel. The setup builds the
 * whole chain the round relies on, from the asset root through the clock and the hub scene to a
 * finished login, and only then puts medals in the wallet. The teardown takes the managers away
 * before the clock and folder they worked with.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "PilotDaily.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputFeed.h"
#include "engine/io/Localization.h"
#include "engine/io/PersistentData.h"
#include "engine/io/Resources.h"
#include "engine/io/TrustedClock.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UITest.h"
#include "game/data/DataManager.h"
#include "game/run/Scenes.h"
#include "game/services/AdManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/RewardUI.h"

namespace game::testing {
namespace {

// A new account logged in on a pinned clock, the hub scene active and an
// advertisement service whose player watches to the reward.
class PilotDailyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so that TearDown can give the next test the root it expects.
        previousRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        // Dropped after the root is set, so that no settings made under the earlier root are used.
        GameSetting::ResetInstance();
        // The process id keeps test processes running side by side out of each other's folder;
        // what an earlier one left there is removed next.
        folder = std::filesystem::temp_directory_path() / ("md-pilot-daily-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        engine::PersistentData::SetPath(folder.string());
        // Pinned before the login, so that the login and the daily counts see the same fixed time.
        engine::TrustedClock::Pin(1700000000);
        engine::Screen::SetResolution(1080, 1920);
        engine::Localization::Instance().LoadFile(engine::Localization::DefaultPath());
        engine::Localization::Instance().SetLanguage("en");
        engine::InputFeed::Reset();
        RewardUI::Clear();
        RewardUI::ForceEnqueue = false;
        RegisterScenes(false);
        engine::SceneManager::LoadScene(1);
        app.Frame();
        engine::UITest::EnsureEventSystem().readDeviceInput = true;
        store = DataManager::NewInstance();
        bool in = false;
        store->Login([&](bool) { in = true; });
        // The login answers through its callback, perhaps some frames later, so frames are played
        // until it does, 120 at most.
        for (int i = 0; i < 120 && !in; ++i) app.Frame();
        ASSERT_TRUE(in);
        // The scene may already have brought an advertisement manager; a second is made only if
        // there is none.
        ads = AdManager::instance() ? AdManager::instance()
                                    : engine::GameObject::Create("Ads")->AddComponent<AdManager>();
        ads->CacheAllAds();
        // What a run would have paid: the free egg of a new account still cools down.
        store->data->medal = 500;
        // The medals were written straight into the data, so the save and its checksum are brought
        // up to date by hand.
        store->Save();
        store->UpdateChecksum();
    }
    void TearDown() override {
        RewardUI::Clear();
        // Goes while its folder still exists; the path is reset before the folder is removed.
        DataManager::DelInstance();
        AdManager::DelInstance();
        engine::TrustedClock::Unpin();
        engine::PersistentData::SetPath({});
        std::filesystem::remove_all(folder);
        GameSetting::ResetInstance();
        engine::Resources::SetRoot(previousRoot_);
    }
    // True if the text occurs inside at least one line; it says nothing about the order of the
    // lines.
    static bool Has(const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    engine::Application app;
    std::filesystem::path folder;
    // Both managers are deleted in TearDown through their own classes, so these pointers must not
    // be used after that.
    DataManager* store = nullptr;
    AdManager* ads = nullptr;

private:
    std::string previousRoot_;
};

TEST_F(PilotDailyTest, LooksUpASpeciesHatchesSignsInAndSpinsTwiceByPointer) {
    // Read before the pilot plays, since the round changes the wallet.
    const int32_t medals = store->data->medal;
    const std::vector<std::string> lines = PilotDaily(app);
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 matches only at the start of the line: with 500 medals it must begin
    // "wallet before: medals 500, genes ".
    EXPECT_EQ(lines.front().rfind("wallet before: medals " + std::to_string(medals) + ", genes ", 0), 0u);
    EXPECT_TRUE(Has(lines, "encyclopedia: 001")) << "one species looked up";
    EXPECT_TRUE(Has(lines, "collection: back to Menu"));
    EXPECT_TRUE(Has(lines, "egg: hatched "));
    EXPECT_TRUE(Has(lines, "kept; card: monster ")) << "the kept monster's card was shown and pressed away";
    EXPECT_TRUE(store->data->lottery.lotterys.empty()) << "the egg was kept";
    EXPECT_TRUE(Has(lines, "sign-in: day 0, 1 reward(s) received"));
    EXPECT_TRUE(Has(lines, "wheel: free spin, spins today 1"));
    EXPECT_TRUE(Has(lines, "wheel: spin after an advertisement, spins today 2"));
    EXPECT_EQ(lines.back().rfind("wallet after: ", 0), 0u);
    // Compared whole with the account as it stands now, so a change after the last report would
    // show here.
    EXPECT_EQ(lines.back(), "wallet after: medals " + std::to_string(store->data->medal) + ", genes " +
                                std::to_string(store->data->gene));
}

} // namespace
} // namespace game::testing
