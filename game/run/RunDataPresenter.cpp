// The data manager's presenter: its failures open the message box, and the
// run it starts or restores sets the mode of the next game scene. Registered
// as the game's code is loaded, so it serves every scene, the menu's too.
#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/data/DataPresenter.h"
#include "game/run/GameManager.h"
#include "game/ui/menus/OfflineSummarizationUI.h"
#include "game/ui/menus/RewardUI.h"
#include "game/ui/widgets/MsgUI.h"

namespace game {
namespace {

// Each override turns a call from the data layer into a popup, a log line or both, so that layer
// needs no knowledge of the UI. The object holds no state of its own.
class RunDataPresenter final : public DataPresenter {
public:
    void ShowMessage(const std::string& title, const std::string& content, const std::string& debug,
                     std::function<void()> onClose, bool ignoreOutside) override {
        MsgUI::Show(title, content, debug, std::move(onClose), ignoreOutside);
    }
    // The mode is stored in a static, so it can be set before the game scene has a manager.
    void SetNextGameMode(int32_t mode) override { GameManager::NextGameMode = mode; }
    void GiveRunReward(const GameData::Save::Reward& reward) override {
        // A reward needs a running game with a save to receive it; without one the call does
        // nothing.
        if (GameManager* run = GameManager::instance(); run && run->save) run->GetReward(reward);
    }
    // The cards go to the reward popup (and the log); the notices wait for
    // their screens and are logged until then.
    void ShowMedal(int32_t count, const std::string& reason) override {
        // This and the other card methods log first and then open the popup.
        Card("medals", count, reason);
        RewardUI::ShowMedal(count, reason);
    }
    void ShowGene(int32_t count, const std::string& reason) override {
        Card("genes", count, reason);
        RewardUI::ShowGene(count, reason);
    }
    void ShowElement(int32_t type, int32_t count, const std::string& reason) override {
        Card("element " + std::to_string(type), count, reason);
        // The data layer passes the element as a plain number, which must be a valid LabFilterType
        // because the cast doesn't check it.
        RewardUI::ShowElement(static_cast<ConfigDataTypes::LabFilterType>(type), count, reason);
    }
    void ShowBless(int32_t speciesId, int32_t count, const std::string& reason) override {
        Card("bless charges of species " + std::to_string(speciesId), count, reason);
        RewardUI::ShowBless(speciesId, count, reason);
    }
    void ShowBestScore(const std::string& title, const std::string& name, int32_t score) override {
        engine::Log::Info("card: best score " + std::to_string(score));
        RewardUI::ShowBestScore(title, name, score);
    }
    // The unnamed parameters belong to the interface and have no use in a log line.
    void ShowNotice(const std::string& title, const std::string& text, int32_t, const std::string&) override {
        engine::Log::Info("notice: " + title + ": " + text);
    }
    void ShowMonster(const std::string& title, const std::string& text, int32_t, int32_t speciesId) override {
        engine::Log::Info("notice of species " + std::to_string(speciesId) + ": " + title + ": " + text);
    }
    void ShowTask(const std::string& description, int32_t speciesId, int32_t) override {
        engine::Log::Info("task achieved (species " + std::to_string(speciesId) + "): " + description);
    }
    void ShowFunction(const std::string& title, const std::string& name, const std::string& text, int32_t,
                      const std::string&) override {
        // The bracketed part is left out when there is no text, so a title "A" and name "B" give
        // "card: A: B", and a text "C" adds " (C)".
        engine::Log::Info("card: " + title + ": " + name + (text.empty() ? "" : " (" + text + ")"));
    }
    void ShowOfflineSleep(const DataManager::SleepChange& summary) override {
        engine::Log::Info("offline sleep: " + std::to_string(summary.monsterChanges.size()) + " monsters recovered in " +
                          std::to_string(summary.sleepTimeTotal) + " s");
        // The popup comes from the data manager, so without one the summary is only logged.
        if (DataManager* data = DataManager::instance()) OfflineSummarizationUI::ShowFrom(data->OfflinePopup, summary);
    }

private:
    // Builds the shared log form: a count of 3, "genes" and the reason "task" give "card: 3 genes
    // (task)", and an empty reason drops the brackets.
    static void Card(const std::string& what, int32_t count, const std::string& reason) {
        engine::Log::Info("card: " + std::to_string(count) + " " + what + (reason.empty() ? "" : " (" + reason + ")"));
    }
};

// Static storage keeps the presenter alive for as long as the data manager may hold its pointer.
RunDataPresenter presenter;
// The comma expression makes the registration run as the initializer of a constant. Within one
// file such objects are set up from top to bottom, so this must stay below the presenter.
const bool registered = (DataManager::SetPresenter(&presenter), true);

} // namespace
} // namespace game
