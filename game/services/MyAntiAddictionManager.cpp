/*
 * Records payments and pause changes and decides whether a payment may go ahead. A limit check
 * adds up the payments recorded so far and hands the sum to PayAllowed with the current user type.
 * The pause subscription lives from Init until Unsubscribe, which a new Init, OnDestroy and the
 * destructor all call.
 */
#include "game/services/MyAntiAddictionManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"

namespace game {

MyAntiAddictionManager::~MyAntiAddictionManager() { Unsubscribe(); }

void MyAntiAddictionManager::Init(DataManager* store) {
    Unsubscribe();
    store_ = store;
    if (store) pauseSubscription_ = store->onApplicationPause.Add([this](bool paused) { OnApplicationPause(paused); });
}

void MyAntiAddictionManager::PaySucess(int32_t price) { payments_.push_back(price); }

bool MyAntiAddictionManager::PayAllowed(int32_t type, int64_t price, int64_t paidThisMonth) {
    // Comes before the type is looked at, so a zero or negative price is refused for adults too.
    if (price <= 0) return false;
    int64_t once = 0, monthly = 0;
    switch (type) {
    case Adult: return true;
    case Teen: once = 5000, monthly = 20000; break;
    case Young: once = 10000, monthly = 40000; break;
    default: return false;  // guests, children and types the kit does not name
    }
    // Both limits are inclusive: a teen paying 5000 after 15000 reaches exactly 20000 and is
    // allowed, but after 15001 is refused.
    return price <= once && paidThisMonth + price <= monthly;
}

void MyAntiAddictionManager::CheckPayLimit(int32_t price, std::function<void(bool)> callback) {
    payLimitChecks_.push_back(price);
    int64_t paid = 0;
    for (const int32_t p : payments_) paid += p;
    const bool allowed = PayAllowed(userType, price, paid);
    engine::Log::Info("[AntiAddiction] pay limit check: " + std::to_string(price) + (allowed ? " allowed" : " limited"));
    if (callback) callback(allowed);
}

void MyAntiAddictionManager::OnApplicationPause(bool paused) {
    // The starting state is not paused, so a first resume is dropped as well.
    if (paused == paused_) return;
    paused_ = paused;
    pauseChanges_.push_back(paused);
}

void MyAntiAddictionManager::OnDestroy() { Unsubscribe(); }

void MyAntiAddictionManager::Unsubscribe() {
    // The store may go first (one object holds both); its event went with it.
    if (DataManager* store = store_.get(); store && pauseSubscription_) store->onApplicationPause.Remove(pauseSubscription_);
    // Clearing both members makes a second call harmless.
    pauseSubscription_ = 0;
    store_.reset();
}

ENGINE_REGISTER_COMPONENT(MyAntiAddictionManager)

} // namespace game
