#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Message.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UIEvent.h"
#include "game/common/SingletonComponent.h"
#include "game/data/DataManagerTypes.h"
#include "game/settings/GameManagerTypes.h"
#include "game/settings/RoomSetting.h"
#include "game/settings/SettingRefs.h"
#include "game/settings/SkillInfo.h"

namespace engine {
class Animation;
class Animator;
class Routine;
class Button;
class GameObject;
class Image;
class LocalizedText;
class RawImage;
class RectTransform;
class Slider;
class Sprite;
class Text;
class Toggle;
class Transform;
} // namespace engine

namespace game {

class GameClearScreen;
class GameResultScreen;
class MonsterInfo;
class GameManager;
class GameMapCell;
class GamePauseUI;
class GuideHighlightArea;
class HeadBar;
class MonsterController;
class MonsterSlot;
class PlayerController;
class SpriteNumber;
namespace Settings {
class SkillSetting;
}

// The in-run interface: the main panel (minimap, floor pips, coins, the
// ability bar and the skill area), the boss bar, damage numbers, tips, the
// tutorial's hooks and the entries of the panels over the run. It polls the
// run each frame and rebuilds its buttons once after Dirty. Every part comes
// from the game scene's template and is optional.
// Sources: GameUI.cpp (push operations, the frame's poll, the minimap, damage
// numbers, tutorial hooks), GameUISkills.cpp (the ability bar and skill area),
// GameUIPlayer.cpp and GameUIResult.cpp (the panels over the run).
class GameUI : public SingletonComponent<GameUI> {
    ENGINE_DECLARE_MESSAGES()

public:
    using IntEvent = engine::UIEvent<int32_t>;

    struct MainUI {
        // One minimap slot: the cell and the door links drawn from it.
        struct MapCell {
            engine::Ref<GameMapCell> cell;
            engine::Ref<engine::Image> toLeft;
            engine::Ref<engine::Image> toTop;
            engine::Ref<engine::Image> toRight;
            engine::Ref<engine::Image> toDown;

            template <class V>
            void Fields(V& v) {
                v("cell", cell);
                v("toLeft", toLeft);
                v("toTop", toTop);
                v("toRight", toRight);
                v("toDown", toDown);
            }
        };
        // The card that explains the skill or ability offered.
        struct SkillInfo {
            struct ConfuseSkillInfo {
                engine::Ref<engine::Image> icon;
                engine::Ref<engine::Text> name;
                engine::Ref<engine::Text> description;

                template <class V>
                void Fields(V& v) {
                    v("icon", icon);
                    v("name", name);
                    v("description", description);
                }
            };
            engine::Ref<engine::LocalizedText> name;
            engine::Ref<engine::Text> type;
            engine::Ref<engine::Text> description;
            engine::Ref<engine::Image> abIcon;
            engine::Ref<engine::Image> monIcon;
            engine::Ref<engine::Image> quality;
            engine::Ref<engine::Button> detail;
            std::vector<SpriteRef> qualitySprites;  // 0 skills, quality + 1 abilities
            engine::Ref<engine::Image> bonus1Type;
            engine::Ref<engine::Text> bonus1Value;
            engine::Ref<engine::Image> bonus2Type;
            engine::Ref<engine::Text> bonus2Value;
            std::vector<ConfuseSkillInfo> confuseSkillInfos;
            engine::Ref<engine::Animator> animator;

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("type", type);
                v("description", description);
                v("abIcon", abIcon);
                v("monIcon", monIcon);
                v("quality", quality);
                v("detail", detail);
                v("qualitySprites", qualitySprites);
                v("bonus1Type", bonus1Type);
                v("bonus1Value", bonus1Value);
                v("bonus2Type", bonus2Type);
                v("bonus2Value", bonus2Value);
                v("confuseSkillInfos", confuseSkillInfos);
                v("animator", animator);
            }
        };

