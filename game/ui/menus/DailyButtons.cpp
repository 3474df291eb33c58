/*
 * Keeps three hub buttons in step with the data manager. The wheel button polls its state each
 * frame, while the other two listen to formula events. The online reward button fetches a copy of
 * its formula, redraws from that copy about once a second and fetches again when the formula is
 * calculated. The purchase button keeps no copy and reads the use count at each event. Listeners
 * are added and removed in pairs guarded by flags, so none is added twice.
 */
#include "game/ui/menus/DailyButtons.h"

#include <cstdio>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/TrustedClock.h"
#include "game/data/DataManager.h"
#include "game/run/Language.h"
#include "game/ui/widgets/QuesUI.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

// Without a store the spin counts as not free. The highlight is touched just when its state
// differs, which avoids a needless SetActive in every frame.
void TurntableGameButton::Update() {
    const DataManager* store = DataManager::instance();
    const bool free = store && store->data->turntableGameData.todayPlayTimes == 0;
    if (engine::GameObject* h = hightlight.get(); h && h->activeSelf() != free) h->SetActive(free);
}

// Whole hours are dropped by the modulo: 3725 seconds leave 125, shown as "02:05". A negative time
// is shown as "00:00".
std::string OnlineRewardButton::TimerText(int64_t seconds) {
    const int64_t t = seconds < 0 ? 0 : seconds;
    char text[24];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(t % 3600 / 60),
                  static_cast<long long>(t % 60));
    return text;
}

void OnlineRewardButton::Start() {
    if (!wired_)
        if (engine::Button* b = button.get()) {
            wired_ = true;
            b->onClick.AddListener([this] { OnClick(); });
        }
    Fetch();
}

void OnlineRewardButton::OnEnable() {
    if (DataManager* store = DataManager::instance(); store && !listening_) {
        listening_ = true;
        store->onFormulaCalculated.Add(this, &OnlineRewardButton::OnCalculated);
    }
}

// The flag is cleared even when the store is already gone, so that the next OnEnable can subscribe
// to a new one.
void OnlineRewardButton::OnDisable() {
    if (DataManager* store = DataManager::instance(); store && listening_)
        store->onFormulaCalculated.Remove(this, &OnlineRewardButton::OnCalculated);
    listening_ = false;
}

void OnlineRewardButton::OnCalculated(int32_t idx) {
    if (idx == kFormula) Fetch();
}

void OnlineRewardButton::Fetch() {
    DataManager* store = DataManager::instance();
    if (!store) return;
    // The answer may arrive after the button is gone, so the callback holds a reference it can
    // test instead of a bare this.
    const engine::Ref<OnlineRewardButton> self(this);
    store->GetFormula(kFormula, [self](std::optional<FormulaView> view) {
        if (OnlineRewardButton* b = self.get()) {
            // An empty answer replaces the old formula too; Refresh then returns at once and what
            // was drawn before stays, while a click does nothing more than play its sound.
            b->formula = std::move(view);
            b->Refresh();
        }
    });
}

// The countdown restarts from 1 after each redraw, so the interval is one second plus whatever the
// last frame overshot. A redraw from Fetch does not restart it.
void OnlineRewardButton::Update() {
    nextUpdate -= engine::Time::deltaTime();
    if (nextUpdate > 0.0f) return;
    Refresh();
    nextUpdate = 1.0f;
}

void OnlineRewardButton::Refresh() {
    if (!formula) return;
    if (formula->output) {
        const auto& out = *formula->output;
        using Filter = ConfigDataTypes::LabFilterType;
        // The order here is the priority: the first kind with an entry is drawn and the rest are
        // ignored. With no medals, a gene entry of 5 and an H entry of 2, the button shows the
        // gene icon and 5.
        const std::pair<const std::vector<GameDataTypes::SaveTypes::Reward::Resource>*, Filter> kinds[] = {
            {&out.medal, Filter::Medal}, {&out.gene, Filter::Gene}, {&out.h, Filter::H},
            {&out.o, Filter::O},         {&out.ai, Filter::AI},
        };
        for (const auto& [list, type] : kinds) {
            if (list->empty()) continue;
            const auto element = DataManager::ElementOfType(type);
            if (engine::Image* i = reward.get()) i->SetSprite(element.iconSmall ? element.iconSmall : element.icon);
            if (engine::Text* t = count.get()) t->SetText(std::to_string(list->front().count));
            break;
        }
    }
    const int64_t now = engine::TrustedClock::Now();
    // The comparison is strict, so the button can be clicked in the very second the restriction
    // ends. With 90 seconds left it is disabled and the timer reads "01:30".
    const bool waiting = now < formula->restrictionFinishTime;
    if (engine::Text* t = timer.get()) {
        t->gameObject()->SetActive(waiting);
        if (waiting) t->SetText(TimerText(formula->restrictionFinishTime - now));
    }
    if (engine::Button* b = button.get()) b->SetInteractable(!waiting);
}

void OnlineRewardButton::OnClick() {
    PlayUISound(10);
    if (!formula || formula->setting.confirmation.empty()) return;
    // The index is copied because the formula member can be replaced by a new answer while the
    // dialog is open.
    const int32_t idx = formula->idx;
    QuesUI::Show(Language::Localize("100036"), Language::Localize(formula->setting.confirmation), [idx](QuesUI* dialog) {
        dialog->Hide();
        if (DataManager* store = DataManager::instance()) store->CalculateFormula(idx);
    });
}

void DailyPurchaseButton::Start() {
    DataManager* store = DataManager::instance();
    if (!store || subscribed_) return;
    subscribed_ = true;
    store->onFormulaCollected.Add(this, &DailyPurchaseButton::Refresh);
    store->onFormulaCalculated.Add(this, &DailyPurchaseButton::Refresh);
    store->onFormulaReseted.Add(this, &DailyPurchaseButton::Refresh);
}

// The listeners stay until destruction rather than until disabling: Refresh deactivates this very
// object, and an unsubscribed button could not show itself again when the formula is reset.
void DailyPurchaseButton::OnDestroy() {
    DataManager* store = DataManager::instance();
    if (!store || !subscribed_) return;
    store->onFormulaCollected.Remove(this, &DailyPurchaseButton::Refresh);
    store->onFormulaCalculated.Remove(this, &DailyPurchaseButton::Refresh);
    store->onFormulaReseted.Remove(this, &DailyPurchaseButton::Refresh);
    subscribed_ = false;
}

// The index of the changed formula is ignored; any event leads to a fresh read of this button's
// own formula.
void DailyPurchaseButton::Refresh(int32_t) {
    const DataManager* store = DataManager::instance();
    if (store) gameObject()->SetActive(store->GetFormulaTimes(kFormula) == 0);
}

ENGINE_REGISTER_COMPONENT(TurntableGameButton)
ENGINE_REGISTER_COMPONENT(OnlineRewardButton)
ENGINE_REGISTER_COMPONENT(DailyPurchaseButton)

} // namespace game
