/*
 * Runs purchases against a scripted store and reports each outcome through callbacks. Init must
 * succeed first: it creates the loading zones, picks the store and hands over again the
 * transactions still pending. Purchase and RestorePurchases then share purchaseProcessing and
 * purchaseResult, so one of them runs at a time. A delivery reaches OnProcessPurchase, which gives
 * it to the waiting routine or, when none waits, to the data store. ConfirmPendingPurchase finally
 * takes the transaction off the pending list.
 */
#include "game/services/MyIAPManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/io/Localization.h"
#include "game/data/DataManager.h"
#include "game/services/MyAntiAddictionManager.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {
// The products the game sells, by the ad-removal default of the settings.
std::vector<std::string> Catalogue(bool adfree) {
    // The order here becomes the order of the store's products. With adfree the list has four ids,
    // without it six.
    std::vector<std::string> ids{"item_lv_1", "item_lv_2", "item_lv_3", "item_lv_4"};
    if (!adfree) {
        ids.push_back("item_noads");
        ids.push_back("item_daily");
    }
    return ids;
}

// Needs a non-negative amount, which SettingsStore ensures by clamping. The zero is padded by
// hand: 605 fen gives 6 and 5, written "6.05" and not "6.5".
std::string DecimalOfFen(int64_t fen) {
    const int64_t cents = fen % 100;
    return std::to_string(fen / 100) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

// An identifier without an entry, such as "item_noads", has a reward of 0. The noads flag changes
// the reward of "item_ad_gene" alone.
int32_t RewardOf(const std::string& identifier, bool noads) {
    if (identifier == "item_ad_gene") return noads ? 20 : 10;
    static const std::array<std::pair<const char*, int32_t>, 4> levels{
        {{"item_lv_1", 60}, {"item_lv_2", 300}, {"item_lv_3", 680}, {"item_lv_4", 1280}}};
    for (const auto& [id, reward] : levels)
        if (identifier == id) return reward;
    return 0;
}
} // namespace

// Callers that know just the interface get the manager through these two functions.
IPurchaseManager* IPurchaseManagerStatic::Current() { return MyIAPManager::instance(); }

IPurchaseManager* IPurchaseManagerStatic::Create() { return MyIAPManager::NewInstance(); }

// Works on the digits rather than a floating-point number, so no fen is lost to rounding. "12.5"
// reads 12, then 125, then pads to 1250 fen; "6" gives 600. Signs, spaces, a leading or trailing
// dot and a third decimal give no value.
std::optional<int64_t> IPurchaseManagerStatic::FenOf(std::string_view price) {
    const std::size_t dot = price.find('.');
    const std::string_view whole = price.substr(0, dot);
    const std::string_view part = dot == std::string_view::npos ? std::string_view{} : price.substr(dot + 1);
    // Twelve whole digits and two decimals make at most fourteen, which int64_t holds, so the sums
    // below cannot overflow.
    if (whole.empty() || whole.size() > 12 || part.size() > 2 || (dot != std::string_view::npos && part.empty()))
        return std::nullopt;
    int64_t fen = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        fen = fen * 10 + (c - '0');
    }
    // Runs twice whatever the length of the part, because each missing decimal must still multiply
    // by ten.
    for (std::size_t i = 0; i < 2; ++i) {
        const char c = i < part.size() ? part[i] : '0';
        if (c < '0' || c > '9') return std::nullopt;
        fen = fen * 10 + (c - '0');
    }
    return fen;
}

// The pointer leads into products, so it holds until that vector changes. An unknown identifier
// gives null.
const MyIAPManager::Store::Product* MyIAPManager::Store::Find(const std::string& identifier) const {
    for (const Product& p : products)
        if (p.identifier == identifier) return &p;
    return nullptr;
}

// Without settings the store is empty and every lookup in it fails. A catalogue id that no item
// prices is left out, and the first item wins when two share an id.
std::shared_ptr<MyIAPManager::Store> MyIAPManager::SettingsStore() {
    auto store = std::make_shared<Store>();
    const auto setting = GameSetting::instance();
    if (!setting) return store;
    const auto& purchase = setting->purchaseSetting;
    for (const std::string& id : Catalogue(purchase.adfree)) {
        for (const auto& item : purchase.items) {
            if (item.identifier != id) continue;
            Store::Product product;
            product.identifier = id;
            product.title = item.title;
            product.price = DecimalOfFen(std::max(item.debugPrice, 0));
            product.consumable = item.consumable;
            store->products.push_back(product);
            break;
        }
    }
    return store;
}

