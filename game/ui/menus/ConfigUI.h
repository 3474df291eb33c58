#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/ui/Toggle.h"
#include "game/common/SingletonComponent.h"

namespace game {

class DataManager;

// The hub's settings: music and sound switches, a redeem-code entry, the
// feedback questionnaire, a replay of the guided run and the control
// settings. It keeps no state of its own: the toggles show the stored
// configuration after every change.
class ConfigUI : public SingletonComponent<ConfigUI> {
public:
    engine::Ref<engine::Toggle> music, sound;
    engine::Ref<engine::GameObject> redeemBtn;
    engine::Ref<engine::GameObject> feedbackBtn, guideBtn, controlBtn, closeBtn;
    DataManager* data = nullptr;

    // Made from uiSetting.configUI on first use, then kept.
    static ConfigUI* Show();

    void OnEnable() override;
    void Start() override;
    void Refresh();
    void Hide();

    void OnMusicValueChanges(bool value);
    void OnSoundValueChanges(bool value);
    void OnClickRedeem();
    void OnClickFeedback();
    void OnClickGuide();
    void OnClickControl();

    // The redemption's answer: the gene card first, then the medal card.
    static void ShowRedeemed(int32_t medal, int32_t gene);

    template <class V>
    void Fields(V& v) {
        v("music", music);
        v("sound", sound);
        v("redeemBtn", redeemBtn);
        v("feedbackBtn", feedbackBtn);
        v("guideBtn", guideBtn);
        v("controlBtn", controlBtn);
        v("closeBtn", closeBtn);
    }

private:
    void Wire();
    bool wired_ = false;
};

} // namespace game
