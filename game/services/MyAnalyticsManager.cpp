/*
 * Turns the game's events and the stages of a rewarded advertisement into analytics SDK calls.
 * Start names the current placement and starts its timer; pause, resume, reward and stop then act
 * on that placement, and do nothing when there is none. Stop clears it, so a reward has to be
 * reported before the stop. Update flushes the SDK at a fixed interval.
 */
#include "game/services/MyAnalyticsManager.h"

#include <charconv>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/services/AdManager.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

using engine::sdk::AnalyticsSdk;

// Often enough that a session's events reach the collector while it plays.
constexpr float kFlushSeconds = 10;

AnalyticsSdk& Sdk() { return AnalyticsSdk::Instance(); }

} // namespace

void MyAnalyticsManager::Init() {
    // Without a settings object the channel is left empty and the SDK is still started.
    const auto setting = GameSetting::instance();
    dimension1_ = setting ? setting->purchaseSetting.channel : std::string{};
    Sdk().InitializeInternal();
    Sdk().SetCustomDimension01(dimension1_);
    Sdk().SetEnabledManualSessionHandling(true);
    Sdk().Initialize();
    initialised_ = true;
}

void MyAnalyticsManager::OnEvent(const std::string& name) { OnEvent(name, {}); }

void MyAnalyticsManager::OnEvent(const std::string& name, const Fields& fields) {
    // Recorded before the SDK call and in the original text form, even when the value is sent as a
    // number below.
    sent_.push_back(Event{name, fields});
    // The release event's one value is a whole number; every other value is text.
    if (name == "ON_RELEASE_MON_ID" && fields.size() == 1) {
        const auto& [field, text] = *fields.begin();
        long long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must parse: "42" is sent as the number 42, while "42x", an empty text or
        // a number out of range falls through and is sent as text.
        if (error == std::errc() && end == text.data() + text.size()) {
            Sdk().AddDesignEvent(name, field, value);
            return;
        }
    }
    Sdk().AddDesignEvent(name, fields);
}

// ADProvider is read on each call, so a name set after Init still takes effect.
std::string MyAnalyticsManager::Provider(const std::string& given) {
    return given.empty() ? AdManager::ADProvider : given;
}

void MyAnalyticsManager::OnRewardedADStart(const std::string& adType) {
    engine::Log::Info("[analytis] rewarded ad start : " + adType);
    // The timer is keyed by this same text, so the later stages must use the stored value to reach
    // it.
    currentRewardedAdType = adType;
    Sdk().StartTimer(adType);
}

void MyAnalyticsManager::OnRewardedADPause() {
    if (!currentRewardedAdType) return;
    engine::Log::Info("[analytis] rewarded ad pause : " + *currentRewardedAdType);
    Sdk().PauseTimer(*currentRewardedAdType);
}

void MyAnalyticsManager::OnRewardedADResume() {
    if (!currentRewardedAdType) return;
    engine::Log::Info("[analytis] rewarded ad resume : " + *currentRewardedAdType);
    Sdk().ResumeTimer(*currentRewardedAdType);
}

void MyAnalyticsManager::OnRewardedADStop(const std::string& adProvider) {
    if (!currentRewardedAdType) return;
    // A copy, since the timer, the log and the event all need the name, and the member is reset at
    // the end.
    const std::string placement = *currentRewardedAdType;
    const long long elapsed = Sdk().StopTimer(placement);
    engine::Log::Info("[analytis] rewarded ad done : " + placement + " duration : " + std::to_string(elapsed));
    Sdk().AddAdEvent(AnalyticsSdk::AdAction::Show, AnalyticsSdk::AdType::RewardedVideo, Provider(adProvider),
                     placement, elapsed);
    currentRewardedAdType.reset();
}

void MyAnalyticsManager::OnRewardedADRewardReceived(const std::string& adProvider) {
    // The placement is kept here, because the stop that follows still needs it to read the timer.
    if (!currentRewardedAdType) return;
    Sdk().AddAdEvent(AnalyticsSdk::AdAction::RewardReceived, AnalyticsSdk::AdType::RewardedVideo,
                     Provider(adProvider), *currentRewardedAdType);
}

// Takes the type from the caller and leaves the current placement alone, so it also works for an
// advertisement that never started.
void MyAnalyticsManager::OnRewardedADShowFailed(const std::string& adType, const std::string& adProvider) {
    engine::Log::Info("[analytic] OnRewardedADShowFailed " + adType);
    Sdk().AddAdEvent(AnalyticsSdk::AdAction::FailedShow, AnalyticsSdk::AdType::RewardedVideo, Provider(adProvider),
                     adType);
}

void MyAnalyticsManager::OnApplicationPause(bool paused) {
    engine::Log::Info(std::string("OnApplicationPause = ") + (paused ? "True" : "False"));
    if (paused) OnRewardedADPause();
    else OnRewardedADResume();
}

void MyAnalyticsManager::OnApplicationQuit() { Sdk().EndSession(); }

void MyAnalyticsManager::Update() {
    // Unscaled time keeps the flushes coming while game time is slowed or stopped. The count
    // restarts from zero, so a long frame causes one flush and not several.
    sinceFlush_ += engine::Time::unscaledDeltaTime();
    if (sinceFlush_ < kFlushSeconds) return;
    sinceFlush_ = 0;
    Sdk().Flush();
}

ENGINE_REGISTER_COMPONENT(MyAnalyticsManager)

} // namespace game
