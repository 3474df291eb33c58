#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "game/common/DynamicAttribute.h"

namespace game {

class DataManager;
class IPurchaseManager;

// The purchase interface's value types and the way to the current manager.
struct IPurchaseManagerStatic {
    struct PurchaseItem {
        std::string identifier;
        std::string title;
        std::string currency;  // ISO code
        std::string price;     // the store's decimal price text, as "19.90"
        int32_t reward = 0;
        bool available = false;
    };
    struct PurchaseResult {
        bool result = false;
        std::optional<PurchaseItem> item;
        std::string reason;
        std::string transactionID;  // the store's id of the delivery; empty when nothing was delivered
    };

    // The manager, none before Create.
    static IPurchaseManager* Current();
    static IPurchaseManager* Create();
    // A decimal price in fen, counted exactly ("19.90" is 1990, "6" is 600);
    // none for anything but digits with at most two decimals.
    static std::optional<int64_t> FenOf(std::string_view price);
};

class IPurchaseManager {
public:
    using PurchaseItem = IPurchaseManagerStatic::PurchaseItem;
    using PurchaseResult = IPurchaseManagerStatic::PurchaseResult;
    virtual ~IPurchaseManager() = default;

    // Busy: products are fetched, or a purchase or a restore waits.
    virtual DynamicOrBoolAttribute& Loading() = 0;
    virtual engine::Routine Init(DataManager* data, std::function<void(bool)> callback) = 0;
    virtual std::optional<PurchaseItem> GetPurchaseItem(const std::string& identifier) = 0;
    // Calls back once with the result.
    virtual engine::Routine Purchase(const std::string& identifier, std::function<void(PurchaseResult)> callback) = 0;
    virtual engine::Routine RestorePurchases(std::function<void(PurchaseResult)> callback) = 0;
    // A delivery stays pending at the store until the save holds its payout;
    // then the data store completes it here, and the store delivers it no more.
    virtual void ConfirmPendingPurchase(const std::string& transactionID) = 0;
};

} // namespace game
