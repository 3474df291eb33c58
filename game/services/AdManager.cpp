/*
 * Shows rewarded videos one at a time, with scripted outcomes in place of a real player. A request
 * is shown only if its type is already cached; it then becomes the active one, and a coroutine
 * waits out the scripted frames before ending it. A shown advertisement ends through End, which
 * frees the place before it runs the callback.
 */
#include "game/services/AdManager.h"

#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace game {
namespace {
std::string NameOf(AdManager::AdRequest::Type type) {
    return std::string(engine::EnumListTraits<AdManager::AdRequest::Type>::Name(type));
}
} // namespace

bool AdManager::HasSlot(AdRequest::Type type) {
    const auto n = static_cast<int32_t>(type);
    return n >= 0 && n <= 2;
}

engine::Routine AdManager::Init(bool requestPermissions, std::function<void(bool)> callback) {
    // Only an earlier success is final: an empty or false result lets the start run again.
    if (initResult == true) {
        if (callback) callback(true);
        co_return;
    }
    initResult.reset();
    // The network's start answers on a later frame.
    co_await engine::NextFrame{};
    initResult = initAnswer;
    engine::Log::Info(std::string("ad networks started: ") + (*initResult ? "true" : "false") +
                      (requestPermissions ? " (permissions asked)" : ""));
    if (callback) callback(*initResult);
}

void AdManager::Request(AdRequest request) {
    requested.push_back(request.type);
    if (active_) {
        // One advertisement at a time: the newcomer ends at once.
        if (request.onCancel) request.onCancel();
        return;
    }
    // A miss starts a load but is still refused: with nothing cached, the first request for type 0
    // is cancelled and the next one is shown. Types 3 to 6 miss every time.
    if (!AdCached(request.type)) {
        engine::Log::Info("Cache ad " + NameOf(request.type));
        CacheAd(request.type);
        if (request.onCancel) request.onCancel();
        return;
    }
    cached_.erase(request.type);
    engine::Log::Info("ad shown: " + NameOf(request.type));
    request_ = std::move(request);
    active_ = true;
    Outcome outcome;
    if (!script.empty()) {
        outcome = script.front();
        script.pop_front();
    }
    // The serial ties the wait to this request: if request 1 is cancelled and request 2 shown, the
    // wait holding 1 finds serial_ at 2 and ends nothing.
    StartCoroutine(Deliver(++serial_, outcome));
}

engine::Routine AdManager::Deliver(uint64_t serial, Outcome outcome) {
    // The request stays active, and turns others away, until Done or Cancel is called from
    // elsewhere.
    if (outcome.kind == Outcome::Kind::Never) co_return;
    for (int32_t i = 0; i < outcome.frames; ++i) co_await engine::NextFrame{};
    // A request that ended meanwhile (cancelled by a screen or a timeout) is not answered again.
    if (!active_ || serial != serial_) co_return;
    if (outcome.kind == Outcome::Kind::Reward) Done();
    else Cancel();
}

void AdManager::Done() { End(true); }

void AdManager::Cancel() { End(false); }

void AdManager::End(bool rewarded) {
    if (!active_) return;
    // Moved out and cleared before the callback runs, so that a callback may itself call Request
    // without being turned away by the request just ended.
    AdRequest ended = std::move(request_);
    request_ = {};
    active_ = false;
    engine::Log::Info(rewarded ? "ad done" : "ad cancel");
    // The item shop's and the sign-in's slots are loaded again only when asked.
    if (ended.type != AdRequest::Type::RewardedVideoItemShop && ended.type != AdRequest::Type::RewardedVideoSevenDaySignIn)
        CacheAd(ended.type);
    const std::function<void()>& callback = rewarded ? ended.onDone : ended.onCancel;
    if (callback) callback();
}

void AdManager::CacheAd(AdRequest::Type type, const std::function<void(bool)>& callback) {
    const bool loaded = HasSlot(type);
    if (loaded) cached_.insert(type);
    if (callback) callback(loaded);
}

void AdManager::CacheAllAds() {
    for (int32_t n = 0; n <= 2; ++n) {
        const auto type = static_cast<AdRequest::Type>(n);
        if (!AdCached(type)) CacheAd(type);
    }
}

ENGINE_REGISTER_COMPONENT(AdManager)

} // namespace game