void MyIAPManager::EnsureZones() {
    // The three zones are made together, so the first one stands for all. Init may run again after
    // a failure, and must not make new ones then.
    if (inFetchingProductIAP) return;
    inLoadingIAP.autoSync = true;
    inFetchingProductIAP = inLoadingIAP.GetModifyZone();
    inPurchasingProductIAP = inLoadingIAP.GetModifyZone();
    inRestoringProductIAP = inLoadingIAP.GetModifyZone();
}

engine::Routine MyIAPManager::Init(DataManager* data, std::function<void(bool)> callback) {
    // Only a success is final: after a failed answer a later call asks the store again.
    if (initResult == true) {
        if (callback) callback(true);
        co_return;
    }
    EnsureZones();
    // A store assigned before Init is kept; the settings supply one just when there is none.
    if (!store) store = SettingsStore();
    data_ = data;
    inFetchingProductIAP->Attribute(true);
    co_await engine::NextFrame{};
    initResult = store->initAnswer;
    engine::Log::Info(*initResult ? "IAP OnInitialized" : "IAP OnInitializeFaileds err:PurchasingUnavailable");
    // The caller hears the answer before the pending transactions are handed over below.
    if (callback) callback(*initResult);
    inFetchingProductIAP->Attribute(false);
    // The store delivers again what it was never told is complete.
    if (*initResult) {
        // A copy, because a confirmation during the loop erases from pending and would invalidate
        // the iteration.
        const std::vector<Store::Transaction> again = store->pending;
        for (const Store::Transaction& t : again) OnProcessPurchase(t);
    }
}

// Built anew on each call, so the reward and availability follow the data and settings of that
// moment. Without a data store the reward counts as noads being off; without settings the item is
// unavailable.
IPurchaseManager::PurchaseItem MyIAPManager::ItemOf(const Store::Product& product) const {
    PurchaseItem item;
    item.identifier = product.identifier;
    item.title = product.title;
    item.currency = product.currency;
    item.price = product.price;
    const DataManager* data = data_.get();
    item.reward = RewardOf(product.identifier, data && data->data->noads);
    const auto setting = GameSetting::instance();
    item.available = product.available && setting && setting->purchaseSetting.enable;
    return item;
}

std::optional<IPurchaseManager::PurchaseItem> MyIAPManager::GetPurchaseItem(const std::string& identifier) {
    // No item before a successful Init. An unavailable product, by contrast, is returned with
    // available false.
    if (initResult != true || !store) return std::nullopt;
    const Store::Product* product = store->Find(identifier);
    if (!product) return std::nullopt;
    return ItemOf(*product);
}

engine::Routine MyIAPManager::Purchase(const std::string& identifier, std::function<void(PurchaseResult)> callback) {
    const Store::Product* product = initResult == true && store ? store->Find(identifier) : nullptr;
    // Answers at once and leaves the shared state alone, so a purchase already under way is not
    // disturbed. The null test must precede ItemOf, which takes a reference.
    if (purchaseProcessing || !product || !ItemOf(*product).available) {
        if (callback) callback(PurchaseResult{});
        co_return;
    }
    engine::Log::Info("[IAP] purchase start: '" + identifier + "'");
    // A result left from the last purchase would end the wait further down at once.
    purchaseResult.reset();
    // Set before the first co_await, so a second call is refused and a delivery is routed to this
    // routine.
    purchaseProcessing = true;
    inPurchasingProductIAP->Attribute(true);
    // Every paid purchase passes the minors' payment limit first, whatever
    // the language, with the store's decimal price counted exactly in fen.
    std::string refused;
    const std::optional<int64_t> fen = IPurchaseManagerStatic::FenOf(product->price);
    // The upper bound keeps the cast to int32_t below from changing the amount.
    if (!fen || *fen <= 0 || *fen > INT32_MAX) {
        refused = "the product has no price";
    } else if (MyAntiAddictionManager* compliance = data_ ? data_->AntiAddiction() : nullptr) {
        // Shared with the callback, so the answer has a place to live whichever side finishes
        // first. The first answer counts and later ones are ignored.
        auto allowed = std::make_shared<std::optional<bool>>();
        compliance->CheckPayLimit(static_cast<int32_t>(*fen), [allowed](bool ok) {
            if (!*allowed) *allowed = ok;
        });
        engine::WaitUntil answered{[allowed] { return allowed->has_value(); }};
        co_await std::move(answered);
        if (!**allowed) refused = engine::Localization::Instance().Get("107130");
    }
    if (!refused.empty()) {
        engine::Log::Warning("[IAP] purchase refused: '" + identifier + "': " + refused);
        purchaseProcessing = false;
        inPurchasingProductIAP->Attribute(false);
        PurchaseResult failed;
        failed.item = ItemOf(*product);
        failed.reason = refused;
        if (callback) callback(failed);
        co_return;
    }
    // With an empty script the default answer stands: delivery of the product bought, after one
    // frame.
    Store::Answer answer;
    if (!store->script.empty()) {
        answer = store->script.front();
        store->script.pop_front();
    }
    for (int32_t i = 0; i < answer.frames; ++i) co_await engine::NextFrame{};
    if (answer.kind == Store::Answer::Kind::Deliver) {
        const std::string delivered = answer.deliver.empty() ? identifier : answer.deliver;
        Store::Transaction t{"T" + std::to_string(store->nextTransaction++), delivered};
        // Listed before it is processed, so that a confirmation can find it.
        store->pending.push_back(t);
        OnProcessPurchase(t);
    } else {
        PurchaseResult failed;
        failed.item = ItemOf(*product);
        failed.reason = answer.reason;
        purchaseResult = failed;
    }
    // Both branches above have set the result by now, since purchaseProcessing sent the delivery
    // into purchaseResult.
    co_await engine::WaitUntil{[this] { return purchaseResult.has_value(); }};
    // Cleared before the callback, which may therefore start another purchase. It receives its own
    // copy of the result, so the reset in that purchase does not touch it.
    purchaseProcessing = false;
    inPurchasingProductIAP->Attribute(false);
    if (callback) callback(*purchaseResult);
}

