// Real-money purchases and rewarded advertisements as the store sees them:
// the waits inside works and the payout of deliveries.
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/Localization.h"
#include "game/data/DataManager.h"
#include "game/services/AdManager.h"
#include "game/services/IPurchaseManager.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {
std::string Text(const char* key) { return engine::Localization::Instance().Get(key); }

// Falls back to the last entry when the list is shorter: with two entries, level 5 gives index 1.
// The list must not be empty, since there would be no valid index to clamp to;
// ProcessPurchaseResult tests that before calling.
template <class T>
const T& AtLevel(const std::vector<T>& list, int32_t level) {
    const auto last = static_cast<int32_t>(list.size()) - 1;
    return list[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

// The ledger is part of the account data, so a rollback that drops a payout drops its id as well,
// and the delivery can be paid later.
bool InLedger(const UserData& data, const std::string& transactionID) {
    return std::find(data.purchaseLedger.begin(), data.purchaseLedger.end(), transactionID) !=
           data.purchaseLedger.end();
}

double RealNow() {
    const engine::Application* app = engine::Application::Current();
    return app ? app->realTime() : 0.0;
}
} // namespace

// Ends normally when the account has noads or onDone came first, and throws when there is no
// manager, the request is cancelled or the answer is too late. Code that awaits it can hand out
// the reward right after the wait.
engine::Routine DataManager::PlayingAds(AdType type) {
    if (data->noads) co_return;
    AdManager* ads = AdManager::instance();
    if (!ads) throw std::runtime_error(Text("100384"));
    // The first answer stands: a late or second callback changes nothing.
    auto watched = std::make_shared<std::optional<bool>>();
    AdManager::AdRequest request;
    request.sender = gameObject();
    request.type = type;
    // The callbacks hold the shared answer by value, so one that fires after this routine has
    // ended still writes to live memory.
    request.onDone = [watched] {
        if (!*watched) *watched = true;
    };
    request.onCancel = [watched] {
        if (!*watched) *watched = false;
    };
    ads->Request(std::move(request));
    const double deadline = RealNow() + AdAnswerTimeout;
    while (!*watched) {
        // A timeout is stored as a refusal before Cancel is called, so an onCancel fired by it, or
        // a late onDone, finds an answer and leaves it alone.
        if (RealNow() >= deadline) {
            engine::Log::Warning("the advertisement did not answer in time");
            *watched = false;
            // End it at the manager too, so the next request is not refused as a second one.
            if (AdManager* current = AdManager::instance()) current->Cancel();
            break;
        }
        co_await engine::NextFrame{};
    }
    if (!**watched) throw std::runtime_error(Text("100384"));
}

void DataManager::PlayAds(AdType type) { TryAsync(PlayingAds(type)); }

// Buys one product and enters its transaction in the ledger, but hands out no goods itself. The
// reference cfg is read again after the wait, so the caller must keep that object alive until the
// routine ends.
engine::Routine DataManager::ProcessPurchase(const InAppPurchase& cfg) {
    IPurchaseManager* manager = IPurchaseManagerStatic::Current();
    if (manager && manager->Loading().Attribute()) throw std::runtime_error(Text("100265"));
    // No manager gives an empty item, so the next check covers both cases and manager is not null
    // from there on.
    const auto item = manager ? manager->GetPurchaseItem(cfg.identifier) : std::nullopt;
    if (!item) throw std::runtime_error("NO ITEM");
    auto answer = std::make_shared<std::optional<IPurchaseManagerStatic::PurchaseResult>>();
    co_await manager->Purchase(item->identifier, [answer](IPurchaseManagerStatic::PurchaseResult result) {
        if (!*answer) *answer = std::move(result);
    });
    if (!*answer) throw std::runtime_error("NO RESULT");
    const auto& result = **answer;
    if (!result.result) throw std::runtime_error(engine::Localization::Instance().Format("100266", result.reason));
    // Another product delivered stays pending at the store, which delivers it again to be paid as what it is.
    if (!result.item || result.item->identifier != cfg.identifier)
        throw std::runtime_error("PURCHASE OF ANOTHER PRODUCT");
    if (result.transactionID.empty()) throw std::runtime_error("NO TRANSACTION");
    if (InLedger(*data, result.transactionID)) {
        // Already paid and saved: the store may forget it.
        if (IPurchaseManager* current = IPurchaseManagerStatic::Current())
            current->ConfirmPendingPurchase(result.transactionID);
        throw std::runtime_error("PURCHASE ALREADY DELIVERED");
    }
    // The store is not told yet: CompleteDeliveries confirms the id only if the ledger still holds
    // it by then.
    data->purchaseLedger.push_back(result.transactionID);
    deliveriesToComplete.push_back(result.transactionID);
    const int64_t fen = IPurchaseManagerStatic::FenOf(item->price).value_or(0);
    engine::Log::Info("paid " + std::to_string(fen) + " fen for " + item->identifier);
    // Compliance counts the payment (in fen): aa->PaySucess(fen);
}

// Searches the account's formulas for one whose current purchase step sells the identifier, pays
// that formula's output and stops, so one transaction pays one formula. CompleteDeliveries is the
// follow-up of the step.
void DataManager::ProcessPurchaseResult(bool result, const std::string& identifier, const std::string& transactionID) {
    Try(
        [this, result, identifier, transactionID] {
            if (!result) throw std::runtime_error("RESTORE PURCHASE FAILED");
            if (transactionID.empty()) throw std::runtime_error("NO TRANSACTION");
            if (InLedger(*data, transactionID)) {
                if (IPurchaseManager* manager = IPurchaseManagerStatic::Current())
                    manager->ConfirmPendingPurchase(transactionID);
                throw std::runtime_error("PURCHASE ALREADY DELIVERED");
            }
            const auto setting = GameSetting::instance();
            const auto& formulas = setting ? setting->purchaseSetting.formulas
                                           : std::vector<GameSettingShopTypes::PurchaseSetting::Formula>{};
            const int32_t level = data->noads ? 1 : 0;
            for (const auto& [key, record] : data->collect.formulaCollects) {
                const int32_t idx = std::atoi(key.c_str());
                // The key must be the plain decimal form of its index: "07" parses to 7 and "abc"
                // to 0, but neither turns back into the same text, so both are skipped.
                if (key != std::to_string(idx) || idx < 0 || static_cast<std::size_t>(idx) >= formulas.size())
                    continue;
                const auto& formula = formulas[static_cast<std::size_t>(idx)];
                if (formula.input.empty()) continue;
                const auto last = static_cast<int32_t>(formula.input.size()) - 1;
                // Past the last step the last one is used again: with three inputs, times 5 gives
                // index 2.
                const auto& input = *formula.input[static_cast<std::size_t>(std::clamp(record.times, 0, last))];
                if (input.iap.empty() || AtLevel(input.iap, level).identifier != identifier) continue;
                // Recorded only after a match, so a delivery that no formula sells stays out of
                // the ledger and is not confirmed here.
                data->purchaseLedger.push_back(transactionID);
                deliveriesToComplete.push_back(transactionID);
                if (!formula.output.empty()) {
                    const auto lastOut = static_cast<int32_t>(formula.output.size()) - 1;
                    DistributeOutput(*formula.output[static_cast<std::size_t>(std::clamp(record.times, 0, lastOut))],
                                     idx, level, true, {});
                }
                onFormulaCalculated.Invoke(idx);
                return;
            }
            throw std::runtime_error("NO FORMULA EXIST");
        },
        [this] { CompleteDeliveries(); });
}

// The list is emptied even without a manager. An id left unconfirmed that way is still in the
// ledger, so if the store delivers it again the duplicate branch confirms it without a second
// payout.
void DataManager::CompleteDeliveries() {
    IPurchaseManager* manager = IPurchaseManagerStatic::Current();
    // Only what the file holds now: a rolled-back payout is delivered again later.
    for (const std::string& id : deliveriesToComplete)
        if (manager && InLedger(*data, id)) manager->ConfirmPendingPurchase(id);
    deliveriesToComplete.clear();
}

void DataManager::RestorePurchaseItem() {
    IPurchaseManager* manager = IPurchaseManagerStatic::Current();
    if (!manager) return;
    StartCoroutine(manager->RestorePurchases([this](IPurchaseManagerStatic::PurchaseResult result) {
        ProcessPurchaseResult(result.result, result.item ? result.item->identifier : std::string(),
                              result.transactionID);
    }));
}

// Unlike the payout, this does not clamp: a formula with one input is left out for times 1. A
// product sold by several formulas appears once, with the entry of the last one.
std::map<std::string, DataManager::InAppPurchase> DataManager::GetUserIAPs(int32_t times, int32_t level) {
    std::map<std::string, InAppPurchase> iaps;
    const auto setting = GameSetting::instance();
    if (!setting || times < 0 || level < 0) return iaps;
    for (const auto& formula : setting->purchaseSetting.formulas) {
        if (static_cast<int32_t>(formula.input.size()) <= times) continue;
        const auto& input = formula.input[static_cast<std::size_t>(times)];
        if (!input || static_cast<int32_t>(input->iap.size()) <= level) continue;
        const InAppPurchase& iap = input->iap[static_cast<std::size_t>(level)];
        iaps[iap.identifier] = iap;
    }
    return iaps;
}

void DataManager::StartPurchaseService() {
    IPurchaseManager* manager = IPurchaseManagerStatic::Create();
    StartCoroutine(manager->Init(this, [this](bool) { onReceiveProducts.Invoke(); }));
}

void DataManager::StartAdService() {
    inLoadingAD.autoSync = true;
    if (inLoadingAD.Attribute() || data->noads) return;
    AdManager* ads = AdManager::NewInstance();
    // Raised before the start, so a second call during Init returns early. The callback lowers it
    // on failure too, which lets a later call try again.
    inLoadingAD.Attribute(true);
    // The first argument is true on loginTimes 1, 11, 21 and so on.
    StartCoroutine(ads->Init(data->loginTimes % 10 == 1, [this](bool ok) {
        if (ok) {
            if (AdManager* current = AdManager::instance()) current->CacheAllAds();
        }
        inLoadingAD.Attribute(false);
    }));
}

} // namespace game
