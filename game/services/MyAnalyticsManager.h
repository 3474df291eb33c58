#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/common/SingletonComponent.h"

namespace game {

// The game's thin wrapper over the analytics SDK. Code never creates it: it
// is present in the scene when the player logs in, or every event of the
// game is skipped. Design events are sent at once (the in-run ones reach it
// through the data store's queue); the rewarded advertisement's life cycle
// becomes the SDK's ad events, with the show time measured by the SDK's
// timer named after the placement.
class MyAnalyticsManager : public SingletonComponent<MyAnalyticsManager> {
public:
    using Fields = std::map<std::string, std::string>;
    struct Event {
        std::string name;
        Fields fields;
    };

    // The placement of the rewarded advertisement being shown.
    std::optional<std::string> currentRewardedAdType;

    // Starts the SDK: custom dimension 1 is the build's distribution channel,
    // sessions handled by hand.
    void Init();
    void OnEvent(const std::string& name);
    void OnEvent(const std::string& name, const Fields& fields);

    void OnRewardedADStart(const std::string& adType);
    void OnRewardedADPause();
    void OnRewardedADResume();
    // The provider given, or the primary network's name when empty.
    void OnRewardedADStop(const std::string& adProvider);
    void OnRewardedADRewardReceived(const std::string& adProvider);
    void OnRewardedADShowFailed(const std::string& adType, const std::string& adProvider);

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    // Sends what waits every few seconds of real time.
    void Update() override;

    bool initialised() const { return initialised_; }
    const std::string& dimension1() const { return dimension1_; }
    // Every design event sent, in order.
    const std::vector<Event>& sent() const { return sent_; }

private:
    static std::string Provider(const std::string& given);

    bool initialised_ = false;
    std::string dimension1_;
    std::vector<Event> sent_;
    float sinceFlush_ = 0;
};

} // namespace game
