/*
 * Opens the shortcut popup for one formula and checks what reaches the card and the store: a
 * confirmed use, a price that changes while the popup is open, and an index outside the table.
 * Frames run between an action and its check, so the popup can take in the change.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "tests/game/ui/menus/ShopFixture.h"

namespace game::testing {
namespace {

using BluePrintShortCutUITest = ShopFixture;

TEST_F(BluePrintShortCutUITest, UsingTheFormulaThroughThePopupPaysAndRefreshesTheCard) {
    ASSERT_TRUE(Work([&] { store->data->medal = 500; }));
    // Genes are compared with the amount held before, while medals start from a set 500: one use
    // costs 100 medals and gives 10 genes.
    const int32_t genes = store->data->gene;
    BluePrintShortCutUI* popup = BluePrintShortCutUI::Show(0);
    Frames(3);
    ASSERT_NE(popup, nullptr);
    ShopCell* card = popup->shopCell.get();
    ASSERT_TRUE(card && card->data);
    EXPECT_EQ(card->name->key(), Table()[0].title);
    EXPECT_EQ(card->data->times, 0);
    ASSERT_TRUE(testing::TapAtCentre(popup->useButton->gameObject()));
    app.Frame();
    QuesUI* dialog = QuesUI::instance();
    ASSERT_TRUE(dialog && dialog->confirmButton) << "formula 0 asks before it is used";
    ASSERT_TRUE(testing::TapAtCentre(dialog->confirmButton->gameObject()));
    Frames(8);
    EXPECT_EQ(store->data->medal, 400);
    EXPECT_EQ(store->data->gene, genes + 10);
    EXPECT_EQ(card->data->times, 1) << "the card took the new view on onFormulaCalculated";
}

TEST_F(BluePrintShortCutUITest, ProductsArrivingReplaceTheCardsPriceText) {
    // The row is rewritten before the popup opens, so the card is built with a store product as
    // its price.
    Table()[14].input = {IapCost("item_lv_1")};
    Table()[14].output = {MedalCost(60)};
    BluePrintShortCutUI* popup = BluePrintShortCutUI::Show(14);
    Frames(3);
    EXPECT_EQ(popup->shopCell->inputText->text(), "CNY19.90");
    products->products[0].price = "25.00";
    // Changing the price alone tells nobody; the event is what makes the open card read the
    // products again.
    store->onReceiveProducts.Invoke();
    Frames(3);
    EXPECT_EQ(popup->shopCell->inputText->text(), "CNY25.00");
}

TEST_F(BluePrintShortCutUITest, AFormulaIndexOutsideTheTableIsRefusedAndPaysNothing) {
    const int32_t medals = store->data->medal;
    engine::LogCapture capture;
    // The table has 24 rows, so 23 is the last valid index and 24 the first one refused.
    for (const int idx : {24, 999, -1}) EXPECT_EQ(BluePrintShortCutUI::Show(idx), nullptr) << idx;
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "there is no formula 24 (the table has 24)"));
    Frames(4);
    EXPECT_EQ(BluePrintShortCutUI::instance(), nullptr);
    EXPECT_EQ(store->data->medal, medals);
}

} // namespace
} // namespace game::testing
