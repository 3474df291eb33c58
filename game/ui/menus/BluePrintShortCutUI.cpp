/*
 * Opens a popup on one formula's card and keeps that card current. Show checks the index, finds or
 * makes the popup, wires its buttons once and calls Refresh, which asks the DataManager for the
 * formula's view and passes it to the card. While enabled, the popup also runs Refresh on three of
 * the store's events. Closing goes through the animator and ends in Hidden, which switches the
 * object off.
 */
#include "game/ui/menus/BluePrintShortCutUI.h"

#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/ui/menus/ShopCell.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

BluePrintShortCutUI* BluePrintShortCutUI::Show(int formulaIdx) {
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    const int count = setting ? static_cast<int>(setting->purchaseSetting.formulas.size()) : 0;
    if (formulaIdx < 0 || formulaIdx >= count) {
        engine::Log::Error("BluePrintShortCutUI: there is no formula " + std::to_string(formulaIdx) + " (the table has " +
                           std::to_string(count) + "); nothing opened");
        return nullptr;
    }
    BluePrintShortCutUI* popup = instance();
    if (!popup)
        popup = MakeScreen<BluePrintShortCutUI>(&GameSetting::UISetting::bluePrintUI, "bluePrintUI",
                                                "BluePrintShortCutUI", [](const BluePrintShortCutUI& p) {
                                                    return std::vector<std::pair<const char*, bool>>{
                                                        {"shopCell", p.shopCell.get() != nullptr}};
                                                });
    if (!popup) popup = NewInstance();
    // The popup is reused by later openings, so without this flag another pair of listeners would
    // be added and one click would act several times.
    if (!popup->wired_) {
        popup->wired_ = true;
        popup->animator = popup->GetComponent<engine::Animator>();
        if (engine::Button* b = popup->closeButton.get()) b->onClick.AddListener([popup] { popup->Hide(); });
        if (engine::Button* b = popup->useButton.get()) b->onClick.AddListener([popup] { popup->Use(); });
    }
    // Must be set before Refresh, which fetches whatever formulaIndex holds at that moment.
    popup->formulaIndex = formulaIdx;
    if (popup->gameObject()->name != "Singleton") popup->gameObject()->SetActive(true);
    FireTrigger(popup->animator.get(), "show", "hide");
    popup->Refresh();
    return popup;
}

void BluePrintShortCutUI::Refresh() {
    DataManager* store = DataManager::instance();
    if (!store) return;
    // The answer may come when the popup no longer exists, so the callback goes through a Ref and
    // tests it.
    const engine::Ref<BluePrintShortCutUI> self(this);
    // A failing fetch (an index past the table) is the queue's to report; the card stays as it was.
    store->GetFormula(formulaIndex, [self](std::optional<FormulaView> view) {
        BluePrintShortCutUI* popup = self.get();
        if (!popup || !view) return;
        if (ShopCell* cell = popup->shopCell.get()) cell->UpdateContent(*view);
    });
}

void BluePrintShortCutUI::Hide() {
    PlayUISound(11);
    // When no trigger could be fired, no animation end will call Hidden, so it is called directly.
    if (!FireTrigger(animator.get(), "hide", "show")) Hidden();
}

void BluePrintShortCutUI::Hidden() {
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
}

void BluePrintShortCutUI::Use() {
    PlayUISound(10);
    if (ShopCell* cell = shopCell.get()) cell->OnSelect();
}

void BluePrintShortCutUI::OnEnable() { Listen(true); }
void BluePrintShortCutUI::OnDisable() { Listen(false); }

void BluePrintShortCutUI::Listen(bool on) {
    if (on) {
        DataManager* store = DataManager::instance();
        if (!store || store_) return;
        store_ = store;
        // The order of the tokens matters: Listen(false) removes them by position, 0 for products,
        // 1 for calculated, 2 for reset.
        subscriptions_ = {store->onReceiveProducts.Add([this] { Refresh(); }),
                          store->onFormulaCalculated.Add([this](int32_t) { Refresh(); }),
                          store->onFormulaReseted.Add([this](int32_t) { Refresh(); })};
        return;
    }
    // If the store is already gone there is nothing to remove from, and the tokens are just
    // dropped below.
    if (auto* store = dynamic_cast<DataManager*>(store_.get()); store && subscriptions_.size() == 3) {
        store->onReceiveProducts.Remove(subscriptions_[0]);
        store->onFormulaCalculated.Remove(subscriptions_[1]);
        store->onFormulaReseted.Remove(subscriptions_[2]);
    }
    subscriptions_.clear();
    store_ = nullptr;
}

// Lets the message named "Hidden" reach the method, so the end of the hide animation can switch
// the popup off.
ENGINE_MESSAGES(BluePrintShortCutUI, engine::Component, ENGINE_RECEIVER(BluePrintShortCutUI, "Hidden", Hidden))
ENGINE_REGISTER_COMPONENT(BluePrintShortCutUI)

} // namespace game
