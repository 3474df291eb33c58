/*
 * Runs the settings screen from the single ConfigUI instance. Show finds or builds that instance,
 * wires its controls once, activates it and redraws it from the stored configuration. A toggle
 * change goes to the data manager first, and the callback it passes along redraws the toggles and
 * applies the audio. These callbacks look the screen up again through instance(), so they do their
 * remaining work even when no screen is left.
 */
#include "game/ui/menus/ConfigUI.h"

#include <memory>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/data/DataManager.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/run/Language.h"
#include "game/run/TransitUI.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/ConfigControlUI.h"
#include "game/ui/menus/FeedbackUI.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/widgets/InputUI.h"
#include "game/ui/widgets/ScreenTemplate.h"
#include "game/ui/widgets/WireButton.h"

namespace game {

namespace {
// Sound switches the whole mix through the multiplier; the music follows
// both switches (the audio manager itself plays none while sound is off).
void ApplyMusic(bool on) {
    // Without an audio manager the switch is still stored; just the playback is left alone.
    AudioManager* audio = AudioManager::NewInstance();
    if (!audio) return;
    // A stopped menu track is still the current one: SetBMG would skip it.
    if (on && audio->bmg == AudioManager::BMG::Menu)
        audio->PlayBMG(AudioManager::BMG::Menu);
    else if (on)
        audio->SetBMG(AudioManager::BMG::Menu, 1.0f);
    else
        audio->StopPlayingBMG();
}
} // namespace

// Wiring comes before activation and redraw, so the controls already have their listeners when the
// screen appears. An object named "Singleton" is not switched on here, nor off in Hide.
ConfigUI* ConfigUI::Show() {
    ConfigUI* screen = instance();
    if (!screen)
        screen = MakeScreen<ConfigUI>(&GameSetting::UISetting::configUI, "configUI", "ConfigUI", [](const ConfigUI& c) {
            return std::vector<std::pair<const char*, bool>>{{"music", c.music.get() != nullptr},
                                                             {"sound", c.sound.get() != nullptr},
                                                             {"redeemBtn", c.redeemBtn.get() != nullptr}};
        });
    if (!screen) screen = NewInstance();
    screen->Wire();
    if (screen->gameObject()->name != "Singleton") screen->gameObject()->SetActive(true);
    screen->Refresh();
    return screen;
}

// The flag lets repeated calls of Show through just once; a second round of AddListener would make
// one click run its handler twice. Both toggles are optional and are skipped when unset.
void ConfigUI::Wire() {
    if (wired_) return;
    wired_ = true;
    if (engine::Toggle* t = music.get()) t->onValueChanged.AddListener([this](bool v) { OnMusicValueChanges(v); });
    if (engine::Toggle* t = sound.get()) t->onValueChanged.AddListener([this](bool v) { OnSoundValueChanges(v); });
    WireButton(redeemBtn, [this] { OnClickRedeem(); });
    WireButton(feedbackBtn, [this] { OnClickFeedback(); });
    WireButton(guideBtn, [this] { OnClickGuide(); });
    WireButton(controlBtn, [this] { OnClickControl(); });
    WireButton(closeBtn, [this] { Hide(); });
}

void ConfigUI::OnEnable() { data = DataManager::NewInstance(); }

// The login's result is ignored: either way the screen is redrawn, as the stored configuration may
// differ once the login has answered.
void ConfigUI::Start() {
    if (!data) data = DataManager::NewInstance();
    data->Login([](bool) {
        if (ConfigUI* screen = instance()) screen->Refresh();
    });
}

void ConfigUI::Refresh() {
    if (!data) data = DataManager::NewInstance();
    const ConfigData& config = data->data->config;
    // Setting the toggles without notifying keeps a redraw from calling the change handlers, which
    // would store the value and redraw again.
    if (engine::Toggle* t = music.get()) t->SetIsOnWithoutNotify(config.music);
    if (engine::Toggle* t = sound.get()) t->SetIsOnWithoutNotify(config.sound);
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    // The redeem entry stays hidden while the settings are not loaded, as well as when they switch
    // it off.
    if (engine::GameObject* b = redeemBtn.get()) b->SetActive(setting && setting->purchaseSetting.redeem);
}

void ConfigUI::Hide() {
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
    PlayUISound(11);
}

void ConfigUI::OnMusicValueChanges(bool value) {
    PlayUISound(10);
    DataManager::NewInstance()->SetMusicOn(value, [value] {
        if (ConfigUI* screen = instance()) screen->Refresh();
        ApplyMusic(value);
    });
}

// The sound switch sets the multiplier of the mix to 1 or 0 before the menu music is started or
// stopped. The value is captured by copy because the callback may run after this handler has
// returned.
void ConfigUI::OnSoundValueChanges(bool value) {
    PlayUISound(10);
    DataManager::NewInstance()->SetSoundOn(value, [value] {
        if (ConfigUI* screen = instance()) screen->Refresh();
        if (AudioManager* audio = AudioManager::NewInstance())
            if (audio->soundConfig) audio->soundConfig->Attribute(value ? 1.0f : 0.0f);
        ApplyMusic(value);
    });
}

// An amount of zero or less shows no card: 3 medals and 0 genes give the medal card alone, while
// the sound plays in each case.
void ConfigUI::ShowRedeemed(int32_t medal, int32_t gene) {
    PlayUISound(9);
    if (gene > 0) RewardUI::ShowGene(gene, "");
    if (medal > 0) RewardUI::ShowMedal(medal, "");
}

void ConfigUI::OnClickRedeem() {
    PlayUISound(10);
    InputUI::Show(Language::Localize("100062"), "", [](InputUI* input, const std::string& code) {
        // A refused code is reported by the queue's message box; nothing is paid.
        DataManager::NewInstance()->RedeemPackageOfCode(code, [](int32_t medal, int32_t gene) {
            ShowRedeemed(medal, gene);
        });
        // The input closes as soon as the request is made, without waiting for its answer; the
        // reward cards come later from the static ShowRedeemed, which needs no screen.
        if (input) input->Hide();
    });
}

void ConfigUI::OnClickFeedback() {
    PlayUISound(10);
    FeedbackUI::Show();
}

// The new save is put into the cache before the scene is loaded, so that it is already there when
// the scene starts. Stage 0 is what the request is built with, and the work waits for the
// transition's callback.
void ConfigUI::OnClickGuide() {
    TransitUI::Transit(TransitUI::Callback([] {
        if (ConfigUI* screen = instance()) screen->Hide();
        DataManager* store = DataManager::NewInstance();
        GameManager::cache = DataManager::NewGameSave(DataManager::StartGameReq(0), store);
        engine::SceneManager::LoadScene(2);
        return false;
    }));
}

void ConfigUI::OnClickControl() { ConfigControlUI::Show(); }

ENGINE_REGISTER_COMPONENT(ConfigUI)

} // namespace game
