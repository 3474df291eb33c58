/*
 * Makes one purchase in the shop by touch and reports the wallet on both sides of it. The call
 * blocks and plays the frames itself, since the list is filled, filtered and updated while frames
 * run. It opens the shop, presses the medal filter, lets Affordable choose among the cells the
 * scroller holds at that moment, taps the choice and any confirmation, then closes the shop. With
 * no store or no shop view it returns early with a line saying so.
 */
#include "PilotShop.h"
#include "PilotTap.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputScript.h"
#include "engine/ui/UITest.h"
#include "game/data/DataManager.h"
#include "game/run/Language.h"
#include "game/ui/menus/ShopCell.h"
#include "game/ui/menus/ShopUI.h"
#include "game/ui/widgets/QuesUI.h"

namespace {

using pilot::Frames;
using pilot::Tap;

std::string Wallet(const game::DataManager& store) {
    return "medals " + std::to_string(store.data->medal) + ", genes " + std::to_string(store.data->gene);
}

// The first card on screen paid in medals that the wallet affords and that has a use left.
game::ShopCell* Affordable(const game::ShopUI& shop, int32_t medals) {
    for (game::ReuseScroller::CellBase* c : shop.view->cells()) {
        auto* cell = dynamic_cast<game::ShopCell*>(c);
        if (!cell || !cell->data || !c->gameObject()->activeInHierarchy() || !cell->button) continue;
        const game::FormulaView& f = *cell->data;
        // A maxTimes of 0 sets no limit. With a limit of 2, a recipe used twice is skipped and one
        // used once stays in the running.
        if (!f.input || f.input->medal.empty() || (f.maxTimes > 0 && f.times >= f.maxTimes)) continue;
        if (f.linkToUnlockMedalAbility || f.linkToFixMedalHeart) continue;
        // The amount depends on how often the recipe was used already, so the price is worked out
        // for this use and not read from the input alone.
        const int32_t cost = game::ShopCell::EffectiveAmount(f.input->medal.front(), f.times);
        // The scroller can hold active cells outside the view. A button whose centre is not
        // between 0 and 1080 across could not be hit by a finger, so its cell is passed over.
        const engine::Vector2 at = engine::UITest::ScreenCenterOf(cell->button->gameObject());
        if (cost > 0 && cost <= medals && at.x > 0 && at.x < 1080) return cell;
    }
    return nullptr;
}

} // namespace

std::vector<std::string> PilotShop(engine::Application& app) {
    std::vector<std::string> lines;
    game::DataManager* store = game::DataManager::instance();
    if (!store) return {"shop: no data store, nothing flown"};
    lines.push_back("shop: wallet before: " + Wallet(*store));
    game::ShopUI* shop = game::ShopUI::Show();
    Frames(app, 4);
    if (!shop || !shop->view) return lines.push_back("shop: the screen did not open"), lines;
    lines.push_back("shop: opened with " + std::to_string(shop->view->CellData().size()) + " recipes listed");
    const engine::GameObject* medalFilter = shop->filterItems.size() > 1 ? shop->filterItems[1].get() : nullptr;
    if (Tap(app, medalFilter)) {
        Frames(app, 4);
        lines.push_back("shop: medal filter pressed: " + std::to_string(shop->view->CellData().size()) + " recipes");
    }
    game::ShopCell* cell = Affordable(*shop, store->data->medal);
    if (!cell) {
        lines.push_back("shop: no medal recipe the wallet affords; nothing bought");
    } else {
        // A copy, taken with the cost before the tap: buying can change the use count or refresh
        // the list, and the line below must name the recipe and price as they were when chosen.
        const game::FormulaView bought = *cell->data;
        const int32_t cost = game::ShopCell::EffectiveAmount(bought.input->medal.front(), bought.times);
        Tap(app, cell->button->gameObject());
        Frames(app, 2);
        if (game::QuesUI* dialog = game::QuesUI::instance();
            dialog && dialog->confirmButton && dialog->confirmButton->gameObject()->activeInHierarchy())
            Tap(app, dialog->confirmButton->gameObject());
        Frames(app, 8);
        lines.push_back("shop: bought \"" + game::Language::Localize(bought.setting.title) + "\" (recipe " +
                        std::to_string(bought.idx) + ") for " + std::to_string(cost) + " medals");
    }
    if (shop->closeButton) Tap(app, shop->closeButton->gameObject());
    Frames(app, 6);
    lines.push_back("shop: wallet after: " + Wallet(*store));
    return lines;
}