engine::Routine MyIAPManager::RestorePurchases(std::function<void(PurchaseResult)> callback) {
    if (purchaseProcessing || initResult != true || !SupportRestorePurchase()) {
        if (callback) callback(PurchaseResult{});
        co_return;
    }
    engine::Log::Info("[IAP] restore started ...");
    purchaseResult.reset();
    purchaseProcessing = true;
    // Changes just the wording of the log; purchaseProcessing does the routing.
    restoring_ = true;
    inRestoringProductIAP->Attribute(true);
    co_await engine::NextFrame{};
    for (const Store::Transaction& t : store->restorable) OnProcessPurchase(t);
    // A restore with nothing to restore still ends, with nothing delivered.
    if (!purchaseResult) purchaseResult = PurchaseResult{false, std::nullopt, "nothing to restore", {}};
    restoring_ = false;
    purchaseProcessing = false;
    inRestoringProductIAP->Attribute(false);
    if (callback) callback(*purchaseResult);
}

// With a purchase or restore running the result is stored for that routine, which passes it to its
// callback. Otherwise the data store gets the identifier and transaction id directly.
void MyIAPManager::OnProcessPurchase(const Store::Transaction& transaction) {
    engine::Log::Info(std::string(restoring_ ? "[IAP] restore sucess: " : "[IAP] purchase sucess: ") +
                      transaction.identifier);
    PurchaseResult result;
    result.result = true;
    result.transactionID = transaction.id;
    if (const Store::Product* product = store->Find(transaction.identifier)) result.item = ItemOf(*product);
    else result.item = PurchaseItem{transaction.identifier, {}, {}, {}, 0, false};
    if (purchaseProcessing) {
        purchaseResult = result;
        return;
    }
    // Nobody waits for it: the data store pays it out; it stays pending at
    // the store until the save holds it.
    if (DataManager* data = data_.get()) data->ProcessPurchaseResult(true, transaction.identifier, transaction.id);
}

// An id that is not pending is ignored, so confirming twice records one completion.
void MyIAPManager::ConfirmPendingPurchase(const std::string& transactionID) {
    if (!store || store->loseCompletions) return;
    const auto it = std::find_if(store->pending.begin(), store->pending.end(),
                                 [&](const Store::Transaction& t) { return t.id == transactionID; });
    if (it == store->pending.end()) return;
    // Copied before the erase, which ends the life of the element it points to.
    const Store::Transaction done = *it;
    store->pending.erase(it);
    store->completed.push_back(done.id);
    if (store->onCompleted) store->onCompleted(done.id);
    const Store::Product* product = store->Find(done.identifier);
    // Consumables are not kept for a restore, or they would be granted again.
    if (product && !product->consumable) store->restorable.push_back(done);
}

ENGINE_REGISTER_COMPONENT(MyIAPManager)

} // namespace game
