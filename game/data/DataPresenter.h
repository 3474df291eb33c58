#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "game/data/GameDataTypes.h"

namespace game {

// What the data manager hands up to the layers above it: its failures to the
// message box and the mode the next game scene starts in to the run
// controller. The run registers the one presenter (DataManager::SetPresenter),
// so the save names no screen and no run controller.
class DataPresenter {
public:
    virtual ~DataPresenter() = default;

    // Opens the message box with these texts; ignoreOutside keeps a tap
    // outside the box from closing it.
    virtual void ShowMessage(const std::string& title, const std::string& content, const std::string& debug,
                             std::function<void()> onClose, bool ignoreOutside) = 0;
    // The mode of the run the next game scene starts.
    virtual void SetNextGameMode(int32_t mode) = 0;
    // A reward met during a run, paid at its settlement; nothing without a run.
    virtual void GiveRunReward(const GameDataTypes::SaveTypes::Reward& reward) { (void)reward; }
};

} // namespace game
