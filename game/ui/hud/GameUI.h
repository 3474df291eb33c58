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
#include "game/data/DataManagerTypes.h"
#include "game/settings/RoomSetting.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/SkillInfo.h"

namespace engine {
class Animator;
class Routine;
class GameObject;
class Image;
class Slider;
class Text;
class Transform;
class Sprite;
} // namespace engine

namespace game {

class GameClearScreen;
class GamePauseUI;
class GameResultScreen;
class MonsterInfo;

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
    // The result and revive screen: the revive offer under its countdown,
    // then the settlement's rows, the floor bar and the way on.
    struct ResultUI {
        struct Reward {
            engine::Ref<engine::GameObject> go;
            engine::Ref<engine::Text> total;
            engine::Ref<engine::Text> detail;
            template <class V>
            void Fields(V& v) {
                v("go", go);
                v("total", total);
                v("detail", detail);
            }
        };
        engine::Ref<engine::GameObject> UI;
        engine::Ref<engine::Image> arrow;
        engine::Ref<engine::Slider> slider;
        engine::Ref<engine::GameObject> rewardInfo;
        Reward medal, gene, eleh, eleo, eleai;
        engine::Ref<engine::GameObject> step1, step2, revive, next, over, egg;
        engine::Ref<engine::Image> eggIcon;
        engine::Ref<engine::GameObject> menu, restartBtn, ending, doRevive, adRevive, noadRevive;
        // Declines the offer where no countdown runs for the player.
        engine::Ref<engine::GameObject> giveUp;
        engine::Ref<engine::Text> reviveTimes, reviveTimer;
        std::vector<engine::Ref<engine::Text>> reviveMedal;
        float startValue = 0.0f, finishValue = 1.0f;
        float startPosition = 0.0f, finishPosition = 0.0f;
        engine::Ref<engine::Image> progressImage, progressGrayImage;
        std::vector<SpriteRef> progressSprites, progressSpritesGray;
        // The frozen playfield behind the screen.
        engine::Ref<engine::GameObject> screenShot;

        int32_t maxFloorAchieved = 0;
        int32_t totalFloor = 0;
        bool cleared = false;
        int32_t clear = 0;
        int32_t eggIdx = 0;
        std::shared_ptr<DataManagerTypes::FinishGameResp> resp;
        int32_t mrlevelDiff = 0;
        float pointerValue = 0.0f, sliderValue = 0.0f;

