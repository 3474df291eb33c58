#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/common/SingletonComponent.h"
#include "game/services/IPurchaseManager.h"

namespace game {

// Purchases. This form has no purchase framework behind it: a scripted store
// (its products, its answers to the next purchases and the deliveries it has
// not been told are complete) stands for the device's store, so tests and
// the main command decide what it delivers, refuses and delivers again.
class MyIAPManager : public SingletonComponent<MyIAPManager>, public IPurchaseManager {
public:
    // Outlives the manager and the data store, as a real store outlives a killed game.
    struct Store {
        struct Product {
            std::string identifier;
            std::string title;
            std::string currency = "CNY";
            std::string price;  // decimal text
            bool available = true;
            bool consumable = true;
        };
        // The answer to the next purchase after frames frames: a delivery (of
        // deliver, or of the product bought when empty) or a failure.
        struct Answer {
            enum class Kind { Deliver, Fail };
            Kind kind = Kind::Deliver;
            int32_t frames = 1;
            std::string reason;
            std::string deliver;
        };
        struct Transaction {
            std::string id;
            std::string identifier;
        };

        const Product* Find(const std::string& identifier) const;

        bool initAnswer = true;
        std::vector<Product> products;
        std::deque<Answer> script;
        std::vector<Transaction> pending;     // delivered, not yet completed: delivered again at each start
        std::vector<Transaction> restorable;  // completed non-consumables
        std::vector<std::string> completed;   // transaction ids, in order
        int32_t nextTransaction = 1;
        // A completion that never reaches the store (the game killed first).
        bool loseCompletions = false;
    };
    // The products of the catalogue that the settings' items price (their
    // debugPrice in fen).
    static std::shared_ptr<Store> SettingsStore();

    DynamicOrBoolAttribute& Loading() override { return inLoadingIAP; }
    engine::Routine Init(DataManager* data, std::function<void(bool)> callback) override;
    std::optional<PurchaseItem> GetPurchaseItem(const std::string& identifier) override;
    engine::Routine Purchase(const std::string& identifier, std::function<void(PurchaseResult)> callback) override;
    engine::Routine RestorePurchases(std::function<void(PurchaseResult)> callback) override;
    void ConfirmPendingPurchase(const std::string& transactionID) override;
    bool SupportRestorePurchase() const { return supportRestore; }

    std::shared_ptr<Store> store;
    bool supportRestore = false;
    std::optional<bool> initResult;
    bool purchaseProcessing = false;
    std::optional<PurchaseResult> purchaseResult;
    DynamicOrBoolAttribute inLoadingIAP;
    DynamicOrBoolAttribute::ZonePtr inFetchingProductIAP, inPurchasingProductIAP, inRestoringProductIAP;

private:
    // The store delivered (a purchase, a restore or a pending order again).
    void OnProcessPurchase(const Store::Transaction& transaction);
    PurchaseItem ItemOf(const Store::Product& product) const;
    void EnsureZones();

    engine::Ref<DataManager> data_;
    bool restoring_ = false;
};

} // namespace game
