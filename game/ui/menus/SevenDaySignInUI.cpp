/*
 * Runs the sign-in screen and the shortcut that lights up while a reward waits. Show finds or
 * builds the one screen, wires its buttons once and calls Refresh, which redraws each cell from
 * the account's day number and the list of received days in DataManager. The receive handlers ask
 * DataManager for the rewards and call Refresh again when it answers. Days are counted from 0
 * throughout, and only the titles add 1.
 */
#include "game/ui/menus/SevenDaySignInUI.h"

#include <algorithm>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/run/Language.h"
#include "game/settings/GameModel.h"
#include "game/ui/menus/RewardIconRule.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

namespace {
bool Received(const UserData& data, int32_t day) {
    return std::find(data.sevenDayRewardReceived.begin(), data.sevenDayRewardReceived.end(), day) !=
           data.sevenDayRewardReceived.end();
}
void SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->SetActive(shown);
}
} // namespace

SevenDaySignInUI* SevenDaySignInUI::Show() {
    SevenDaySignInUI* screen = instance();
    // An existing screen is used again. Otherwise one is made from the settings' template, with
    // cells and receiveButton named as the parts to check for.
    if (!screen)
        screen = MakeScreen<SevenDaySignInUI>(&GameSetting::UISetting::sevenDaySignInUI, "sevenDaySignInUI",
                                              "SevenDaySignInUI", [](const SevenDaySignInUI& s) {
                                                  return std::vector<std::pair<const char*, bool>>{
                                                      {"cells", !s.cells.empty()},
                                                      {"receiveButton", s.receiveButton.get() != nullptr}};
                                              });
    // With no screen from the template a bare instance is made, whose references may all be empty;
    // this is why each button below is tested before use.
    if (!screen) screen = NewInstance();
    // Listeners add up, so wiring again on a later Show would make one click claim several times.
    if (!screen->wired_) {
        screen->wired_ = true;
        if (engine::Button* b = screen->receiveButton.get()) b->onClick.AddListener([screen] { screen->OnClickReceive(); });
        if (engine::Button* b = screen->doubleButton.get())
            b->onClick.AddListener([screen] { screen->OnClickReceiveDoubled(); });
        if (engine::Button* b = screen->backButton.get()) b->onClick.AddListener([screen] { screen->Hide(); });
        // A click on a day claims everything that is due, just like the receive button, not that
        // day alone.
        for (const auto& cell : screen->cells)
            if (SignInDayCell* c = cell.get())
                if (engine::Button* b = c->button.get()) b->onClick.AddListener([screen] { screen->OnClickReceive(); });
    }
    screen->shown_ = true;
    // An object named "Singleton" is never switched on or off by this screen; Hidden makes the
    // same exception.
    if (screen->gameObject()->name != "Singleton") screen->gameObject()->SetActive(true);
    FireTrigger(screen->animator.get(), "show", "hide");
    screen->Refresh();
    return screen;
}

void SevenDaySignInUI::Refresh() {
    const DataManager* store = DataManager::instance();
    if (!store) return;
    // With d = 2 and days 0 and 1 received, cells 0 and 1 are checked, cell 2 is highlighted as
    // due, and cell 3 is unavailable with a title that names day 4.
    const int32_t d = store->NumOfDaySinceAccountCreate();
    engine::Log::Info("day num=" + std::to_string(d));
    const auto& rewards = DataManager::GetSevenDaySignInSetting().allRewards;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SignInDayCell* cell = cells[i].get();
        if (!cell) continue;
        const auto a = static_cast<int32_t>(i);
        // A cell beyond the reward list keeps its authored icon and count but still gets its title
        // and state below.
        const auto* reward = i < rewards.size() ? rewards[i].get() : nullptr;
        engine::Image* icon = cell->icon.get();
        if (reward) {
            const RewardIconRule rule = RewardIconRule::Of(*reward);
            if (icon && rule.icon) icon->SetSprite(rule.icon);
            if (engine::Text* c = cell->count.get(); c && !rule.monster) c->SetText(std::to_string(rule.count));
        }
        const bool received = Received(*store->data, a);
        const bool future = !received && d < a;
        std::string title = received ? Language::Localize("100522")
                            : future ? Language::Localize("100520", {std::to_string(a + 1)})
                                     : Language::Localize("100521");
        if (engine::Text* t = cell->title.get()) t->SetText(title);
        // The seventh day keeps its authored colour.
        if (icon && a <= 5) icon->SetColor(engine::Color(1.0f, 1.0f, 1.0f, received ? 0.3f : 1.0f));
        SetShown(cell->checkmark, received);
        SetShown(cell->highlight, !received && !future);
        SetShown(cell->unavailable, future);
        // Only days to come are blocked; a received day stays clickable.
        if (engine::Button* b = cell->button.get()) b->SetInteractable(!future);
    }
}

