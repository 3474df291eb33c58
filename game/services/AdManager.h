#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/common/SingletonComponent.h"
#include "game/services/AdManagerTypes.h"

namespace game {

// Rewarded videos. Every request ends with exactly one of its callbacks:
// onDone when the player earned the reward, onCancel in every other case.
// This form has no advertising network behind it: what the player does with
// a shown advertisement comes from a script of outcomes, one per shown
// advertisement, so tests and the main command decide it frame by frame.
class AdManager : public SingletonComponent<AdManager>, public AdManagerTypes {
public:
    struct AdRequest : AdRequestTypes {
        engine::Ref<engine::GameObject> sender;
        Type type = Type::RewardedVideoGameOver;
        std::function<void()> onDone;
        std::function<void()> onCancel;
    };

    // What the player does with the next shown advertisement, after frames
    // frames: earns the reward, closes it early, gets a reward event that the
    // network did not verify (no reward), or never answers.
    struct Outcome {
        enum class Kind { Reward, Close, RewardUnverified, Never };
        Kind kind = Kind::Reward;
        int32_t frames = 1;
    };

    // The primary network's name as analytics reports it (a value of the
    // build's configuration; the services' settings set it).
    static inline std::string ADProvider = "primary";

    // Types 0 to 2 have a slot; the others are never loaded, so they always end in onCancel.
    static bool HasSlot(AdRequest::Type type);

    // Starts the networks; the callback gets the outcome (true in this form,
    // unless initAnswer says otherwise).
    engine::Routine Init(bool requestPermissions, std::function<void(bool)> callback);
    // Shows an advertisement for the request or refuses it at once.
    void Request(AdRequest request);
    // The active request earned its reward / ended without it; nothing without one.
    void Done();
    void Cancel();
    bool AdCached(AdRequest::Type type) const { return cached_.count(type) != 0; }
    void CacheAd(AdRequest::Type type, const std::function<void(bool)>& callback = {});
    void CacheAllAds();
    bool Active() const { return active_; }

    std::optional<bool> initResult;
    bool initAnswer = true;
    // The player's answers to the advertisements shown next, oldest first;
    // with none left the player watches to the reward on the next frame.
    std::deque<Outcome> script;
    // Every request received, in order (what the run and the store asked for).
    std::vector<AdRequest::Type> requested;

private:
    engine::Routine Deliver(uint64_t serial, Outcome outcome);
    // Ends the active request with exactly one of its callbacks.
    void End(bool rewarded);

    AdRequest request_;
    bool active_ = false;
    uint64_t serial_ = 0;
    std::set<AdRequest::Type> cached_;
};

} // namespace game
