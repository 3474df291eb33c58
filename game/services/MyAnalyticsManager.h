#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/common/SingletonComponent.h"

namespace game {

// The game's analytics client. Code never creates it: it is present in the
// scene when the player logs in, or every event of the game is skipped. Until
// the analytics connection is built the events are kept in memory.
class MyAnalyticsManager : public SingletonComponent<MyAnalyticsManager> {
public:
    using Fields = std::map<std::string, std::string>;
    struct Event {
        std::string name;
        Fields fields;
    };

    // Starts the client: custom dimension 1 is the build's distribution channel.
    void Init();
    void OnEvent(const std::string& name);
    void OnEvent(const std::string& name, const Fields& fields);

    bool initialised() const { return initialised_; }
    const std::string& dimension1() const { return dimension1_; }
    // Every design event sent, in order.
    const std::vector<Event>& sent() const { return sent_; }

private:
    bool initialised_ = false;
    std::string dimension1_;
    std::vector<Event> sent_;
};

} // namespace game
