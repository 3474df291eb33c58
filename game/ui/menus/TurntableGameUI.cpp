/*
 * Runs a reward wheel from opening to rest. Show finds or builds the screen, wires the buttons
 * once and lays the rewards out in a circle. A press on play leads to Spin, directly for the day's
 * first play and after a confirming dialog later, and the data store answers with a slot or a
 * failure. SpinRoutine turns the table to that slot over many frames. From Spin until the routine
 * or SpinFailed ends it, spinning_ blocks closing and a second spin, and the static
 * RewardUI::ForceEnqueue holds reward cards back.
 */
#include "game/ui/menus/TurntableGameUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/data/DataManager.h"
#include "game/run/Language.h"
#include "game/settings/GameModel.h"
#include "game/ui/menus/RewardIconRule.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

TurntableGameUI* TurntableGameUI::Show() {
    TurntableGameUI* screen = instance();
    if (!screen)
        screen = MakeScreen<TurntableGameUI>(&GameSetting::UISetting::turnableGameUI, "turnableGameUI", "TurntableGameUI",
                                             [](const TurntableGameUI& t) {
                                                 return std::vector<std::pair<const char*, bool>>{
                                                     {"tableRectTransform", t.tableRectTransform.get() != nullptr},
                                                     {"playButton", t.playButton.get() != nullptr}};
                                             });
    // Last resort when no screen exists and none could be made from the settings: a bare instance,
    // whose unset widgets are skipped by the null checks throughout.
    if (!screen) screen = NewInstance();
    if (!screen->wired_) {
        screen->wired_ = true;
        if (engine::Button* b = screen->playButton.get()) b->onClick.AddListener([screen] { screen->OnClickPlay(); });
        if (engine::Button* b = screen->backButton.get()) b->onClick.AddListener([screen] { screen->Hide(); });
    }
    // A failed layout leaves the flag false, so the next Show tries again.
    if (!screen->laidOut_) screen->laidOut_ = screen->LayoutTable();
    screen->shown_ = true;
    if (screen->gameObject()->name != "Singleton") screen->gameObject()->SetActive(true);
    FireTrigger(screen->animator.get(), "show", "hide");
    // A running SpinRoutine adds to angle_ each frame, so reopening in mid-spin must not reset it.
    if (!screen->spinning_) screen->SetAngle(0.0f);
    screen->RefreshPlayButton();
    return screen;
}

void TurntableGameUI::Hide() {
    // The spin owns the canvas and the held cards until it ends.
    if (spinning_) return;
    PlayUISound(11);
    // When no trigger fires the screen closes here; otherwise it still counts as shown until
    // Hidden is called.
    if (!FireTrigger(animator.get(), "hide", "show")) Hidden();
}

void TurntableGameUI::Hidden() {
    shown_ = false;
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
}

bool TurntableGameUI::LayoutTable() {
    const auto& slots = DataManager::GetTurntableGameSetting().allrewards;
    const auto n = static_cast<int32_t>(tableElements.size());
    if (n == 0 || slots.empty()) {
        engine::Log::Error("the lucky wheel has no slots (" + std::to_string(n) + " in its layout, " +
                           std::to_string(slots.size()) + " in its settings): it cannot spin");
        return false;
    }
    for (int32_t i = 0; i < n; ++i) {
        engine::RectTransform* slot = tableElements[static_cast<std::size_t>(i)].get();
        if (!slot) continue;
        // Slots are spread evenly, counterclockwise from the right. With 8 slots and radius 300,
        // slot 2 sits at 90 degrees, position (0, 300). StopAngle(2, 8) is -180, which brings it
        // to -90, the bottom.
        const float theta = 360.0f / static_cast<float>(n) * static_cast<float>(i) * engine::Mathf::Deg2Rad;
        slot->SetAnchoredPosition({tableRadius * std::cos(theta), tableRadius * std::sin(theta)});
        // The layout may have more slots than the settings have rewards; the extra ones are placed
        // and scaled but keep their icon and count.
        const auto* reward = i < static_cast<int32_t>(slots.size()) ? slots[static_cast<std::size_t>(i)].get() : nullptr;
        const float scale = (reward ? reward->iconScale : 1.0f) * tableElementScale;
        slot->SetLocalScale({scale, scale, 1.0f});
        if (!reward) continue;
        const RewardIconRule rule = RewardIconRule::Of(*reward);
        if (engine::Image* icon = slot->GetComponentInChildren<engine::Image>(true)) icon->SetSprite(rule.icon);
        if (engine::Text* count = slot->GetComponentInChildren<engine::Text>(true)) {
            count->gameObject()->SetActive(!rule.monster);
            count->SetText(std::to_string(rule.count));
        }
    }
    return true;
}

void TurntableGameUI::RefreshPlayButton() {
    const DataManager* store = DataManager::instance();
    // Without a data store the button shows the free caption, though OnClickPlay then does
    // nothing.
    const bool free = !store || store->data->turntableGameData.todayPlayTimes == 0;
    if (engine::Text* t = playText.get()) t->SetText(Language::Localize(free ? "100534" : "100515"));
    if (engine::Image* mark = playIcon.get()) mark->gameObject()->SetActive(!free);
}

void TurntableGameUI::OnEnable() {
    if (!spinning_) RefreshPlayButton();
}

