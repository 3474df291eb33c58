/*
 * Drives the configuration screen and the control screen opened from it by tapping their widgets,
 * then compares the stored configuration, the audio state, the reward cards and the message box.
 * Toggles and store are checked in both directions: Refresh copies the store into the toggles, and
 * a tap writes back to the store. The fixture adds a redeem package to the shared settings and
 * deletes the kept screen instances after each test, so neither codes nor dialogs carry over into
 * the next one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/run/GameManager.h"
#include "game/ui/menus/ConfigControlUI.h"
#include "game/ui/menus/ConfigUI.h"
#include "tests/game/ui/menus/SettingsScreensFixture.h"

namespace game::testing {
namespace {

using Item = GameSetting::Redeem::Package::Item;

class ConfigUITest : public SettingsScreensFixture {
protected:
    // The packages and the redeem switch are copied before the extra package is added, so TearDown
    // can restore the shared settings. BOTH pays two kinds of reward at once, 100 genes and 20
    // medals, which lets one code produce two cards.
    void SetUp() override {
        SettingsScreensFixture::SetUp();
        packages = setting->redeem.packages;
        redeem = setting->purchaseSetting.redeem;
        GameSetting::Redeem::Package both{"BOTH", true, {}};
        both.items.push_back({Item::Type::Gene, 0, 0, 0, 100});
        both.items.push_back({Item::Type::Medal, 0, 0, 0, 20});
        setting->redeem.packages.push_back(both);
        // The audio manager is made before the screen, because the sound toggle acts on it.
        audio = AudioManager::NewInstance();
        screen = ConfigUI::Show();
        Frames();
    }
    void TearDown() override {
        setting->redeem.packages = packages;
        setting->purchaseSetting.redeem = redeem;
        // These screens are kept between calls to Show, so they are deleted here before the base
        // fixture takes down what they were built on.
        ConfigControlUI::DelInstance();
        ConfigUI::DelInstance();
        InputUI::DelInstance();
        MsgUI::DelInstance();
        SettingsScreensFixture::TearDown();
    }
    // A menu track that does not exist counts as not playing, so this can be asked without music
    // assets.
    bool MenuMusicPlaying() const {
        engine::AudioSource* menu = audio->GetBMG(AudioManager::BMG::Menu);
        return menu && menu->isPlaying();
    }
    // The redeem entry as a player uses it: the button, the text, confirm.
    void EnterCode(const std::string& code) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_TRUE(Tap(screen->redeemBtn.get()));
        InputUI* input = InputUI::instance();
        ASSERT_TRUE(input && input->visible());
        EXPECT_EQ(input->titleLabel->text(), Text("100062"));
        input->content->SetText(code);
        ASSERT_TRUE(Tap(input->confirmButton->gameObject()));
        EXPECT_FALSE(input->visible()) << "the entry closes at once";
        Frames();
    }
    // Empty when no card is showing, so a missing card fails the text comparison instead of
    // reading a null instance.
    std::string Card() const { return RewardUI::Current() ? RewardUI::instance()->name->text() : std::string(); }

    std::vector<GameSetting::Redeem::Package> packages;
    bool redeem = false;
    AudioManager* audio = nullptr;
    ConfigUI* screen = nullptr;
};

TEST_F(ConfigUITest, TheRedeemButtonShowsOnlyWhenRedeemingIsOn) {
    for (const bool on : {false, true}) {
        setting->purchaseSetting.redeem = on;
        // The switch is read when the screen is shown, so Show is called again for each value
        // although the screen is already open.
        ConfigUI::Show();
        EXPECT_EQ(screen->redeemBtn->activeSelf(), on);
    }
}

TEST_F(ConfigUITest, TheTogglesShowAndStoreTheConfiguration) {
    store->data->config.music = true;
    store->data->config.sound = false;
    // A direct write to the store does not reach the toggles by itself; Refresh brings them in
    // line before they are read.
    screen->Refresh();
    EXPECT_TRUE(screen->music->isOn());
    EXPECT_FALSE(screen->sound->isOn());
    ASSERT_TRUE(Tap(screen->music->gameObject()));
    EXPECT_FALSE(store->data->config.music);
    EXPECT_FALSE(screen->music->isOn());
    ASSERT_TRUE(Tap(screen->closeBtn.get()));
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    EXPECT_EQ(ConfigUI::Show(), screen) << "made once, then kept";
}

TEST_F(ConfigUITest, SoundOffMutesAndStopsTheMusicAndOnBringsBothBack) {
    store->data->config.sound = true;
    screen->Refresh();
    // Starts the menu music so that switching the sound off has something to stop.
    audio->SetBMG(AudioManager::BMG::Menu, 0.0f);
    ASSERT_TRUE(Tap(screen->sound->gameObject()));
    EXPECT_FALSE(store->data->config.sound);
    EXPECT_FLOAT_EQ(audio->soundConfig->Attribute(), 0.0f);
    EXPECT_EQ(audio->bmg, AudioManager::BMG::None) << "the music stopped";
    EXPECT_FALSE(MenuMusicPlaying());
    ASSERT_TRUE(Tap(screen->sound->gameObject()));
    EXPECT_TRUE(store->data->config.sound);
    EXPECT_FLOAT_EQ(audio->soundConfig->Attribute(), 1.0f);
    // The volume is back right after the tap, but the track returns later, so time has to pass
    // before it is checked.
    app.RunFor(1.5f);
    EXPECT_EQ(audio->bmg, AudioManager::BMG::Menu) << "the menu music started again";
    // The sample assets carry no music tracks; with one, it plays.
    if (audio->GetBMG(AudioManager::BMG::Menu)) {
        EXPECT_TRUE(MenuMusicPlaying());
    }
}

TEST_F(ConfigUITest, MusicOnWhileSoundIsOffIsStoredButPlaysNothing) {
    // Sound is stored as on first, so that the single tap below is certain to switch it off.
    store->data->config.sound = true;
    screen->Refresh();
    ASSERT_TRUE(Tap(screen->sound->gameObject()));  // sound off
    store->data->config.music = false;
    screen->Refresh();
    ASSERT_TRUE(Tap(screen->music->gameObject()));
    EXPECT_TRUE(store->data->config.music);
    EXPECT_TRUE(screen->music->isOn());
    // Waits as long as the test above gives the music to come back, so a late start would be
    // noticed here too.
    app.RunFor(1.5f);
    EXPECT_FALSE(MenuMusicPlaying());
}

TEST_F(ConfigUITest, ACodeOfGenesAndMedalsShowsTheGeneCardThenTheMedalCard) {
    // Only the differences are checked, so the result does not depend on what the sample account
    // already owns.
    const int32_t medals = store->data->medal, genes = store->data->gene;
    // The package is named BOTH, so the lower-case entry also shows that case does not matter.
    EnterCode("both");
    EXPECT_EQ(store->data->medal - medals, 20);
    EXPECT_EQ(store->data->gene - genes, 100);
    EXPECT_EQ(Card(), "100 genes");
    // The second card waits in the queue behind the first. The first is hidden and given its
    // frames before the next is taken out.
    RewardUI::instance()->Hide();
    Frames();
    RewardUI::Dequeue();
    EXPECT_EQ(Card(), "20 medals");
    EXPECT_FALSE(BoxShown());
}

TEST_F(ConfigUITest, ARefusedCodeShowsTheBoxPaysNothingAndShowsNoCard) {
    // Spends the code once, so that the BOTH row below is refused as used. The cards it earned are
    // then cleared, or they would be mistaken for cards of a refused code.
    EnterCode("both");
    RewardUI::Clear();
    RewardUI::DelInstance();
    struct Case {
        const char* name;
        std::string code;
        const char* message;
    };
    // Only a known code that is used up gets its own message; an unknown, oversized or malformed
    // one gets the same answer as a wrong guess. The long entry is 10 * 2^20 = 10,485,760
    // characters.
    const Case cases[] = {
        {"unknown", "NOPE", "100056"},
        {"used past its one use", "BOTH", "100055"},
        {"ten megabytes long", std::string(10u << 20, 'A'), "100056"},
        {"of the wrong shape", "BO TH\n\x01", "100056"},
        {"not text", "\xC3\x28\xFF", "100056"},
    };
    for (const Case& c : cases) {
        // Taken anew for each row, so a row that wrongly pays out does not make the following rows
        // fail as well.
        const int32_t medals = store->data->medal, genes = store->data->gene;
        const std::vector<std::string> used = store->data->redeemCodeUsed;
        EnterCode(c.code);
        EXPECT_TRUE(BoxShown()) << c.name;
        if (MsgUI* box = MsgUI::instance()) {
            EXPECT_EQ(box->content(), Text(c.message)) << c.name;
        }
        EXPECT_EQ(store->data->medal, medals) << c.name;
        EXPECT_EQ(store->data->gene, genes) << c.name;
        EXPECT_EQ(store->data->redeemCodeUsed, used) << c.name;
        EXPECT_EQ(RewardUI::Current(), nullptr) << c.name;
        // The box is closed before the next row, which must bring up its own.
        CloseBox();
        Frames();
    }
}

TEST_F(ConfigUITest, TheGuideReplayHandsAFreshGuidedRunToTheRunController) {
    // Cleared first, so that a run found here afterwards can only come from the tap, and cleared
    // again at the end because it is static.
    GameManager::cache = nullptr;
    ASSERT_TRUE(Tap(screen->guideBtn.get()));
    app.RunFor(2.0f);
    ASSERT_NE(GameManager::cache, nullptr);
    EXPECT_EQ(GameManager::cache->mode, 0);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    GameManager::cache = nullptr;
}

TEST_F(ConfigUITest, TheControlScreenStoresBothSwitches) {
    ASSERT_TRUE(Tap(screen->controlBtn.get()));
    ConfigControlUI* control = ConfigControlUI::instance();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->gameObject()->activeSelf());
    // This is a reference, so it follows the changes made by the taps, while the two values below
    // are copies from before them.
    const ConfigData& config = store->data->config;
    EXPECT_EQ(control->fixJoystick->isOn(), config.fixMovementJoystick);
    const bool fixed = config.fixMovementJoystick, separate = config.independentInteractiveButton;
    ASSERT_TRUE(Tap(control->fixJoystick->gameObject()));
    EXPECT_EQ(config.fixMovementJoystick, !fixed);
    ASSERT_TRUE(Tap(control->independentInteractiveButton->gameObject()));
    EXPECT_EQ(config.independentInteractiveButton, !separate);
    EXPECT_EQ(control->independentInteractiveButton->isOn(), !separate);
    ASSERT_TRUE(Tap(control->closeBtn.get()));
    EXPECT_FALSE(control->gameObject()->activeSelf());
}

} // namespace
} // namespace game::testing
