#pragma once
#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/common/SingletonComponent.h"
#include "game/settings/RoomSetting.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/SkillInfo.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
class Sprite;
} // namespace engine

namespace game {

// The in-run interface. Head bars live under its top layer.
class GameUI : public SingletonComponent<GameUI> {
public:
    // One floating damage number: its kind (0 plain, 1 strong, 2 heavy), the
    // number, and the screen point it shows at.
    struct DamageNumber {
        int32_t kind = 0;
        int32_t damage = 0;
        engine::Vector3 point;
    };
    // The latest numbers shown, oldest first; only the last few are kept,
    // in place (a number shows with every hit).
    static constexpr size_t kKeptDamageNumbers = 32;
    class DamageNumbers {
    public:
        size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        const DamageNumber& operator[](size_t i) const { return ring_[(first_ + i) % kKeptDamageNumbers]; }
        // The oldest goes when the ring is full.
        void push_back(const DamageNumber& shown) {
            ring_[(first_ + count_) % kKeptDamageNumbers] = shown;
            if (count_ < kKeptDamageNumbers) ++count_;
            else first_ = (first_ + 1) % kKeptDamageNumbers;
        }

    private:
        std::array<DamageNumber, kKeptDamageNumbers> ring_{};
        size_t first_ = 0;
        size_t count_ = 0;
    };

    engine::Ref<engine::Transform> top;
    std::string GameTitle;  // the title over the run (a boss stage's name)
    DamageNumbers damageNumbers;

    // The kind of number a hit's bonus percentage shows as.
    static int32_t DamageKind(float bonus);
    // A number over the world position, moved by a small random offset.
    void ShowDamage(int32_t damage, float bonus, const engine::Vector3& position);

    // The tip line and the full-screen icon popup, kept for the panels that show them.
    std::vector<std::string> tips;
    int32_t popupScreens = 0;
    void ShowTip(const std::string& text) { tips.push_back(text); }
    void PlayEffectPopupScreen(const std::shared_ptr<engine::Sprite>& /*icon*/) { ++popupScreens; }

    // Least forms the run's set-up calls: the floor pips, the coin count and
    // the rebuild mark, kept for the panels that will show them.
    int32_t gameProgress = 0;
    int32_t coinCount = 0;
    bool dirty = false;
    void SetGameProgress(int32_t progress) { gameProgress = progress; }
    void SetCoinCount(int32_t count) { coinCount = count; }
    void Dirty() { dirty = true; }
    bool gameFog = false;  // the floor is fogged
    void SetGameFog(bool fogged) { gameFog = fogged; }

    // --- what a tutorial step shows (least forms: the state the panels read) ---
    std::string tipText;
    bool tipVisible = false;
    void SetTip(const std::string& text, bool visible) {
        tipText = text;
        tipVisible = visible;
    }
    // A predefined area (1 and up) or an interface element; hidden when neither.
    int32_t highlightAreaIdx = 0;
    InterfaceRectRef highlightArea;
    bool highlightVisible = false;
    void SetHightlightArea(int32_t area, bool visible) {
        highlightAreaIdx = area;
        highlightArea = InterfaceRectRef();
        highlightVisible = visible;
    }
    void SetHightlightArea(const InterfaceRectRef& element, bool visible) {
        highlightAreaIdx = 0;
        highlightArea = element;
        highlightVisible = visible;
    }
    std::vector<RoomSetting::Guide::DisabledUI> disabledUIs;
    void SetDisabledUIs(const std::vector<RoomSetting::Guide::DisabledUI>& uis) { disabledUIs = uis; }
    // The overlay that takes the tutorial's taps.
    engine::Ref<engine::GameObject> lockUI;

    // --- the run's end and the floor title (GameUIResult.cpp) ---
    // The interface's animator and its main-visible flag.
    engine::Ref<engine::Animator> animator;
    static const int mainVisibleHash;
    // The result and revive screen (least form: what it was asked to show;
    // its buttons end in the run controller's revive and settlement).
    struct ResultUI {
        bool shown = false;
        bool canRevive = false;
        int32_t maxFloorAchieved = 0;
        int32_t totalFloor = 0;
        bool cleared = false;
        int32_t clear = 0;
        bool noads = false;
        // A clear shows no revive, only the way on.
        bool ReviveOffered() const { return shown && canRevive && clear <= 0; }
    };
    ResultUI result;
    void ShowResult(bool canRevive, int32_t maxFloorAchieved, int32_t totalFloor, bool cleared, int32_t clear,
                    bool noads);
    void HideResult();
    // The level clear screen; onConfirm runs once when the player confirms it.
    int32_t clearShown = 0;
    std::function<void()> onClearConfirm;
    void ShowClear(int32_t clear, std::function<void()> onConfirm);
    void ConfirmClear();
    // The floor title: the localized scene name and the text.
    std::string sceneTitle;
    std::string sceneText;
    void PlayEffectScene(const std::string& sceneName, const std::string& text);

    // --- what the player's actor drives (GameUIPlayer.cpp; least forms: the
    // state the panels will show) ---
    // Animator flags and triggers by name; nothing without an animator.
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    // The main panel's ready flashes, one per visible ability slot.
    std::vector<engine::Ref<engine::GameObject>> abilitiesAvailableEffects;
    // Full-screen masks; element 1 darkens the room around a night-vision player.
    std::vector<engine::Ref<engine::GameObject>> bgMasks;
    // The in-run player panel and what it was opened with (mode: the player's InfoMode).
    struct PlayerInfo {
        bool shown = false;
        bool offers = false;  // an ability is on offer
        AbilityTypes::Info offered;
        int32_t price = 0;
        int32_t mode = 0;
    };
    PlayerInfo playerInfo;
    int32_t playerInfoOpened = 0;
    void ShowPlayerInfo(const AbilityTypes::Info* offered, int32_t price, int32_t mode);
    // The pop-ups over actors and buttons close (a fight starts).
    int32_t popsHidden = 0;
    void HideAllPop(bool animated);
    // The cleared fight's "done" effect.
    int32_t effectsDone = 0;
    void PlayEffectDone();
    // The skill button cycles the sources: the next summon carrying a skill,
    // or back to the player's own skill.
    void OnClickNextPlayerAvailableSkill();
    void OnClickMainPlayerSkill();
};

} // namespace game