        // What the screen was opened with, and what the player saw of it.
        bool shown = false;
        bool canRevive = false;
        bool noads = false;
        bool settling = false;  // the settlement was asked for: a second press asks nothing more
        int32_t countdown = -1;  // the number the countdown shows; -1 none
        int32_t tier = 0;
        // A clear shows no revive, only the way on.
        bool ReviveOffered() const { return shown && canRevive && clear <= 0; }

        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("arrow", arrow);
            v("slider", slider);
            v("rewardInfo", rewardInfo);
            v("medal", medal);
            v("gene", gene);
            v("eleh", eleh);
            v("eleo", eleo);
            v("eleai", eleai);
            v("step1", step1);
            v("step2", step2);
            v("revive", revive);
            v("next", next);
            v("over", over);
            v("egg", egg);
            v("eggIcon", eggIcon);
            v("menu", menu);
            v("restartBtn", restartBtn);
            v("ending", ending);
            v("doRevive", doRevive);
            v("adRevive", adRevive);
            v("noadRevive", noadRevive);
            v("giveUp", giveUp);
            v("reviveTimes", reviveTimes);
            v("reviveTimer", reviveTimer);
            v("reviveMedal", reviveMedal);
            v("startValue", startValue);
            v("finishValue", finishValue);
            v("startPosition", startPosition);
            v("finishPosition", finishPosition);
            v("progressImage", progressImage);
            v("progressGrayImage", progressGrayImage);
            v("progressSprites", progressSprites);
            v("progressSpritesGray", progressSpritesGray);
            v("screenShot", screenShot);
        }
    };
    // The level clear screen: the level's backdrop and, after the last
    // levels, the run's figures.
    struct ClearUI {
        struct Layer {
            engine::Ref<engine::GameObject> fg, bg;
            template <class V>
            void Fields(V& v) {
                v("fg", fg);
                v("bg", bg);
            }
        };
        engine::Ref<engine::GameObject> UI;
        engine::Ref<engine::Animator> animator;
        engine::Ref<engine::GameObject> clearCamera1, clearCamera2;
        engine::Ref<engine::Text> health, attack, speed, trade;
        engine::Ref<engine::Text> gameTimeText, gameDateText, gameRankText;
        engine::Ref<engine::GameObject> gameMarkRoot;
        engine::Ref<engine::Image> gameMarkClear, gameMarkClearCreationRealm;
        std::vector<engine::Ref<engine::Image>> abilities, abilitiesIcons;
        engine::Ref<engine::GameObject> randomModeIcon, leftMon, rightMon;
        Layer forest, relic, core;
        engine::Ref<engine::GameObject> simLevRoot;
        engine::Ref<engine::Text> simLevText;
        // The close control.
        engine::Ref<engine::GameObject> confirm;
        std::function<void()> callback;
        int32_t shown = 0;  // the level shown, 0 when closed

        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("animator", animator);
            v("clearCamera1", clearCamera1);
            v("clearCamera2", clearCamera2);
            v("health", health);
            v("attack", attack);
            v("speed", speed);
            v("trade", trade);
            v("gameTimeText", gameTimeText);
            v("gameDateText", gameDateText);
            v("gameRankText", gameRankText);
            v("gameMarkRoot", gameMarkRoot);
            v("gameMarkClear", gameMarkClear);
            v("gameMarkClearCreationRealm", gameMarkClearCreationRealm);
            v("abilities", abilities);
            v("abilitiesIcons", abilitiesIcons);
            v("randomModeIcon", randomModeIcon);
            v("leftMon", leftMon);
            v("rightMon", rightMon);
            v("forest", forest);
            v("relic", relic);
            v("core", core);
            v("simLevRoot", simLevRoot);
            v("simLevText", simLevText);
            v("confirm", confirm);
        }
    };
    ResultUI resultUI;
    ClearUI clearUI;
    engine::Ref<GamePauseUI> pauseUI;
    // The screens' templates, placed in the interface's layout; a screen the
    // layout lacks is made from its own template under the interface.
    engine::Ref<GameResultScreen> resultScreen;
    engine::Ref<GameClearScreen> clearScreen;
    template <class V>
    void ScreenFields(V& v) {
        v("resultScreen", resultScreen);
        v("clearScreen", clearScreen);
        v("pauseUI", pauseUI);
        v("infoScreen", this->infoUI.info);
    }
    // Binds the screens and wires their controls, once (when the interface
    // starts, and before a screen first shows).
    void BindScreens();
    void Start() override { BindScreens(); }

    // Progress tiers of the floor bar: 0 below 6 floors, 1 to 10, 2 above.
    static int32_t ProgressTier(int32_t floors);
    static float TierProgress(int32_t tier, int32_t floors);
    static bool TierFull(int32_t tier, int32_t totalFloor);

    void ShowResult(bool canRevive, int32_t maxFloorAchieved, int32_t totalFloor, bool cleared, int32_t clear,
                    bool noads);
    void HideResult();
    // Goes on to the settlement (the countdown's end and the go-on control).
    void ShowFinialResult();
    void OnReviveAdClick();
    void OnReviveMedalClick();
    void OnReviveFreeClick();
    void ShowLottery();
    void SetPointerValue(float value, bool force);
    void SetSliderValue(float value, bool force);
    void ShowClear(int32_t clear);
    void ShowClear(int32_t clear, std::function<void()> callback);
    void OnClearClick();
    void OnSaveAndReturnButtonClick();
    void OnReturnButtonClick();
    void OnClickPauseButton();
    // The settlement's detail of one resource: "(+A10+B5)", empty when no line gave it.
    static std::string SettlementDetail(const DataManagerTypes::FinishGameResp& resp,
                                        int32_t DataManagerTypes::FinishGameResp::Reward::*resource);

private:
    bool screensBound_ = false;
    engine::Routine Countdown();
    engine::Routine Progress();
    void ShowSettlement(std::shared_ptr<DataManagerTypes::FinishGameResp> resp, int32_t rankBefore);
    static std::string ShortDate();

public:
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
    // The panel itself: its root and its component.
    struct InfoUI {
        engine::Ref<engine::GameObject> UI;
        engine::Ref<MonsterInfo> info;
    };
    InfoUI infoUI;
    void ShowPlayerInfo(const AbilityTypes::Info* offered, int32_t price, int32_t mode);
    // The pop-ups over actors and buttons close (a fight starts).
    int32_t popsHidden = 0;
    void HideAllPop(bool resetSlots);
    // The player's abilities changed: the open panel follows.
    void OnPlayerAbilitiesChanges();
    // The cleared fight's "done" effect.
    int32_t effectsDone = 0;
    void PlayEffectDone();
    // The skill button cycles the sources: the next summon carrying a skill,
    // or back to the player's own skill.
    void OnClickNextPlayerAvailableSkill();
    void OnClickMainPlayerSkill();
};

} // namespace game