void TurntableGameUI::OnClickPlay() {
    PlayUISound(10);
    DataManager* store = DataManager::instance();
    if (!store || spinning_) return;
    // Laid out anew before each play, so the wheel shows the current rewards and a wheel without
    // slots is refused before anything is drawn.
    laidOut_ = LayoutTable();
    if (!laidOut_) {
        engine::Log::Error("the lucky wheel cannot spin without slots");
        return;
    }
    if (store->data->turntableGameData.todayPlayTimes <= 0) {
        Spin();
        return;
    }
    const auto setting = GameSetting::instance();
    // The dialog can be answered after the screen is gone, so the callback holds a Ref and checks
    // it instead of using this.
    const engine::Ref<TurntableGameUI> self(this);
    QuesUI::ShowWithIcon(Language::Localize("100036"), Language::Localize("100514"),
                         setting ? setting->specialIcons.ads.shared() : nullptr, 0, [self](QuesUI* dialog) {
                             dialog->Hide();
                             if (TurntableGameUI* s = self.get()) s->Spin();
                         });
}

void TurntableGameUI::SetInteractable(bool on) {
    if (engine::CanvasGroup* group = canvas.get()) group->SetInteractable(on);
}

void TurntableGameUI::Spin() {
    DataManager* store = DataManager::instance();
    // Checked again because time may have passed in the dialog since OnClickPlay looked.
    if (!store || spinning_) return;
    // The locks are set before the store is called, so a callback that arrives at once finds them
    // in place to release.
    spinning_ = true;
    RewardUI::ForceEnqueue = true;
    SetInteractable(false);
    const engine::Ref<TurntableGameUI> self(this);
    store->PlayTurntableGame(
        [self](int32_t slot) {
            engine::Log::Info("result = " + std::to_string(slot));
            if (TurntableGameUI* s = self.get()) s->StartCoroutine(s->SpinRoutine(slot));
        },
        [self] {
            // The card hold is static and outlives the screen, so a failure must lift it even when
            // the screen no longer exists.
            if (TurntableGameUI* s = self.get()) s->SpinFailed();
            else {
                RewardUI::ForceEnqueue = false;
                RewardUI::Dequeue();
            }
        });
}

void TurntableGameUI::SpinFailed() {
    // No slot was drawn: the wheel stays where it is, usable again, and the
    // cards held for the spin play now.
    spinning_ = false;
    RewardUI::ForceEnqueue = false;
    RewardUI::Dequeue();
    SetInteractable(true);
    RefreshPlayButton();
}

void TurntableGameUI::SetAngle(float degrees) {
    angle_ = degrees;
    if (engine::RectTransform* table = tableRectTransform.get()) table->SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

// Turns at constant speed for one second, jumps to the drawn slot's angle, plays the slow-down
// curve from there, then rests two seconds before the wheel can be used again.
engine::Routine TurntableGameUI::SpinRoutine(int32_t slot) {
    if (engine::AudioSource* sound = audioSource.get()) sound->Play();
    // At least 1, since StopAngle divides by it.
    const auto n = static_cast<int32_t>(std::max<std::size_t>(tableElements.size(), 1));
    const float stop = StopAngle(slot, n);
    float elapsed = 0.0f;
    while (elapsed < 1.0f) {
        engine::NextFrame frame;
        co_await std::move(frame);
        elapsed += engine::Time::deltaTime();
        SetAngle(angle_ + tableRotationSpeed * engine::Time::deltaTime());
    }
    SetAngle(stop);
    elapsed = 0.0f;
    const float time = slowDownTime > 0.0f ? slowDownTime : 0.0f;
    while (elapsed < time) {
        engine::NextFrame frame;
        co_await std::move(frame);
        elapsed += engine::Time::deltaTime();
        const float t = std::min(elapsed / time, 1.0f);
        // The curve scales the extra turn added to the stop angle. The default 1440 is four whole
        // turns, so the table ends facing as it did at stop; an angle that is not a multiple of
        // 360 would bring another position to the bottom.
        SetAngle(stop + slowDownAngle * slowDownCurve.Evaluate(t));
    }
    // Sets the exact final angle, whatever the curve gives at its end, and also covers a slow-down
    // time of 0, where the loop is skipped and nothing is divided by it.
    SetAngle(stop + slowDownAngle);
    // Held cards are released as soon as the table stops, while the canvas stays locked through
    // the rest.
    RewardUI::ForceEnqueue = false;
    RewardUI::Dequeue();
    engine::WaitForSeconds rest{2.0f};
    co_await std::move(rest);
    // Set here because OnEnable leaves the button alone during a spin; this is the caption and
    // mark RefreshPlayButton uses once a play has been made today.
    if (engine::Text* t = playText.get()) t->SetText(Language::Localize("100515"));
    if (engine::Image* mark = playIcon.get()) mark->gameObject()->SetActive(true);
    SetInteractable(true);
    spinning_ = false;
    SetAngle(0.0f);
}

// Each frame closes about 0.3 of the remaining tilt, so a slot tilted by 90 degrees goes to about
// 63 and then 44. The slots therefore trail a fast table a little and settle once it stops.
void TurntableGameUI::Update() {
    // The slots stay level while the table turns.
    for (const auto& element : tableElements)
        if (engine::RectTransform* slot = element.get())
            slot->SetRotation(engine::Quaternion::Lerp(slot->rotation(), engine::Quaternion::identity, 0.3f));
}

ENGINE_REGISTER_COMPONENT(TurntableGameUI)

} // namespace game
