/*
 * Checks that a real-money purchase is paid out once, whatever happens between the device store,
 * the running game and the save file. Using a formula asks the scripted store for its product; the
 * delivery pays genes or medals and enters the transaction in the purchase ledger, and only after
 * the save is the store told that it is complete. Until then the store keeps the delivery pending
 * and hands it over again at the next start, where the ledger decides whether it still has to be
 * paid. Restart plays that kill and new start over the same file and store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/io/Localization.h"
#include "game/services/MyAntiAddictionManager.h"
#include "game/services/MyIAPManager.h"
#include "game/settings/GameSetting.h"
#include "tests/game/data/AccountFixture.h"

namespace game::testing {
namespace {

using Setting = FormulaView::Setting;
using Param = FormulaView::Param;
using Store = MyIAPManager::Store;

constexpr int32_t kCoins = 14;  // buys 60 genes with "item_lv_1" at 19.90
constexpr int32_t kNoAds = 13;  // buys 5 medals with "item_noads" at 6.00

std::shared_ptr<Param> Iap(const std::string& identifier) {
    auto p = std::make_shared<Param>();
    p->iap.resize(1);
    p->iap[0].identifier = identifier;
    return p;
}

std::shared_ptr<Param> Pays(int32_t genes, int32_t medals) {
    auto p = std::make_shared<Param>();
    p->gene.resize(1);
    p->gene[0].count = genes;
    p->medal.resize(1);
    p->medal[0].count = medals;
    return p;
}

// An account whose formulas 14 and 13 are bought with real money from a
// scripted store that outlives the game (a kill and a new start keep it).
class PurchaseDeliveryTest : public AccountFixture {
protected:
    void SetUp() override {
        // The formula table belongs to the shared settings, so a copy is kept here and TearDown
        // puts it back last.
        kept = GameSetting::instance()->purchaseSetting.formulas;
        auto& table = GameSetting::instance()->purchaseSetting.formulas;
        // Empty formulas fill the table, so that the indexes 13 and 14 exist and no other formula
        // sells anything.
        table.assign(24, Setting{});
        table[kCoins].input = {Iap("item_lv_1")};
        table[kCoins].output = {Pays(60, 0)};
        table[kNoAds].input = {Iap("item_noads")};
        table[kNoAds].output = {Pays(0, 5)};
        AccountFixture::SetUp();
        shop = std::make_shared<Store>();
        shop->products = {{"item_lv_1", "coins", "CNY", "19.90", true, true},
                          {"item_noads", "no ads", "CNY", "6.00", true, false},
                          {"item_daily", "daily", "CNY", "1.00", true, true}};
        StartServices();
    }
    void TearDown() override {
        // Goes first, so that a hook left over from a test that stopped early cannot throw while
        // the rest is taken down.
        SaveFileStore::beforeStage = nullptr;
        MyIAPManager::DelInstance();
        AccountFixture::TearDown();
        GameSetting::instance()->purchaseSetting.formulas = kept;
    }
    // The manager gets its device store before the purchase service starts, since pending
    // deliveries come back at the start; the four frames give them time to be handled.
    void StartServices() {
        MyIAPManager::NewInstance()->store = shop;
        MyIAPManager::instance()->supportRestore = true;
        compliance = store->gameObject()->AddComponent<MyAntiAddictionManager>();
        store->aa = compliance;
        store->StartPurchaseService();
        Frames(4);
    }
    // A kill and a new start: a new store instance over the file, a new
    // purchase manager over the same device store.
    void Restart() {
        // Both managers go and a frame runs before new ones are made. Load then brings back only
        // what reached the file, while shop lives on because the fixture holds it.
        MyIAPManager::DelInstance();
        DataManager::DelInstance();
        app.Frame();
        store = DataManager::NewInstance();
        store->Load();
        store->login = true;
        store->StartWorking();
        StartServices();
    }
    bool Use(int32_t idx) {
        bool ok = false;
        store->CalculateFormula(idx, [&] { ok = true; });
        Frames(6);
        return ok;
    }
    // True means that no message was shown, as a refused delivery shows one; the payment itself
    // has to be checked apart.
    bool Delivered(bool result, const std::string& identifier, const std::string& transaction) {
        const std::size_t before = log.messages.size();
        store->ProcessPurchaseResult(result, identifier, transaction);
        Frames(3);
        return log.messages.size() == before;
    }

    std::vector<Setting> kept;
    std::shared_ptr<Store> shop;
    MyAntiAddictionManager* compliance = nullptr;
};

TEST_F(PurchaseDeliveryTest, APurchaseIsPaidOnceAndCompletedOnlyOnceSaved) {
    std::vector<std::string> ledgerWhenTold;
    // Reads the file at the moment the store is told, so a completion sent before the save would
    // find this ledger empty.
    shop->onCompleted = [&](const std::string&) { ledgerWhenTold = Saved().purchaseLedger; };
    ASSERT_TRUE(Use(kCoins));
    EXPECT_EQ(Saved().gene, 60);
    EXPECT_EQ(Saved().purchaseLedger, (std::vector<std::string>{"T1"}));
    EXPECT_EQ(ledgerWhenTold, (std::vector<std::string>{"T1"})) << "the file held the delivery before the store was told";
    EXPECT_EQ(shop->completed, (std::vector<std::string>{"T1"}));
    EXPECT_TRUE(shop->pending.empty());
    EXPECT_EQ(compliance->payments(), (std::vector<int32_t>{1990})) << "19.90 counted as 1990 fen";
    EXPECT_EQ(Saved().collect.formulaCollects.at(std::to_string(kCoins)).times, 1);
}

// Saved, but the game is killed before the store hears of it: the store
// delivers it again at the next start, and the ledger pays nothing more.
TEST_F(PurchaseDeliveryTest, AKillAfterTheSaveDoesNotPayTwice) {
    // The completion gets lost, so T1 stays pending although it is paid and in the ledger.
    shop->loseCompletions = true;
    ASSERT_TRUE(Use(kCoins));
    ASSERT_EQ(shop->pending.size(), 1u);
    shop->loseCompletions = false;
    Restart();
    EXPECT_EQ(Saved().gene, 60);
    EXPECT_TRUE(shop->pending.empty()) << "the delivery was completed at the new start";
    EXPECT_EQ(LastMessage(), "PURCHASE ALREADY DELIVERED");
    Restart();
    EXPECT_EQ(Saved().gene, 60);
}

// Killed after the payout but before the save: nothing of it reached the
// file, the store still holds the delivery, and the next start pays it once.
TEST_F(PurchaseDeliveryTest, AKillBeforeTheSavePaysOnceAtTheNextStart) {
    // Throws when the save reaches a stage, so the work fails after the payout and the genes in
    // memory are back at 0.
    SaveFileStore::beforeStage = [](SaveFileStore::Stage) { throw std::runtime_error("killed"); };
    EXPECT_FALSE(Use(kCoins));
    SaveFileStore::beforeStage = nullptr;
    EXPECT_EQ(store->data->gene, 0);
    ASSERT_EQ(shop->pending.size(), 1u);
    EXPECT_TRUE(shop->completed.empty());
    Restart();
    EXPECT_EQ(Saved().gene, 60);
    EXPECT_EQ(Saved().purchaseLedger, (std::vector<std::string>{"T1"}));
    EXPECT_TRUE(shop->pending.empty());
    Restart();
    EXPECT_EQ(Saved().gene, 60);
}

TEST_F(PurchaseDeliveryTest, ARestorePaysNothingTheLedgerHolds) {
    ASSERT_TRUE(Use(kNoAds));
    EXPECT_EQ(Saved().medal, 5);
    store->RestorePurchaseItem();
    Frames(6);
    EXPECT_EQ(Saved().medal, 5);
    EXPECT_EQ(LastMessage(), "PURCHASE ALREADY DELIVERED");
    // The same store on a new account (a new phone): the restore pays once.
    ASSERT_TRUE(Work([&] {
        // Back to a new account with 0 medals and no known transactions, so the 5 medals seen
        // after the next restore are newly paid and not left over.
        store->Init();
        store->data->purchaseLedger.clear();
    }));
    store->RestorePurchaseItem();
    Frames(6);
    EXPECT_EQ(Saved().medal, 5);
    store->RestorePurchaseItem();
    Frames(6);
    EXPECT_EQ(Saved().medal, 5);
}

TEST_F(PurchaseDeliveryTest, BadDeliveriesAreRefusedWithNothingPaidOrLost) {
    struct Case {
        const char* name;
        std::vector<Store::Answer> script;
        std::string message;
        std::size_t pendingAfter;  // deliveries the store keeps to deliver again
    };
    using K = Store::Answer::Kind;
    // A refusal by the store leaves nothing to deliver. A delivery of the wrong product is not
    // completed, so it stays pending and is not lost.
    const std::vector<Case> cases{
        {"refused by the store", {{K::Fail, 1, "UserCancelled", {}}},
         engine::Localization::Instance().Format("100266", "UserCancelled"), 0},
        {"another product delivered", {{K::Deliver, 1, {}, "item_daily"}}, "PURCHASE OF ANOTHER PRODUCT", 1},
    };
    for (const Case& c : cases) {
        shop->script.assign(c.script.begin(), c.script.end());
        shop->pending.clear();
        EXPECT_FALSE(Use(kCoins)) << c.name;
        EXPECT_EQ(LastMessage(), c.message) << c.name;
        EXPECT_EQ(Saved().gene, 0) << c.name;
        EXPECT_TRUE(Saved().purchaseLedger.empty()) << c.name;
        EXPECT_EQ(shop->pending.size(), c.pendingAfter) << c.name;
        EXPECT_EQ(Saved().collect.formulaCollects.at(std::to_string(kCoins)).times, 0) << c.name;
    }
    // An unknown product, and a manager busy fetching products.
    auto& table = GameSetting::instance()->purchaseSetting.formulas;
    table[kCoins].input = {Iap("item_unknown")};
    EXPECT_FALSE(Use(kCoins));
    EXPECT_EQ(LastMessage(), "NO ITEM");
    table[kCoins].input = {Iap("item_lv_1")};
    MyIAPManager::instance()->inFetchingProductIAP->Attribute(true);
    EXPECT_FALSE(Use(kCoins));
    EXPECT_EQ(LastMessage(), engine::Localization::Instance().Get("100265"));
    MyIAPManager::instance()->inFetchingProductIAP->Attribute(false);
    EXPECT_TRUE(compliance->payments().empty());

    // Deliveries no buyer waited for.
    struct Delivery {
        bool result;
        const char* identifier;
        const char* transaction;
        bool paid;
        const char* message;
    };
    // S1 pays 60 genes the first time and nothing the second, as the ledger holds it by then. An
    // empty transaction is refused: the ledger could not tell one such delivery from another.
    const std::vector<Delivery> deliveries{
        {true, "item_lv_1", "S1", true, ""},
        {true, "item_lv_1", "S1", false, "PURCHASE ALREADY DELIVERED"},
        {true, "item_unknown", "S2", false, "NO FORMULA EXIST"},
        {true, "item_lv_1", "", false, "NO TRANSACTION"},
        {false, "item_lv_1", "S3", false, "RESTORE PURCHASE FAILED"},
    };
    for (const Delivery& d : deliveries) {
        const int32_t genes = Saved().gene;
        EXPECT_EQ(Delivered(d.result, d.identifier, d.transaction), d.paid) << d.identifier << " " << d.transaction;
        EXPECT_EQ(Saved().gene - genes, d.paid ? 60 : 0) << d.identifier << " " << d.transaction;
        if (!d.paid) {
            EXPECT_EQ(LastMessage(), d.message);
        }
    }
    EXPECT_EQ(Saved().collect.formulaCollects.at(std::to_string(kCoins)).times, 0) << "a delivery counts no use";
}

TEST_F(PurchaseDeliveryTest, PricesAreCountedInFenFromTheirDecimalText) {
    // Working on the text keeps the count exact: as a double, 0.29 * 100 falls just under 29 and
    // would be cut to 28. A single decimal counts as tens, so 19.9 is 1990. A sign, an exponent, a
    // comma, a third decimal or a missing digit on either side of the dot gives no value.
    const std::vector<std::pair<const char*, std::optional<int64_t>>> cases{
        {"19.90", 1990}, {"19.9", 1990}, {"0.07", 7}, {"6", 600}, {"0.29", 29}, {"1280.00", 128000},
        {"", std::nullopt}, {"1.234", std::nullopt}, {"-1", std::nullopt}, {"1e3", std::nullopt},
        {"12.", std::nullopt}, {".5", std::nullopt}, {"1,00", std::nullopt},
    };
    for (const auto& [text, fen] : cases) EXPECT_EQ(IPurchaseManagerStatic::FenOf(text), fen) << text;
}

TEST_F(PurchaseDeliveryTest, TheUsersPurchaseEntriesByTimesAndLevel) {
    auto& table = GameSetting::instance()->purchaseSetting.formulas;
    // The first argument of GetUserIAPs picks a formula's input, the second an entry in that
    // input's list. Formula 13 now has item_noads as input 0 and, as input 1, item_lv_2 at level 0
    // and item_lv_3 at level 1.
    table[kNoAds].input = {Iap("item_noads"), Iap("item_lv_2")};
    table[kNoAds].input[1]->iap.push_back(table[kNoAds].input[1]->iap[0]);
    table[kNoAds].input[1]->iap[1].identifier = "item_lv_3";
    // Formulas 13 and 14 both have an input 0, hence two entries. No formula has an input 2, and
    // -1 is below the range, so both of those give an empty result.
    EXPECT_EQ(DataManager::GetUserIAPs(0, 0).size(), 2u);
    EXPECT_EQ(DataManager::GetUserIAPs(1, 0).count("item_lv_2"), 1u);
    EXPECT_EQ(DataManager::GetUserIAPs(1, 1).count("item_lv_3"), 1u);
    EXPECT_TRUE(DataManager::GetUserIAPs(2, 0).empty());
    EXPECT_TRUE(DataManager::GetUserIAPs(-1, 0).empty());
}

} // namespace
} // namespace game::testing
