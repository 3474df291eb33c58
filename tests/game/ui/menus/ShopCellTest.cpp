/*
 * Tests the card that shows one shop formula, from its pricing rules to a paid purchase. The first
 * tests call static rules for amounts, countdowns and prices directly. The others take the card
 * inside the recipe popup and feed it views through UpdateContent, either made by hand with
 * Costing or fetched from the account with View. The purchase tests go on to tap the card or call
 * CalculateFormula, run frames for the queue, and compare the medals and the payment-limit checks
 * recorded by the compliance service.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/game/ui/menus/ShopFixture.h"

namespace game::testing {
namespace {

TEST(ShopCellRulesTest, ACostGrowsWithTheUsesPastItsStart) {
    ShopCell::Resource entry;
    entry.count = 10;
    entry.increaseByTimes = 5;
    entry.increaseStartTimes = 2;
    // Uses beyond the start each add the increase: at 4 uses the cost is 10 + (4 - 2) * 5 = 20, at
    // 3 it is 15. At or below 2 uses it stays at the base of 10.
    const std::pair<int32_t, int32_t> cases[] = {{4, 20}, {2, 10}, {0, 10}, {3, 15}};
    for (const auto& [times, amount] : cases) EXPECT_EQ(ShopCell::EffectiveAmount(entry, times), amount) << times;
}

TEST(ShopCellRulesTest, CountdownsShowWholeHoursMinutesAndSecondsAfterTheirCaption) {
    EXPECT_EQ(ShopCell::Countdown(3725, "Resets in"), "Resets in 01:02:05");
    EXPECT_EQ(ShopCell::Countdown(100000, "x"), "x 27:46:40");
    EXPECT_EQ(ShopCell::Countdown(59, ""), "00:00:59");
}

TEST(ShopCellRulesTest, APricesFenIsReadFromItsDecimalTextNotAFloat) {
    // Going through a double would lose a fen: 0.29 * 100 comes out just under 29 and would
    // truncate to 28, and 19.90 has the same problem.
    const std::pair<const char*, int64_t> cases[] = {{"19.90", 1990}, {"6.00", 600}, {"6", 600}, {"0.10", 10}, {"0.29", 29}};
    for (const auto& [price, fen] : cases) EXPECT_EQ(IPurchaseManagerStatic::FenOf(price), fen) << price;
    // Text that is not digits with an optional point and decimals gives no value at all, rather
    // than a guess or zero. Three decimals are refused too, since a fen is the smallest unit.
    for (const char* bad : {"", "abc", "1.999", "-1", "1.", ".5"}) EXPECT_FALSE(IPurchaseManagerStatic::FenOf(bad)) << bad;
}

// A card in the recipe popup, filled with the test's own views.
class ShopCellTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // The popup is opened only to get a real card from its template; the tests then overwrite
        // what it shows.
        BluePrintShortCutUI* popup = BluePrintShortCutUI::Show(0);
        Frames(3);
        ASSERT_NE(popup, nullptr);
        cell = popup->shopCell.get();
        ASSERT_NE(cell, nullptr);
    }
    Formula Costing(std::shared_ptr<Param> input) {
        Formula f;
        f.idx = 0;
        f.setting.title = "561000";
        f.setting.restriction.title = "562000";
        f.input = std::move(input);
        f.output = GeneCost(10);
        return f;
    }
    DataManager::Formula View(int32_t idx) {
        std::optional<DataManager::Formula> view;
        // The answer is written into a local by reference, so the frames must run before the
        // return for a queued reply to arrive. If none comes, the caller gets an empty formula.
        store->GetFormula(idx, [&](std::optional<DataManager::Formula> v) { view = std::move(v); });
        Frames(3);
        return view.value_or(DataManager::Formula{});
    }
    // Formula 13 bought with "item_noads" (6.00) for 5 medals, formula 14 with "item_lv_1" (19.90).
    void PaidFormulas() {
        // These lines edit the shared settings table in place; ShopFixture saves it in SetUp and
        // restores it in TearDown.
        Table()[13].input = {IapCost("item_noads")};
        Table()[13].output = {MedalCost(5)};
        Table()[14].input = {IapCost("item_lv_1")};
        Table()[14].output = {MedalCost(60)};
    }

    ShopCell* cell = nullptr;
};

TEST_F(ShopCellTest, ACostShowsItsAmountFreeInGreenOrNothing) {
    const struct {
        // Zero is a real price and reads "Free" without an icon. A negative count is no price: the
        // text is empty, yet the icon stays.
        int32_t count;
        const char* shown;
        engine::Color color;
        bool icon;
    } cases[] = {{30, "30", ShopCell::kWhite, true}, {0, "Free", ShopCell::kGreen, false}, {-4, "", ShopCell::kWhite, true}};
    for (const auto& c : cases) {
        cell->UpdateContent(Costing(MedalCost(c.count)));
        EXPECT_EQ(cell->inputText->text(), c.shown) << c.count;
        EXPECT_EQ(cell->inputText->color(), c.color) << c.count;
        EXPECT_EQ(cell->inputImage->gameObject()->activeSelf(), c.icon) << c.count;
    }
    Formula grown = Costing(MedalCost(10));
    // The view holds its cost as const, but MedalCost made the object non-const, so it may be
    // changed through the cast. With 4 uses the card shows 10 + 2 * 5 = 20.
    std::const_pointer_cast<Param>(grown.input)->medal[0].increaseByTimes = 5;
    std::const_pointer_cast<Param>(grown.input)->medal[0].increaseStartTimes = 2;
    grown.times = 4;
    cell->UpdateContent(grown);
    EXPECT_EQ(cell->inputText->text(), "20");
}

TEST_F(ShopCellTest, TheUseLimitShowsTicksUpToEightAndACountAbove) {
    Formula f = Costing(MedalCost(10));
    f.maxTimes = 3;
    f.times = 1;
    cell->UpdateContent(f);
    ASSERT_EQ(cell->restrictionTimes.size(), 5u);
    EXPECT_TRUE(cell->restriction->activeSelf());
    // The ticks fill from the end: a limit of 3 uses the last three of the five widgets, indexes 2
    // to 4. One use made switches on the first of these, index 2.
    const bool shown[] = {false, false, true, true, true};
    const bool on[] = {false, false, true, false, false};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(cell->restrictionTimes[i]->gameObject()->activeSelf(), shown[i]) << i;
        if (shown[i]) {
            EXPECT_EQ(cell->restrictionTimes[i]->isOn(), on[i]) << i;
        }
    }
    // Ten is above the tick range, so the limit becomes text, in red here because all uses are
    // spent.
    f.maxTimes = 10;
    f.times = 10;
    cell->UpdateContent(f);
    EXPECT_EQ(cell->restrictionTitle->text(), "Daily limit 10/10");
    EXPECT_EQ(cell->restrictionTitle->color(), ShopCell::kRed);
    for (const auto& tick : cell->restrictionTimes) EXPECT_FALSE(tick->gameObject()->activeSelf());
}

TEST_F(ShopCellTest, TwoOutputKindsDrawInTheTwoImagesAndJoinTheirTexts) {
    Formula f = Costing(MedalCost(10));
    auto both = MedalCost(5);
    // Adding genes to a medal output makes one parameter with two kinds, which moves the card from
    // its single image to the pair.
    both->gene = GeneCost(3)->gene;
    f.output = both;
    cell->UpdateContent(f);
    EXPECT_FALSE(cell->outputImage->gameObject()->activeSelf());
    for (const auto& image : cell->outputImage2) EXPECT_TRUE(image->gameObject()->activeSelf());
    EXPECT_EQ(cell->outputText->text(), "5 medals+3 genes");
}

TEST_F(ShopCellTest, AReferencePriceOfZeroIsNotShownAndSaysSo) {
    Formula f = Costing(MedalCost(80));
    f.discount = MedalCost(100);
    cell->UpdateContent(f);
    EXPECT_TRUE(cell->promotionDiscount->activeSelf());
    EXPECT_EQ(cell->promotionDiscountText->text(), "100");
    engine::LogCapture capture;
    // The same card showed a reference price a moment ago, so this also proves that the old block
    // is hidden again.
    f.discount = MedalCost(0);
    cell->UpdateContent(f);
    EXPECT_FALSE(cell->promotionDiscount->activeSelf());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "a reference price of 0"));
}

TEST_F(ShopCellTest, ATapWhileTheCountdownRunsSaysSoAndUsesNothing) {
    Formula f = Costing(MedalCost(10));
    f.maxTimes = 1;
    f.setting.restriction.canUseWhenTimeOutAndResetOnUse = true;
    // The finish lies 600 s after the pinned time, so the countdown is running. Further down it is
    // set to kStart itself, and a finish equal to the present counts as over.
    f.restrictionFinishTime = kStart + 600;
    cell->UpdateContent(f);
    EXPECT_TRUE(cell->restriction->activeSelf());
    const int32_t medals = store->data->medal;
    ASSERT_TRUE(testing::TapAtCentre(cell->button->gameObject()));
    Frames(4);
    ASSERT_NE(MsgUI::instance(), nullptr);
    EXPECT_EQ(MsgUI::instance()->content(), "The countdown has not finished");
    EXPECT_EQ(store->data->medal, medals);
    f.restrictionFinishTime = kStart;
    cell->UpdateContent(f);
    EXPECT_FALSE(cell->restriction->activeSelf()) << "run out: the block goes";
}

// The minors' notice shows in every language and the purchase itself asks
// the payment limit, in fen read from the store's price text.
TEST_F(ShopCellTest, ATeenSeesTheNoticeInEveryLanguageAndThePurchaseAsksTheLimitInFen) {
    PaidFormulas();
    // The user type decides whether the notice appears; the limit check that follows does not
    // depend on it.
    compliance->userType = MyAntiAddictionManager::Teen;
    const struct {
        const char* language;
        int32_t idx;
        const char* line;
        int32_t fen;
    } cases[] = {{"zh", 13, "单次充值金额不超过50元人民币", 600}, {"en", 14, "at most 50 yuan a payment", 1990}};
    int32_t medals = store->data->medal;
    for (const auto& c : cases) {
        engine::Localization::Instance().SetLanguage(c.language);
        cell->UpdateContent(View(c.idx));
        ASSERT_TRUE(testing::TapAtCentre(cell->button->gameObject())) << c.language;
        app.Frame();
        MsgUI* box = MsgUI::instance();
        ASSERT_TRUE(box && box->visible()) << c.language;
        EXPECT_NE(box->content().find(c.line), std::string::npos) << box->content();
        // The check list grows across both rounds. In the second it already ends with 600 from the
        // first, so the last entry is compared instead of expecting an empty list.
        EXPECT_TRUE(compliance->payLimitChecks().empty() || compliance->payLimitChecks().back() != c.fen)
            << "asked only once the notice is closed";
        box->Close();
        Frames(8);
        ASSERT_FALSE(compliance->payLimitChecks().empty());
        EXPECT_EQ(compliance->payLimitChecks().back(), c.fen) << c.language;
        // The running total follows the outputs set in PaidFormulas: 5 medals for formula 13 and
        // 60 for formula 14.
        medals += c.idx == 13 ? 5 : 60;
        EXPECT_EQ(store->data->medal, medals) << c.language;
    }
}

TEST_F(ShopCellTest, ALimitedOrUnpricedPurchasePaysNothingAndSaysWhy) {
    PaidFormulas();
    // The manager shares this store object, so blanking the price here is what the purchase sees.
    products->products[0].price = "";  // item_lv_1 without a price
    const int32_t medals = store->data->medal;
    store->CalculateFormula(14);
    Frames(8);
    EXPECT_EQ(store->data->medal, medals);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_NE(log.messages.back().find("the product has no price"), std::string::npos) << log.messages.back();
    compliance->userType = MyAntiAddictionManager::Unknown;  // a guest
    store->CalculateFormula(13);
    Frames(8);
    EXPECT_EQ(store->data->medal, medals);
    // A single entry shows that the unpriced purchase stopped before the limit was asked; only the
    // 6.00 one got that far.
    EXPECT_EQ(compliance->payLimitChecks(), (std::vector<int32_t>{600}));
    EXPECT_NE(log.messages.back().find("over your account's limit"), std::string::npos) << log.messages.back();
    EXPECT_TRUE(compliance->payments().empty());
}

TEST_F(ShopCellTest, AnAdultSeesNoNoticeAndTheLimitIsStillAsked) {
    PaidFormulas();
    cell->UpdateContent(View(13));
    ASSERT_TRUE(testing::TapAtCentre(cell->button->gameObject()));
    Frames(8);
    // The box may never have been created, so a missing instance counts as not shown.
    EXPECT_TRUE(MsgUI::instance() == nullptr || !MsgUI::instance()->visible());
    EXPECT_EQ(compliance->payLimitChecks(), (std::vector<int32_t>{600}));
}

} // namespace
} // namespace game::testing
