// The data manager's presenter: its failures open the message box, and the
// run it starts or restores sets the mode of the next game scene. Registered
// as the game's code is loaded, so it serves every scene, the menu's too.
#include "game/data/DataManager.h"
#include "game/data/DataPresenter.h"
#include "game/run/GameManager.h"
#include "game/ui/widgets/MsgUI.h"

namespace game {
namespace {

class RunDataPresenter final : public DataPresenter {
public:
    void ShowMessage(const std::string& title, const std::string& content, const std::string& debug,
                     std::function<void()> onClose, bool ignoreOutside) override {
        MsgUI::Show(title, content, debug, std::move(onClose), ignoreOutside);
    }
    void SetNextGameMode(int32_t mode) override { GameManager::NextGameMode = mode; }
    void GiveRunReward(const GameData::Save::Reward& reward) override {
        if (GameManager* run = GameManager::instance(); run && run->save) run->GetReward(reward);
    }
};

RunDataPresenter presenter;
const bool registered = (DataManager::SetPresenter(&presenter), true);

} // namespace
} // namespace game
