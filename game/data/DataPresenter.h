#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "game/data/DataManagerTypes.h"
#include "game/data/GameDataTypes.h"

namespace game {

// What the data manager hands up to the layers above it: its failures to the
// message box, the mode the next game scene starts in to the run controller,
// and the cards and notices of the account's changes to the screens. The
// run registers the one presenter (DataManager::SetPresenter), so the save
// names no screen and no run controller.
class DataPresenter {
public:
    virtual ~DataPresenter() = default;

    // Opens the message box with these texts; ignoreOutside keeps a tap
    // outside the box from closing it.
    virtual void ShowMessage(const std::string& title, const std::string& content, const std::string& debug,
                             std::function<void()> onClose, bool ignoreOutside) = 0;
    // The mode of the run the next game scene starts.
    virtual void SetNextGameMode(int32_t mode) = 0;
    // The reward cards of what the account was paid; reason is the caption,
    // may be empty. An element is named by its LabFilterType bit (AI 8, H 16,
    // O 32); bless charges by the species id.
    virtual void ShowMedal(int32_t count, const std::string& reason) { (void)count, (void)reason; }
    virtual void ShowGene(int32_t count, const std::string& reason) { (void)count, (void)reason; }
    virtual void ShowElement(int32_t type, int32_t count, const std::string& reason) {
        (void)type, (void)count, (void)reason;
    }
    virtual void ShowBless(int32_t speciesId, int32_t count, const std::string& reason) {
        (void)speciesId, (void)count, (void)reason;
    }
    // The card of a simulated battle's new best score: its title and name keys.
    virtual void ShowBestScore(const std::string& title, const std::string& name, int32_t score) {
        (void)title, (void)name, (void)score;
    }
    // The notices: one with an icon of the settings (its path), one with a
    // species' icon, and an achieved task's (its description key; the species
    // and its variant look, 0 for none, colour it).
    virtual void ShowNotice(const std::string& title, const std::string& text, int32_t quality,
                            const std::string& icon) {
        (void)title, (void)text, (void)quality, (void)icon;
    }
    virtual void ShowMonster(const std::string& title, const std::string& text, int32_t quality, int32_t speciesId) {
        (void)title, (void)text, (void)quality, (void)speciesId;
    }
    virtual void ShowTask(const std::string& description, int32_t speciesId, int32_t variation) {
        (void)description, (void)speciesId, (void)variation;
    }
    // A card of something unlocked: its title, name and text, drawn with the
    // quality's frame and the icon (its path in the settings).
    virtual void ShowFunction(const std::string& title, const std::string& name, const std::string& text,
                              int32_t quality, const std::string& icon) {
        (void)title, (void)name, (void)text, (void)quality, (void)icon;
    }
    // The offline summary of the login: the monsters the bed recovered while
    // the game was closed.
    virtual void ShowOfflineSleep(const DataManagerTypes::SleepChange& summary) { (void)summary; }
    // A reward met during a run, paid at its settlement; nothing without a run.
    virtual void GiveRunReward(const GameDataTypes::SaveTypes::Reward& reward) { (void)reward; }
};

} // namespace game
