#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/common/SingletonComponent.h"
#include "game/data/DataManagerTypes.h"

namespace game {

// The keeper of the user data and the run's outgoing reports. So far it only
// queues analytics events; the records, the save file and the stores join it.
class DataManager : public SingletonComponent<DataManager>, public DataManagerTypes {
public:
    struct TEvent {
        std::string name;
        std::map<std::string, std::string> data;
    };

    // Queued in order; the analytics client takes them when it is connected.
    void SendTEventLater(const std::string& name, const std::map<std::string, std::string>& data);
    const std::vector<TEvent>& PendingTEvents() const { return pendingTEvents_; }

private:
    std::vector<TEvent> pendingTEvents_;
};

} // namespace game
