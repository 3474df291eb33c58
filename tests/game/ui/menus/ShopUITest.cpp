/*
 * Tests how the shop picks, orders and shows its formulas. The listing tests call the static rules
 * on hand-made views: filter bits decide which are kept, a sort key decides the order, and the
 * discount percentage feeds one of the sorts. The ShopUITest cases open the real screen over an
 * account, press its controls, run frames so the queued change is stored, and compare the listed
 * cells with the saved configuration. A filter position n stands for the bit 1 << n in that
 * configuration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/services/AdManager.h"
#include "tests/game/ui/menus/ShopFixture.h"

namespace game::testing {
namespace {

using Sort = ConfigDataTypes::LabSortType;

// A formula view with only what the listing reads.
Formula Made(int32_t idx, int32_t order, std::shared_ptr<Param> input = nullptr) {
    // Fields left out keep their defaults, so a case states only what its sort is meant to look
    // at. A null input means a formula that costs nothing in any resource.
    Formula f;
    f.idx = idx;
    f.setting.order = order;
    f.input = std::move(input);
    return f;
}

// Comparing indexes alone makes a wrong order readable in the failure message.
std::vector<int32_t> Indexes(const std::vector<Formula>& list) {
    std::vector<int32_t> out;
    for (const Formula& f : list) out.push_back(f.idx);
    return out;
}

struct SortCase {
    const char* name;
    Sort sort;
    std::vector<Formula> formulas;
    std::vector<int32_t> listed;
};

std::vector<SortCase> SortCases() {
    std::vector<SortCase> cases;
    {
        // Used up (3 of 3) after every formula that is not, whatever the sort.
        Formula used = Made(1, 9, MedalCost(10));
        // This formula has the higher order, 9 against 1, and would lead the default sort if being
        // used up did not outrank it.
        used.times = 3;
        used.maxTimes = 3;
        Formula open = Made(2, 1, MedalCost(10));
        open.maxTimes = 3;
        for (const Sort s : {Sort::Default, Sort::Discount, Sort::Restriction})
            cases.push_back({"used up last", s, {used, open}, {2, 1}});
    }
    {
        // With no uses made, the remainders are simply the limits, 1 and 2. The third has no
        // maximum and must come after those that do, not before them as a remainder of 0 would.
        Formula one = Made(1, 1), two = Made(2, 2), none = Made(3, 3);
        one.maxTimes = 1;
        two.maxTimes = 2;
        cases.push_back({"restriction: remainders 1, 2 and no limit", Sort::Restriction, {none, two, one}, {1, 2, 3}});
    }
    {
        // The three discounts are 20, 0 and 50 percent. The orders 1, 2 and 3 do not follow the
        // same ranking as the discounts, so sorting by order alone would fail.
        Formula cheaper = Made(1, 1, MedalCost(80)), dearer = Made(2, 2, MedalCost(100)), kinds = Made(3, 3, MedalCost(5));
        cheaper.discount = MedalCost(100);  // 20 %
        dearer.discount = MedalCost(80);    // 0 %
        kinds.discount = GeneCost(1);       // 50 %
        cases.push_back({"discount: 50, 20, 0", Sort::Discount, {dearer, cheaper, kinds}, {3, 1, 2}});
    }
    {
        // The pinned and promoted ones have lower orders than the plain one with 9, so they lead
        // only because of their state. Among the plain ones the higher order comes first: 9 before
        // 2.
        Formula pinned = Made(1, 1), promoted = Made(2, 5), plain = Made(3, 9), plainLow = Made(4, 2);
        pinned.pin = true;
        promoted.promotionPeriod = FormulaView::Period{};
        cases.push_back(
            {"default: pinned, promoted, plain by order", Sort::Default, {plainLow, plain, promoted, pinned}, {1, 2, 3, 4}});
    }
    cases.push_back({"a negative order is never listed", Sort::Default, {Made(1, -1), Made(2, 0)}, {2}});
    return cases;
}

TEST(ShopListingTest, TheSortCasesListInTheirOrder) {
    // Filter bits of 1 mean all resources, so nothing is filtered out and only the sort is tested.
    // The last argument is the present time, 0 here.
    for (const SortCase& c : SortCases())
        EXPECT_EQ(Indexes(ShopUI::Listed(c.formulas, 1, c.sort, 0)), c.listed) << c.name << " / sort " << int(c.sort);
}

TEST(ShopListingTest, TheDiscountPercentOfTheReferencePrice) {
    // The percentage is rounded down: 1 against 3 saves 66.67 and gives 66. A price above its
    // reference gives 0, not a negative value; a reference of 0 also gives 0. When the two are of
    // different kinds they cannot be compared, and a flat 50 is used.
    const struct {
        std::shared_ptr<Param> input, reference;
        int32_t percent;
    } cases[] = {
        {MedalCost(80), MedalCost(100), 20}, {MedalCost(100), MedalCost(80), 0}, {MedalCost(5), GeneCost(7), 50},
        {MedalCost(1), MedalCost(3), 66},    {MedalCost(10), MedalCost(0), 0},   {GeneCost(10), nullptr, 0},
        {nullptr, MedalCost(10), 0},
    };
    for (const auto& c : cases) {
        Formula f = Made(0, 0, c.input);
        f.discount = c.reference;
        EXPECT_EQ(ShopUI::CalDiscountForFml(f, 0), c.percent);
    }
}

// Formulas that differ in every field the three sorts read.
std::vector<Formula> Varied() {
    // The loops make 3 * 3 * 2 * 3 * 2 = 108 formulas, including ties, used-up ones and ones
    // without a limit, so that equal keys and mixed states meet in the order test.
    std::vector<Formula> out;
    int32_t idx = 0;
    for (int32_t times : {0, 1, 3})
        for (int32_t maxTimes : {0, 1, 3})
            for (bool pin : {false, true})
                for (int32_t price : {0, 80, 100})
                    for (int32_t order : {1, 2}) {
                        Formula f = Made(idx++, order, MedalCost(price));
                        f.times = times;
                        f.maxTimes = maxTimes;
                        f.pin = pin;
                        if (price == 80) f.discount = MedalCost(100);
                        if (price == 0) f.discount = GeneCost(5);
                        if (order == 2 && !pin) f.promotionPeriod = FormulaView::Period{};
                        out.push_back(f);
                    }
    return out;
}

// A comparator that breaks these rules makes std::sort undefined, and the fault may show only for
// rare inputs. The keys are therefore checked exhaustively, 108 cubed or about 1.26 million
// triples for each sort.
TEST(ShopListingTest, EverySortIsAStrictWeakOrderOverEveryTriple) {
    const std::vector<Formula> all = Varied();
    for (const Sort sort : {Sort::Default, Sort::Discount, Sort::Restriction}) {
        std::vector<ShopUI::SortKey> keys;
        for (const Formula& f : all) keys.push_back(ShopUI::SortKeyOf(f, sort, 0));
        const auto less = [](const ShopUI::SortKey& a, const ShopUI::SortKey& b) { return ShopUI::Before(a, b); };
        const auto same = [&](const ShopUI::SortKey& a, const ShopUI::SortKey& b) { return !less(a, b) && !less(b, a); };
        // Faults are counted and asserted once per sort, which keeps the inner loop cheap and a
        // failure to one line.
        int faults = 0;
        for (const auto& a : keys) {
            // No key may come before itself, and below no two keys may each come before the other.
            faults += less(a, a);
            for (const auto& b : keys) {
                faults += less(a, b) && less(b, a);
                for (const auto& c : keys) {
                    // Order must carry over from a to c through b, and so must being equal; the
                    // second is the rule that a chain of special cases breaks most easily.
                    faults += less(a, b) && less(b, c) && !less(a, c);
                    faults += same(a, b) && same(b, c) && !same(a, c);
                }
            }
        }
        EXPECT_EQ(faults, 0) << "sort " << int(sort);
    }
}

TEST(ShopListingTest, TheFilterBitsKeepTheirResources) {
    const std::vector<Formula> all = {Made(1, 1, MedalCost(1)), Made(2, 1, GeneCost(1)), Made(3, 1, IapCost("item_lv_1")),
                                      Made(4, 1)};
    // Bits 0 and 1 both list everything. Medals are bit 2, genes 4, paid purchases 128, and 64
    // keeps formulas without any cost. Bits combine as a union, so 2 | 4 keeps both kinds, while 8
    // matches none of these four.
    const struct {
        int32_t bits;
        std::vector<int32_t> listed;
    } cases[] = {{0, {1, 2, 3, 4}}, {1, {1, 2, 3, 4}}, {2, {1}}, {4, {2}}, {64, {4}}, {128, {3}}, {8, {}}, {2 | 4, {1, 2}}};
    for (const auto& c : cases) {
        std::vector<int32_t> got = Indexes(ShopUI::Listed(all, c.bits, Sort::Default, 0));
        // Only membership matters here, so the result is sorted to make it independent of the
        // listing order.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.listed) << c.bits;
    }
}

// The shop over the account's own collected formulas.
class ShopUITest : public ShopFixture {
protected:
    ShopUI* Open() {
        ShopUI* shop = ShopUI::Show();
        Frames(4);
        return shop;
    }
    // Reads the views given to the scroller, not the cells on screen, so formulas scrolled out of
    // sight count too.
    std::vector<int32_t> Listed(const ShopUI& shop) { return Indexes(shop.view->CellData()); }
    int32_t StoredFilter() const { return store->data->config.labFilterTypeMaskBit; }
};

TEST_F(ShopUITest, ShowListsTheCollectedFormulasAndRaisesTheClassEvent) {
    ShopUI* raised = nullptr;
    // The listener is added before the shop opens, since the event is raised during opening. It is
    // removed right after, because it captures a local of this test.
    const auto id = ShopUI::OnFormulasChanges.Add([&](ShopUI* shop) { raised = shop; });
    ShopUI* shop = Open();
    ShopUI::OnFormulasChanges.Remove(id);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->view.get(), nullptr) << "made from its template";
    EXPECT_EQ(raised, shop);
    EXPECT_FALSE(shop->GetFormulas().empty());
    EXPECT_EQ(shop->view->CellData().size(), shop->GetFormulas().size());
    EXPECT_FALSE(shop->empty->activeSelf());
    EXPECT_EQ(shop->titleText->key(), "100010");
    EXPECT_FALSE(shop->Filtering());
    // Stored bits 0 show every resource button as selected but All's.
    EXPECT_FALSE(shop->filterSelects[0]->activeSelf());
    for (std::size_t i = 1; i < shop->filterSelects.size(); ++i) EXPECT_TRUE(shop->filterSelects[i]->activeSelf()) << i;
}

TEST_F(ShopUITest, AFilterPositionOutsideAnIntsBitsIsRefusedAndNothingIsQueued) {
    ShopUI* shop = Open();
    engine::LogCapture capture;
    // Position 31 would reach the sign bit of a 32-bit int, and 32, 40 or a negative value cannot
    // be shifted by at all. Each must be refused before it becomes a bit, leaving the stored 0 as
    // it was.
    for (const int32_t position : {31, 32, 40, -1, INT32_MIN}) {
        EXPECT_FALSE(shop->SelectFilterType(position)) << position;
        Frames(3);
        EXPECT_EQ(StoredFilter(), 0) << position;
    }
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "filter position 31 is outside 0 to 30"));
    EXPECT_EQ(ShopUI::ShowWithTab(31, {}, {}), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "the tab 31 is no filter position"));
    EXPECT_TRUE(log.messages.empty()) << "no work ran, so no box";
}

TEST_F(ShopUITest, SelectingAFilterStoresItAndListsByItOnlyWhenItChanges) {
    ShopUI* shop = Open();
    EXPECT_TRUE(shop->SelectFilterType(1));
    Frames(4);
    // Position 1 is stored as 1 << 1 = 2, the medal bit.
    EXPECT_EQ(StoredFilter(), 2);
    EXPECT_TRUE(shop->Filtering());
    for (const Formula& f : shop->view->CellData()) EXPECT_FALSE(f.input->medal.empty()) << f.idx;
    // The number of works queued is taken after the first selection has settled, so the repeated
    // press can be seen to add none.
    const int saves = static_cast<int>(store->works.size());
    EXPECT_TRUE(shop->SelectFilterType(1));
    EXPECT_EQ(static_cast<int>(store->works.size()), saves) << "the filter in force queues no work";
}

TEST_F(ShopUITest, ThreeSortPressesReturnToTheFirstSortAndEachIsStored) {
    ShopUI* shop = Open();
    std::vector<Sort> stored;
    // Each press waits until its choice is stored before the next one, since the next sort follows
    // from the one in force.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(testing::TapAtCentre(shop->sortButton->gameObject()));
        Frames(4);
        stored.push_back(store->data->config.labSortType);
    }
    EXPECT_EQ(stored, (std::vector<Sort>{Sort::Discount, Sort::Restriction, Sort::Default}));
    EXPECT_NE(shop->sortText->text().find("Default"), std::string::npos) << shop->sortText->text();
}

TEST_F(ShopUITest, TheForcedPaidTabListsPaidFormulasAndLeavesTheStoredFilter) {
    // Position 7 is the bit 128, paid purchases. The tab is forced for this opening only: the
    // filter buttons are locked and the stored bits stay 0.
    ShopUI* shop = ShopUI::ShowWithTab(7, {}, {});
    Frames(4);
    ASSERT_NE(shop, nullptr);
    for (const Formula& f : shop->view->CellData()) EXPECT_TRUE(f.input && !f.input->iap.empty()) << f.idx;
    EXPECT_FALSE(shop->filterCanvasGroup->interactable());
    EXPECT_TRUE(shop->tabTitleIcons[7]->gameObject()->activeSelf());
    EXPECT_EQ(StoredFilter(), 0);
    ShopUI::Show();
    Frames(4);
    EXPECT_EQ(shop->view->CellData().size(), shop->GetFormulas().size()) << "the next Show lists by the stored filter";
    EXPECT_FALSE(shop->tabTitleIcons[7]->gameObject()->activeSelf());
}

TEST_F(ShopUITest, AnEmptyShopShowsItsEmptyNoteAndPaysNothing) {
    const int32_t medals = store->data->medal;
    // An empty list passed in is shown as it is; it does not fall back to the account's own
    // formulas as Show() without arguments does.
    ShopUI* shop = ShopUI::Show(std::make_shared<std::vector<Formula>>());
    app.Frame();
    EXPECT_TRUE(shop->view->CellData().empty());
    EXPECT_TRUE(shop->empty->activeSelf());
    EXPECT_EQ(store->data->medal, medals);
}

TEST_F(ShopUITest, HideDropsTheAdvertisementAskedAndClosesThroughTheOverlay) {
    ShopUI* shop = Open();
    AdManager* ads = AdManager::NewInstance();
    int cancelled = 0;
    AdManager::AdRequest request;
    request.type = AdManager::AdRequest::Type::RewardedVideoGameOver;
    request.onCancel = [&] { ++cancelled; };
    // The scripted outcome never finishes, so the request is still active when the shop closes and
    // only the cancel can end it.
    ads->script.push_back({AdManager::Outcome::Kind::Never, 1});
    ads->CacheAd(request.type);
    app.Frame();
    ads->Request(request);
    app.Frame();
    ASSERT_TRUE(ads->Active());
    ASSERT_TRUE(testing::TapAtCentre(shop->closeButton->gameObject()));
    // Closing may take several frames, so the loop waits for the screen to go inactive but gives
    // up after 10, letting the check below fail instead of hanging.
    for (int i = 0; i < 10 && shop->gameObject()->activeSelf(); ++i) app.Frame();
    EXPECT_FALSE(ads->Active());
    EXPECT_EQ(cancelled, 1) << "the request ends, so no wait is left hanging";
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_EQ(ShopUI::instance(), shop) << "kept for the next opening";
    // This manager was created by the test and ShopFixture does not remove it, so it is deleted
    // here.
    AdManager::DelInstance();
}

} // namespace
} // namespace game::testing