void SevenDaySignInUI::OnClickReceive() {
    PlayUISound(10);
    DataManager* store = DataManager::instance();
    if (!store) return;
    // The answer may come after the screen is gone, so the callback holds a Ref and looks the
    // screen up again.
    const engine::Ref<SevenDaySignInUI> self(this);
    store->GetAllSevenDayRewards(false, [self] {
        if (SevenDaySignInUI* s = self.get()) s->Refresh();
    });
}

void SevenDaySignInUI::OnClickReceiveDoubled() {
    PlayUISound(10);
    DataManager* store = DataManager::instance();
    if (!store) return;
    // The two refusals are asked in this order so that a player with nothing left to claim gets a
    // different message from one whose remaining rewards cannot be doubled.
    if (!store->HasUnreceivedSevenDayReward()) {
        MsgUI::Show(Language::Localize("100036"), Language::Localize("100523"));
        return;
    }
    if (!store->HasUnreceivedDoubleableSevenDayReward()) {
        MsgUI::Show(Language::Localize("100036"), Language::Localize("100548"));
        return;
    }
    const auto setting = GameSetting::instance();
    const engine::Ref<SevenDaySignInUI> self(this);
    QuesUI::ShowWithIcon(Language::Localize("100036"), Language::Localize("100514"),
                         setting ? setting->specialIcons.ads.shared() : nullptr, 0, [self](QuesUI* dialog) {
                             dialog->Hide();
                             // The store is fetched anew because time passes between the question
                             // and the player's answer.
                             DataManager* live = DataManager::instance();
                             if (!live) return;
                             live->GetAllSevenDayRewards(true, [self] {
                                 if (SevenDaySignInUI* s = self.get()) s->Refresh();
                             });
                         });
}

void SevenDaySignInUI::Hide() {
    PlayUISound(11);
    // When no trigger could be fired there is no hide animation to wait for, so the screen is
    // closed at once.
    if (!FireTrigger(animator.get(), "hide", "show")) Hidden();
}

void SevenDaySignInUI::Hidden() {
    shown_ = false;
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
}

void SevenDaySignInButton::Update() {
    const DataManager* store = DataManager::instance();
    bool due = false;
    if (store) {
        const int32_t d = store->NumOfDaySinceAccountCreate();
        const auto count = static_cast<int32_t>(DataManager::GetSevenDaySignInSetting().allRewards.size());
        // Stops at the first day due. With 7 rewards, d = 2 checks days 0 to 2, and d = 9 checks
        // days 0 to 6.
        for (int32_t i = 0; i < count && i <= d && !due; ++i) due = !Received(*store->data, i);
    }
    // Update runs again and again, so the object is touched only when its state has to change.
    if (engine::GameObject* h = hightlight.get(); h && h->activeSelf() != due) h->SetActive(due);
}

ENGINE_REGISTER_COMPONENT(SignInDayCell)
ENGINE_REGISTER_COMPONENT(SevenDaySignInUI)
ENGINE_REGISTER_COMPONENT(SevenDaySignInButton)

} // namespace game
