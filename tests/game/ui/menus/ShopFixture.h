/*
 * Provides the account, services and cost builders that the shop tests share. MedalCost, GeneCost
 * and IapCost each make a parameter with a single resource kind. The fixture fixes screen size and
 * language, starts the account, then plugs in a product store and a compliance component and
 * starts the purchase service on top of them. Tests may change the formula table, the products or
 * the user type freely, because each is restored or made anew around every test.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Localization.h"
#include "engine/render/Screen.h"
#include "engine/ui/UITest.h"
#include "game/services/MyAntiAddictionManager.h"
#include "game/services/MyIAPManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/BluePrintShortCutUI.h"
#include "game/ui/menus/ShopCell.h"
#include "game/ui/menus/ShopUI.h"
#include "game/ui/widgets/MsgUI.h"
#include "game/ui/widgets/QuesUI.h"
#include "tests/game/data/AccountFixture.h"
#include "tests/game/ui/widgets/WidgetFixture.h"

namespace game::testing {

using Formula = FormulaView;
using Param = FormulaView::Param;
using Setting = FormulaView::Setting;

inline std::shared_ptr<Param> MedalCost(int32_t count) {
    auto p = std::make_shared<Param>();
    p->medal.resize(1);
    p->medal[0].count = count;
    return p;
}
inline std::shared_ptr<Param> GeneCost(int32_t count) {
    auto p = std::make_shared<Param>();
    p->gene.resize(1);
    p->gene[0].count = count;
    return p;
}
// The title repeats the identifier. The identifier has to match a product in the fixture's store
// for a purchase to find its price.
inline std::shared_ptr<Param> IapCost(const std::string& identifier) {
    auto p = std::make_shared<Param>();
    p->iap.resize(1);
    p->iap[0].identifier = identifier;
    p->iap[0].title = identifier;
    return p;
}

// A logged-in account with the purchase and compliance services, on a
// portrait screen with an event system, in English; the shop's screens and
// dialogs made by a test are gone afterwards.
class ShopFixture : public AccountFixture {
protected:
    void SetUp() override {
        engine::Screen::SetResolution(1080, 1920);
        engine::Localization::Instance().LoadFile(engine::Localization::DefaultPath());
        engine::Localization::Instance().SetLanguage("en");
        // Real mouse or keyboard input would disturb the simulated taps, so the event system
        // ignores devices.
        engine::UITest::EnsureEventSystem().readDeviceInput = false;
        // A copy of the whole table, taken before a test can edit it.
        kept = GameSetting::instance()->purchaseSetting.formulas;
        AccountFixture::SetUp();
        products = std::make_shared<MyIAPManager::Store>();
        products->products = {{"item_lv_1", "coins", "CNY", "19.90", true, true},
                              {"item_noads", "no ads", "CNY", "6.00", true, false},
                              {"item_daily", "daily", "CNY", "1.00", true, true}};
        // The products and the compliance component are in place before StartPurchaseService, and
        // the frames after it give the service time to start.
        MyIAPManager::NewInstance()->store = products;
        compliance = store->gameObject()->AddComponent<MyAntiAddictionManager>();
        store->aa = compliance;
        store->StartPurchaseService();
        Frames(4);
    }
    void TearDown() override {
        // The screens go before the account they read from; the formula table is put back last,
        // when no screen is using it.
        ShopUI::DelInstance();
        BluePrintShortCutUI::DelInstance();
        MsgUI::DelInstance();
        QuesUI::DelInstance();
        MyIAPManager::DelInstance();
        AccountFixture::TearDown();
        GameSetting::instance()->purchaseSetting.formulas = kept;
        engine::Localization::Instance().SetLanguage("en");
    }
    // Returns the live settings by reference, so a change made through it takes effect for the
    // account at once.
    static std::vector<Setting>& Table() { return GameSetting::instance()->purchaseSetting.formulas; }

    std::vector<Setting> kept;
    std::shared_ptr<MyIAPManager::Store> products;
    MyAntiAddictionManager* compliance = nullptr;
};

} // namespace game::testing