        engine::Ref<engine::GameObject> UI;
        std::vector<engine::Ref<engine::Image>> abilities;
        std::vector<engine::Ref<engine::Image>> abilitiesIcons;
        std::vector<engine::Ref<engine::Slider>> abilitiesCooldowns;
        // The player re-activates element i when ability slot i is ready again.
        std::vector<engine::Ref<engine::GameObject>> abilitiesAvailableEffects;
        std::vector<engine::Ref<engine::GameObject>> abilitiesMasterEffects;
        // The player's actor writes slot i's description into element i.
        std::vector<engine::Ref<engine::Text>> abilitiesDesTexts;
        engine::Ref<engine::Image> skillIcon;
        engine::Ref<engine::Text> skillTimes;
        engine::Ref<engine::Image> skillPcs;
        SpriteRef skillNormalPcs;
        SpriteRef skillConsumePcs;
        engine::Ref<engine::GameObject> skillMainRoot;
        engine::Ref<engine::Image> skillMainIcon;
        engine::Ref<engine::Text> skillMainTimes;
        engine::Ref<engine::GameObject> skillNextRoot;
        engine::Ref<engine::Image> skillNextIcon;
        engine::Ref<engine::Text> skillNextTimes;
        engine::Ref<engine::Slider> playerSP;  // its parent is the charge bar
        engine::Ref<engine::GameObject> skillCooldownFrame;
        engine::Ref<engine::Transform> skillCooldownFrameParent;
        IntEvent onSelect;
        IntEvent onPress;
        SkillInfo skillInfo;
        std::vector<MapCell> map;  // top row first
        std::vector<SpriteRef> desSprites;  // 0 the stairs, 1 the boss
        engine::Ref<engine::GameObject> fog;

        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("abilities", abilities);
            v("abilitiesIcons", abilitiesIcons);
            v("abilitiesCooldowns", abilitiesCooldowns);
            v("abilitiesAvailableEffects", abilitiesAvailableEffects);
            v("abilitiesMasterEffects", abilitiesMasterEffects);
            v("abilitiesDesTexts", abilitiesDesTexts);
            v("skillIcon", skillIcon);
            v("skillTimes", skillTimes);
            v("skillPcs", skillPcs);
            v("skillNormalPcs", skillNormalPcs);
            v("skillConsumePcs", skillConsumePcs);
            v("skillMainRoot", skillMainRoot);
            v("skillMainIcon", skillMainIcon);
            v("skillMainTimes", skillMainTimes);
            v("skillNextRoot", skillNextRoot);
            v("skillNextIcon", skillNextIcon);
            v("skillNextTimes", skillNextTimes);
            v("playerSP", playerSP);
            v("skillCooldownFrame", skillCooldownFrame);
            v("skillCooldownFrameParent", skillCooldownFrameParent);
            v("skillInfo", skillInfo);
            v("map", map);
            v("desSprites", desSprites);
            v("fog", fog);
        }
    };

    // The floor-title effect and the full-screen popup.
    struct EffectUI {
        struct Scene {
            engine::Ref<engine::LocalizedText> name;
            engine::Ref<engine::Text> level;

            template <class V>
            void Fields(V& v) {
                v("name", name);
                v("level", level);
            }
        };
        engine::Ref<engine::GameObject> UI;
        Scene sceneEffect;
        engine::Ref<engine::Image> popupScreenIcon;

        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("sceneEffect", sceneEffect);
            v("popupScreenIcon", popupScreenIcon);
        }
    };

    // The player panel's root and its panel component.
    struct InfoUI {
        engine::Ref<engine::GameObject> UI;
        engine::Ref<MonsterInfo> info;

        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("info", info);
        }
    };

    // The controls the tutorial can hide.
    struct UIRefs {
        engine::Ref<engine::GameObject> move;
        engine::Ref<engine::GameObject> joystick;
        engine::Ref<engine::GameObject> map;
        engine::Ref<engine::GameObject> defend;
        engine::Ref<engine::GameObject> attack;
        engine::Ref<engine::GameObject> coin;
        engine::Ref<engine::GameObject> level;
        engine::Ref<engine::GameObject> menu;
        engine::Ref<engine::GameObject> pause;

        template <class V>
        void Fields(V& v) {
            v("move", move);
            v("joystick", joystick);
            v("map", map);
            v("defend", defend);
            v("attack", attack);
            v("coin", coin);
            v("level", level);
            v("menu", menu);
            v("pause", pause);
        }
    };

    // The damage numbers of one kind: copies of the kind's template, reused
    // once their animation ended; the pool only grows.
    struct DamageText {
        struct Instance {
            engine::Ref<engine::GameObject> root;
            engine::Ref<SpriteNumber> number;
            engine::Ref<engine::Animation> animation;
            bool available = false;
        };
        engine::Ref<engine::GameObject> template_;
        std::vector<Instance> cache;

        template <class V>
        void Fields(V& v) {
            v("template", template_);
        }
    };

    static const int skillFocusHash;
    static const int skillToNextHash;
    static const int skillToMainHash;
    static const int defenseValidHash;
    static const int effectSceneHash;
    static const int effectDoneHash;
    static const int effectPopupScreenHash;

    // --- the layout, in the template's order ---
    MainUI mainUI;
    EffectUI effectUI;
    InfoUI infoUI;
    engine::Ref<GamePauseUI> pauseUI;
    engine::Ref<engine::Transform> top;  // "topUI": the head bars' layer
    engine::Ref<engine::GameObject> dmgUI;
    engine::Ref<HeadBar> bossUI;  // only its health slider is used
    engine::Ref<engine::GameObject> coinUI;
    engine::Ref<engine::GameObject> tipUI;
    engine::Ref<GuideHighlightArea> highlightUI;
    engine::Ref<engine::GameObject> inputUI;
    // The overlay that takes the tutorial's taps; its button calls OnLockClick.
    engine::Ref<engine::GameObject> lockUI;
    engine::Ref<engine::GameObject> exchangeAction;
    engine::Ref<SpriteNumber> coinNum;
    engine::Ref<engine::GameObject> simLevRoot;
    engine::Ref<engine::Text> simLevText;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> chatText;
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::Text> fileText;
    engine::Ref<engine::Text> detailText;
    engine::Ref<engine::GameObject> debug;
    UIRefs uiRefs;
    std::vector<DamageText> damageTexts;  // index = kind
    std::vector<engine::Ref<engine::Toggle>> gameProgress;
    engine::Ref<engine::RawImage> screenShot;
    // Full-screen masks; element 1 darkens the room around a night-vision player.
    std::vector<engine::Ref<engine::GameObject>> bgMasks;

    // --- state ---
    engine::Ref<GameManager> game;  // taken when the interface starts; none once the run ends
    bool dirty = true;  // a new interface rebuilds on its first frame
    int32_t floorWidth = 0;
    int32_t floorHeight = 0;
    engine::Ref<engine::RectTransform> hightlightArea;  // the interface's own copy of the focus
    int32_t disabledUIMaskBit = 0;
    std::string GameTitle;  // the title override (a boss stage's name)

    template <class V>
    void Fields(V& v) {
        v("mainUI", mainUI);
        v("effectUI", effectUI);
        v("infoUI", infoUI);
        v("pauseUI", pauseUI);
        v("topUI", top);
        v("dmgUI", dmgUI);
        v("bossUI", bossUI);
        v("coinUI", coinUI);
        v("tipUI", tipUI);
        v("highlightUI", highlightUI);
        v("inputUI", inputUI);
        v("lockUI", lockUI);
        v("exchangeAction", exchangeAction);
        v("coinNum", coinNum);
        v("simLevRoot", simLevRoot);
        v("simLevText", simLevText);
        v("titleText", titleText);
        v("chatText", chatText);
        v("timeText", timeText);
        v("fileText", fileText);
        v("detailText", detailText);
        v("debug", debug);
        v("uiRefs", uiRefs);
        v("damageTexts", damageTexts);
        v("gameProgress", gameProgress);
        v("screenShot", screenShot);
        v("bgMasks", bgMasks);
        v("animator", animator);
        ScreenFields(v);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // --- what other subsystems push ---
    static constexpr engine::Color CoinFullColor = engine::Color(1.0f, 0.2f, 0.2f, 1.0f);
    void SetCoinCount(int32_t count);
    void SetGameProgress(int32_t progress);
    void SetGameFog(bool fogged);
    // Redraws the minimap from the run's grid, cells[x][y], y growing upward.
    void SetGameMap(const std::vector<std::vector<GameManagerTypes::RoomCell>>& cells, int32_t curX, int32_t curY,
                    int32_t desX, int32_t desY);
    void ShowTip(const std::string& tip);
    void SetTip(const std::string& tip, bool visible);
    // The kind of number a hit's bonus percentage shows as.
    static int32_t DamageKind(float bonus);
    // A number over the world position, moved by a small random offset.
    void ShowDamage(int32_t damage, float bonus, const engine::Vector3& position);
    void Dirty() { dirty = true; }
    void OnPlayerAbilitiesChanges();
    // Only while time runs forward: game time pauses until the popup ends.
    void PlayEffectPopupScreen(const std::shared_ptr<engine::Sprite>& icon);
    void OnEffectPopupScreenDone();

    // --- the tutorial's hooks ---
    void SetDisabledUIs(const std::vector<RoomSetting::Guide::DisabledUI>& uis);
    // A copy of the area (an element found by its path under the interface) or, without one, only the visibility.
    void SetHightlightArea(const InterfaceRectRef& area, bool visible);
    void SetHightlightArea(engine::RectTransform* area, bool visible);
    void SetHightlightArea(int32_t idx, bool visible);
    void OnLockClick();

    // --- the team slots' select buttons ---
    using SlotPredicate = std::function<bool(const MonsterSlot&)>;
    void ShowSelect(int32_t highlight, const SlotPredicate& predicate, std::function<void(int32_t)> onselect);
    void OnSelectButtonClick(int32_t index);
    void OnSelectButtonPress(int32_t index);
    void OnClickPauseButton();

    // --- the ability bar and the skill area (GameUISkills.cpp) ---
    void Refresh();
    // The next summon carrying a skill, or back to the player's own skill.
    void OnClickNextPlayerAvailableSkill();
    void OnClickMainPlayerSkill();
    void ShowSkillInfo(const Settings::SkillSetting& skill,
                       const std::vector<AssetRef<Settings::SkillSetting>>* confuseSkills);
    void HideSkillInfo();

private:
    DamageText::Instance* TakeDamageText(int32_t kind);
    engine::Transform* FindArea(const std::string& path) const;
    void UpdateAbilityCooldowns();
    void UpdateBossBar();
    void UpdateSkillCharge();
    void UpdateTitle();
    void ShowPlayerSkill(PlayerController& p);
    void ShowTalkSkill();
    void ShowProvideSkill(const SkillTypes::Info& offer);
    void ShowPlayerActiveSourceSkill(MonsterController& source);
    void HidePlayerActiveSkill();
    void ShowSkillTimes(const SkillTypes::Info& info);
    void ShowChargeBar(bool on);
    void ShowAbilityCard(const AbilityTypes::Info& offered);
    // The player whose ability changes this interface hears.
    engine::Ref<PlayerController> listened_;

public:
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
        // The screen's own backdrop over the frozen playfield.
        engine::Ref<engine::GameObject> backdrop;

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
            v("backdrop", backdrop);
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
    // The screens' templates, placed in the interface's layout; a screen the
    // layout lacks is made from its own template under the interface.
    engine::Ref<GameResultScreen> resultScreen;
    engine::Ref<GameClearScreen> clearScreen;
    template <class V>
    void ScreenFields(V& v) {
        v("resultScreen", resultScreen);
        v("clearScreen", clearScreen);
    }
    // Binds the screens and wires their controls, once (when the interface
    // starts, and before a screen first shows).
    void BindScreens();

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
    void HideAllPop(bool resetSlots);
    // The cleared fight's "done" effect.
    int32_t effectsDone = 0;
    void PlayEffectDone();
};

} // namespace game
