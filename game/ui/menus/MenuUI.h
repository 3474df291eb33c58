/*
 * Declares the hub's component together with the groups of widgets that its panels are made of.
 * Each group, like the hub itself, has a Fields template that hands members by name to a visitor,
 * which can read or fill them. In the monster panel, control runs from a selection to
 * OnSelectMonster, which fills monInfo, the heart widgets and abDiscoverInfoCache; the button
 * handlers then queue a store operation whose callback renews the carousel. The bed and
 * simulated-battle views keep their parts in sleepView and simulateBattleView, which BindSideViews
 * fills apart from the hub's own Fields.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterData.h"
#include "game/ui/menus/AbInitSlot.h"
#include "game/ui/menus/MonIconHorScrollView.h"
#include "game/ui/menus/SimulateBattleFactorSlot.h"
#include "game/ui/widgets/PointerWidgets.h"

namespace engine {
class GameObject;
class Sprite;
class Transform;
} // namespace engine

namespace game {

// The header holds a Ref to Monster and names QuesUI in a callback signature, so declarations are
// enough here. A source file that calls into either one has to include its full header, as
// MenuUIMonster.cpp does.
class Monster;
class QuesUI;

// The hub between runs (scene 1): the carousel of owned monsters, three
// camera views (bed, monster, simulated battle), the wallet, the start of a
// run and the entries to the other screens. It keeps no persistent state:
// every change is a queued store operation, and the store's events redraw it.
class MenuUI : public engine::Component {
public:
    // Labels of the authored views; the hub itself works with positions in views.
    enum class View : int32_t { Monster = 0, Bed = 1, SimulateBattle = 2 };

    // Despite its name, this group serves both side views: sleepEntrance and simulateEntrance are
    // each one of these.
    struct SleepEntrance {
        engine::Ref<engine::GameObject> available, unavailable;
        engine::Ref<engine::Animator> animator;
        template <class V>
        void Fields(V& v) {
            // The visitor receives every member by reference next to its name, so the string is a
            // key: renaming one changes what the visitor looks up. A new member that should be
            // reachable this way needs its own line here. The other Fields templates work alike.
            v("available", available);
            v("unavailable", unavailable);
            v("animator", animator);
        }
    };
    // The widgets that describe one species and one owned monster. OnSelectMonster rewrites them
    // on each selection of a known monster; for the random cell it hides the side panels instead
    // of clearing the texts.
    struct MonInfo {
        struct MonAtt {
            // Both bars are measured against the same maximum attribute. The first shows the
            // species' base value alone and the second the base plus the monster's own points, so
            // the second is never shorter while those points are not negative.
            engine::Ref<engine::Slider> percent, percentadd;
            // The first text is base plus own points, the same sum that the second bar shows; the
            // other is the growth, already summed from the species and the monster by the caller.
            engine::Ref<engine::Text> value, grow;
            template <class V>
            void Fields(V& v) {
                v("percent", percent);
                v("percentadd", percentadd);
                v("value", value);
                v("grow", grow);
            }
        };
        engine::Ref<engine::Text> name;
        // The parent under which the model is instantiated, not the model itself. DestroyModel
        // removes all of its children, so nothing permanent may be placed below it. The drag turns
        // this node, and the model follows.
        engine::Ref<engine::Transform> model;
        engine::Ref<engine::Image> colorA, colorB;
        MonAtt health, attack, speed, trade;
        engine::Ref<engine::Image> abIcon, abQua;
        engine::Ref<engine::Text> abName, abDes;
        engine::Ref<engine::Image> rarity, type;
        template <class V>
        void Fields(V& v) {
            v("name", name);
            v("model", model);
            v("colorA", colorA);
            v("colorB", colorB);
            v("health", health);
            v("attack", attack);
            v("speed", speed);
            v("trade", trade);
            v("abIcon", abIcon);
            v("abQua", abQua);
            v("abName", abName);
            v("abDes", abDes);
            v("rarity", rarity);
            v("type", type);
        }
    };
    struct Bless {
        // Hidden for species of the Gift type and for the random cell.
        engine::Ref<engine::GameObject> blessButton;
        engine::Ref<engine::Text> blessCountText;
        template <class V>
        void Fields(V& v) {
            v("blessButton", blessButton);
            v("blessCountText", blessCountText);
        }
    };
    // The skin picker. Opening it copies the owned variation into var, the toggles change var and
    // the shown model, and HideSkin either stores the pick or puts the model back.
    struct Skin {
        struct Var {
            engine::Ref<engine::Toggle> toggle;
            // The first image is active on cells whose skin is locked and hidden on the others,
            // whatever its name suggests. The second carries the colour that stands for the cell's
            // variation.
            engine::Ref<engine::Image> avaliable, background;
            template <class V>
            void Fields(V& v) {
                v("toggle", toggle);
                v("avaliable", avaliable);
                v("background", background);
            }
        };
        engine::Ref<engine::GameObject> UI;
        // The variation being tried on, with 0 for none. It is a draft that may differ from the
        // stored variation while the panel is open, and it is absent from Fields because ShowSkin
        // sets it on each opening.
        int32_t var = 0;
        // Hidden while var is 0, since there is no variation to show a colour for.
        engine::Ref<engine::Image> cur;
        // The cell at position i stands for variation i + 1, so vars[0] is variation 1 and vars[9]
        // is variation 10. Reordering the cells changes which skin each of them selects.
        std::vector<Var> vars;
        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("cur", cur);
            v("vars", vars);
        }
    };
    // The panel of abilities that can still be discovered. It draws from abDiscoverInfoCache, so a
    // selection has to fill that cache before the panel opens.
    struct AbDiscover {
        struct Ability {
            engine::Ref<engine::GameObject> root;
            engine::Ref<engine::Image> icon;
            // Active only for a cached ability whose must flag is set.
            engine::Ref<engine::GameObject> text;
            template <class V>
            void Fields(V& v) {
                v("root", root);
                v("icon", icon);
                v("text", text);
            }
        };
        engine::Ref<engine::GameObject> UI;
        // A fixed set of cells: those past the cached abilities are hidden, and cached abilities
        // past the last cell are not drawn.
        std::vector<Ability> abilities;
        template <class V>
        void Fields(V& v) {
            v("UI", UI);
            v("abilities", abilities);
        }
    };
    struct Progress {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Text> floor;
        engine::Ref<engine::Slider> slider;
        engine::Ref<engine::RectTransform> arrow;
        // This position and the slider value below it are left out of Fields, unlike pairs, so a
        // visitor does not see them. They are running state of the panel.
        engine::Vector2 pointerPosition{};
        float sliderValue = 0.0f;
        struct PointerValuePair {
            engine::Vector2 pos{};
            float val = 0.0f;
            template <class V>
            void Fields(V& v) {
                v("pos", pos);
                v("val", val);
            }
        };
        // Each pair ties one pointer position to one slider value, and the visitor gets the whole
        // list under a single name.
        std::vector<PointerValuePair> pairs;
        template <class V>
        void Fields(V& v) {
            v("go", go);
            v("floor", floor);
            v("slider", slider);
            v("arrow", arrow);
            v("pairs", pairs);
        }
    };

    // Only its root is used, and only hidden.
    struct RankProgress {
        engine::Ref<engine::GameObject> go;
        template <class V>
        void Fields(V& v) {
            v("go", go);
        }
    };

    // ---- wallet and badges ----
    engine::Ref<engine::Text> ai, gene, medal;
    engine::Ref<engine::GameObject> monCollectRoot, absCollectRoot;
    engine::Ref<engine::Text> monCollectText, absCollectText;
    // ---- carousel ----
    engine::Ref<MonIconHorScrollView> monsters;
    engine::Ref<engine::Image> filterColorA, filterColorB, filterType;
    engine::Ref<engine::GameObject> filterTypeButton;
    // ---- start area ----
    engine::Ref<engine::GameObject> startButton;
    engine::Ref<engine::Text> startGameText, extraRewardGene;
    engine::Ref<engine::GameObject> startGameWithExtraReward, clearSaveButton, touchMask;
    // ---- entrances ----
    engine::Ref<engine::Animator> monWikiAnimator, absWikiAnimator, labShopAnimator;
    engine::Ref<engine::GameObject> light, sevenDaySignInButton;
    // ---- views ----
    std::vector<View> views{View::Bed, View::Monster, View::SimulateBattle};
    std::vector<SpriteRef> viewIcons;
    engine::Ref<engine::Image> prevViewImage, nextViewImage;
    engine::Ref<engine::GameObject> prevViewButton, nextViewButton;
    engine::Ref<engine::Animator> animator, cameraAnimator;
    // Both entrances share one type, so a field added to it appears in the layout of both.
    SleepEntrance sleepEntrance, simulateEntrance;
    // ---- monster panel ----
    MonInfo monInfo;
    Bless bless;
    Skin skin;
    AbDiscover abDiscover;
    // Hidden when the random cell is selected and shown again by the next known monster. Its
    // sprite depends on the heart's kind and on the loyalty.
    engine::Ref<engine::Image> heart;
    engine::Ref<engine::Text> heartIntimacy, heartExpandText, typeExpandText;
    // Each of these receives the same localized string as the text of the same name, so the two
    // must be updated together.
    engine::Ref<ExpandGeneral> heartExpand, typeExpand;
    // The first two go on and off together, when the selected monster is the one in the bed. The
    // button serves two offers, buying a perfect heart and recovering a heart; buying wins when
    // both are possible.
    engine::Ref<engine::GameObject> heartSleep, heartOutline, buyHeartButton;
    // The price and its unit are rewritten only while one of the two heart offers stands.
    // Otherwise they keep older values behind the hidden button.
    engine::Ref<engine::Text> heartPriceText;
    engine::Ref<engine::Image> heartPriceUnitImage;
    // For a known monster exactly one of the two release buttons shows, depending on the daily
    // gene for its rarity. The colour buttons are hidden for the Gift type.
    engine::Ref<engine::GameObject> releaseButton, dailyReleaseButton, colorButtonA, colorButtonB, abDiscoverButton;
    // The last two are opposites: OnSelectMonster shows one and hides the other in each of its
    // paths.
    engine::Ref<engine::GameObject> leftPanel, rightPanel, progressOn, progressOff;
    // Localization keys, picked by category: 0 is a monster whose loyalty is at least 1, and the
    // others are the species type plus one. The category is clamped to 0 through 4, so it always
    // finds a key here.
    std::string type0ExpandText = "type0ExpandText", type1ExpandText = "type1ExpandText",
                type2ExpandText = "type2ExpandText", type3ExpandText = "type3ExpandText",
                type4ExpandText = "type4ExpandText";
    // Localization keys for the heart's hint, one for each kind of heart. The perfect text takes
    // no number, the broken one takes the maximum of recover times, and the other three take the
    // loyalty's magnitude first and that maximum second. The order of the placeholders in the
    // translations has to match.
    std::string perfectHeartExpandText = "perfectHeartExpandText", firmHeartExpandText = "firmHeartExpandText",
                loyaltyHeartExpandText = "loyaltyHeartExpandText",
                breakingHeartExpandText = "breakingHeartExpandText", brokenHeartExpandText = "brokenHeartExpandText";
    // ---- floor progress ----
    Progress progress;
    RankProgress rankProgress;

    // ---- state ----
    engine::Ref<Monster> monster;  // the model shown in the monster view
    // Filled by OnSelectMonster for the selected monster and read by ShowAbDiscover, which does
    // not search again. An empty cache hides the button and makes its handler do nothing.
    std::vector<DataManager::UndiscoveredAbilitiesCanDiscoverInfo::Ability> abDiscoverInfoCache;
    // Starts at -1, which stands for no chosen factor set. SetCurrentScore ignores negative
    // values, so that call cannot bring it back to -1.
    int32_t currentScore = -1;
    // Whether the hub's login callback has run (its first frame is over).
    bool ready = false;

    // The first hub of the active scene's roots (or their children), or none.
    static MenuUI* GetMenu();

    // A position in views, not a value of View. With the default order, position 0 is Bed although
    // View::Bed is 1, and position 1 is Monster although View::Monster is 0. Casting between the
    // two would swap these views.
    int32_t view() const { return _view; }
    // Clamped to the views; an unchanged view does nothing.
    void SetView(int32_t value);
    int32_t overrideFilterType() const { return _overrideFilterType; }
    // Returned as a shared pointer, so a caller that copies it keeps the formulas alive after
    // SetLabcache replaces the hub's own.
    const std::shared_ptr<std::vector<DataManager::Formula>>& labcache() const { return _labcache; }
    void SetLabcache(std::shared_ptr<std::vector<DataManager::Formula>> value);

    // Redraws the bed at position 0 and the simulated battle at position 2. At position 1 it
    // changes nothing, so an operation that alters the shown monster also has to renew the
    // carousel.
    void Refresh();
    void OnSelect(const MonsterData::MyMonster* entry);
    // The selected entry's position in the owned monsters; -1 for the random cell.
    int32_t GetSelectedIndex() const;
    void SelectFirstMonsterOfKind(int32_t id);
    void RefreshMonsterView();
    void UpdateProgress(int32_t floor, int32_t cleared);
    void SetPointerPosition(engine::Vector2 position, bool force);
    void SetSliderValue(float value, bool force);
    // The carousel's contents again, keeping its selection unless told not to.
    void RenewCarousel(bool keepSelect = true);

    void OnClickStartBtn();
    void StartNewRun();
    void OnClickRestartBtn();
    void OnClickMedalEggBtn();
    void OnClickFreeEggBtn();
    // What the egg screens' hatch button runs: the price dialog, then the store.
    void OnHatchMedalEgg();
    void OnHatchFreeEgg();
    void OnClickMonsterCollectBtn();
    void OnClickAbilityCollectBtn();
    void OnClickLabBtn();
    void OnClickPrevViewButton();
    void OnClickNextViewButton();
    void OnClickMonsterBlessButton();
    void OnClickDailyTaskShortCut();
    void OnClickShopShortCut();
    void OnClickDailyPurchaseShortCut();
    void OnClickTurntableShortCut();
    void OnClickSevenDaySignInShortCut();
    void OnClickConfigBtn();
    void OnClickDebugBtn();

    // ---- the monster panel and its actions (MenuUIMonster.cpp) ----
    void OnSelectMonster(const MonsterData::MyMonster* entry);
    void DestroyModel();
    void OnClickSkinButton();
    // flags[i] tells whether variation i + 1 is unlocked. A list shorter than the cells leaves the
    // remaining ones locked.
    void ShowSkin(const std::vector<bool>& flags);
    // Changes the draft and the shown model only; nothing reaches the store before HideSkin.
    void SelectSkin(int32_t v);
    void OnSkinToggleChanges(int32_t n, bool on);
    // A toggle's event passes just its new state, so each cell has a handler that adds its own
    // number. The number is the variation itself, counted from 1.
    void OnSkin1ToggleChanges(bool on) { OnSkinToggleChanges(1, on); }
    void OnSkin2ToggleChanges(bool on) { OnSkinToggleChanges(2, on); }
    void OnSkin3ToggleChanges(bool on) { OnSkinToggleChanges(3, on); }
    void OnSkin4ToggleChanges(bool on) { OnSkinToggleChanges(4, on); }
    void OnSkin5ToggleChanges(bool on) { OnSkinToggleChanges(5, on); }
    void OnSkin6ToggleChanges(bool on) { OnSkinToggleChanges(6, on); }
    void OnSkin7ToggleChanges(bool on) { OnSkinToggleChanges(7, on); }
    void OnSkin8ToggleChanges(bool on) { OnSkinToggleChanges(8, on); }
    void OnSkin9ToggleChanges(bool on) { OnSkinToggleChanges(9, on); }
    void OnSkin10ToggleChanges(bool on) { OnSkinToggleChanges(10, on); }
    // Closes at once when the pick equals the stored variation; otherwise it asks for the price
    // first, and the panel stays open until the question is answered.
    void HideSkin();
    void OnClickColorABtn();
    void OnClickColorBBtn();
    void OnClickBuyHeart();
    void OnClickLoyaltyHeart();
    void PlayLoyaltyHeartUpgradeEffect();
    void OnLoyaltyHeartUpgraded();
    void OnClickReleaseBtn();
    // type is a LabFilterType as a number and count its amount, both worked out before the
    // release, because the monster has left the list by the time the reward is shown. A count of 0
    // or less shows no reward.
    void ConfirmReleaseMonster(int32_t type, int32_t count);
    void OnClickAbDiscoverButton();
    void ShowAbDiscover();
    void HideAbDiscover();
    void OnClickAbilityDetail();
    void OnClickLast();
    void OnClickNext();
    void OnPointerDown();
    void OnPointerUp();
    void OnDrag(float dx);
    void HideLeftBubble();
    void HideRightBubble();
    // The team indexes after the owned monster at released left the list:
    // the leader is checked first, then the member.
    static void FollowRelease(int32_t released, int32_t& leader, int32_t& member);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // ---- The bed and simulated-battle views (MenuUIViews.cpp) ----
    struct SleepView {
        engine::Ref<MonIcon> sleepingMon;
        engine::Ref<engine::Image> sleepingMonIcon, monCurrentHeart, monRecoverHeart;
        engine::Ref<engine::Text> sleepRemainTime;
        engine::Ref<engine::GameObject> sleepInfoRoot;

        template <class V>
        void Fields(V& v) {
            v("sleepingMon", sleepingMon);
            v("sleepingMonIcon", sleepingMonIcon);
            v("monCurrentHeart", monCurrentHeart);
            v("monRecoverHeart", monRecoverHeart);
            v("sleepRemainTime", sleepRemainTime);
            v("sleepInfoRoot", sleepInfoRoot);
        }
    };
    // The simulated battle's widgets along with its running choices: the team, the factor slots
    // and two modes. Its Fields names the widgets, while data, slots and the two flags are left to
    // the code.
    struct SimulateBattleView {
        struct TeamMonIcon {
            engine::Ref<MonIcon> icon;
            engine::Ref<engine::Image> select;
            // A position, not an identity, so removing an earlier monster from the owned list
            // would leave it pointing at a neighbour. FollowRelease corrects it after a release.
            int32_t selectedDataIdx = -1;  // in the owned list, -1 none
            engine::Ref<engine::Button> button;

            template <class V>
            void Fields(V& v) {
                v("icon", icon);
                v("select", select);
                v("selectedDataIdx", selectedDataIdx);
                v("button", button);
            }
        };
        engine::Ref<engine::GameObject> root;
        // The infos are shared with slots by pointer, so a change made through one container shows
        // in the other. The map orders by key, which is why the list's own order needs a second
        // container.
        std::map<int32_t, std::shared_ptr<SimulateBattleFactorSlotInfo>> data;
        // The list's data: the slots of data in their first appearance's order.
        std::vector<std::shared_ptr<SimulateBattleFactorSlotInfo>> slots;
        engine::Ref<SimulateBattleFactorVerScrollView> scrolView;
        engine::Ref<engine::Text> bestScore, selectedScore, scoreRequirement, startGameText, currentScoreText;
        engine::Ref<engine::Slider> selectedScoreSlider;
        TeamMonIcon teamLeader, teamMember;
        bool changingTeamMember = false;
        engine::Ref<engine::Toggle> todayRewardToggle;
        engine::Ref<ExpandGeneral> todayRewardExpand;
        bool showingAutoSelectFactors = false;
        TemplateRef rulePopup;
        engine::Ref<AbInitSlotPanel> abInitSlotPanel;
        engine::Ref<engine::GameObject> scoreFullEffect;
        engine::Ref<engine::RectTransform> scorePointer, scoreSlider;
        engine::Ref<engine::Image> scoreBadge;
        engine::Ref<engine::GameObject> clearSaveButton;
        engine::Ref<engine::Button> refreshFactorsButton;
        // The view's other presses.
        engine::Ref<engine::Button> scoreIncButton, scoreDecButton, startButton, ruleButton;

        template <class V>
        void Fields(V& v) {
            v("root", root);
            v("scrolView", scrolView);
            v("bestScore", bestScore);
            v("selectedScore", selectedScore);
            v("scoreRequirement", scoreRequirement);
            v("startGameText", startGameText);
            v("currentScoreText", currentScoreText);
            v("selectedScoreSlider", selectedScoreSlider);
            v("teamLeader", teamLeader);
            v("teamMember", teamMember);
            v("todayRewardToggle", todayRewardToggle);
            v("todayRewardExpand", todayRewardExpand);
            v("rulePopup", rulePopup);
            v("abInitSlotPanel", abInitSlotPanel);
            v("scoreFullEffect", scoreFullEffect);
            v("scorePointer", scorePointer);
            v("scoreSlider", scoreSlider);
            v("scoreBadge", scoreBadge);
            v("clearSaveButton", clearSaveButton);
            v("refreshFactorsButton", refreshFactorsButton);
            v("scoreIncButton", scoreIncButton);
            v("scoreDecButton", scoreDecButton);
            v("startButton", startButton);
            v("ruleButton", ruleButton);
        }
    };
    // Tags that tell the carousel's rankings apart.
    static constexpr int32_t kSleepRankingTag = 101, kMemberRankingTag = 102, kLeaderRankingTag = 103;

    // Neither this nor simulateBattleView is named in the hub's Fields; BindSideViews takes their
    // parts from the layout, so code that runs before it finds empty references.
    SleepView sleepView;
    SimulateBattleView simulateBattleView;

    // Which of the two side views' entrances the monster view offers.
    void CheckBedSystemAvailable();
    void CheckSimBattleSysAvailable();
    void RefreshSleepView();
    void OnSelectSleep(const MonsterData::MyMonster& entry);
    void OnSummarizeSleep();
    // The per-frame countdown to the next sleep summary.
    void UpdateSleepCountdown();
    // The carousel's ranking while the bed view shows.
    int32_t SleepRanking(const MonIconHorScrollView::MonPreArgs& args) const;
    // The view changes to the simulated battle: its team cells and factor set.
    void EnterSimulateBattleView();
    void RefreshSimulateBattleView();
    void OnSelectSimulateBattle(const MonsterData::MyMonster& entry, bool force);
    // Two handlers use one carousel, and this flag tells which cell of the team is being changed.
    bool ChangeSimulateTeamMember() const { return simulateBattleView.changingTeamMember; }
    void SetChangeSimulateTeamMember(bool value);
    int32_t MemberRanking(const MonIconHorScrollView::MonPreArgs& args) const;
    int32_t LeaderRanking(const MonIconHorScrollView::MonPreArgs& args) const;
    void OnSimulateTeamLeaderButtonClick();
    void OnSimulateTeamMemberButtonClick();
    int32_t CurrentScore() const { return currentScore; }
    // A set past the generated ones, a negative one or the same one is ignored.
    void SetCurrentScore(int32_t value);
    void OnClickScoreIncButton();
    void OnClickScoreDecButton();
    void OnClickRefreshFactors();
    void StartSimulateBattle();
    void OnClickRestartSimulateBattleBtn();
    void OnRewardedFactorsInfoButtonClick();
    void OnRewardedFactorsAutoSelectToggleChanges(bool value);
    bool ShowingAutoSelectFactors() const { return simulateBattleView.showingAutoSelectFactors; }
    void SetShowingAutoSelectFactors(bool value) { simulateBattleView.showingAutoSelectFactors = value; }
    void OnSimulateFactorsChanges();
    // The views' parts, taken once from their layouts' nodes "SleepView"
    // and "SimulateBattleView" under the hub; false when neither is there.
    bool BindSideViews();
    // Selects the carousel's cell of an owned monster (the first cell for
    // none), raising the select event.
    void SelectOwnedCell(int32_t ownedIndex);
    bool sideViewsBound_ = false;

    // ---- end of the side views ----

    template <class V>
    void Fields(V& v) {
        // These names cover the authored references only. The views order, the expand-text keys,
        // the shown model, the ability cache and the two side views are not among them, so a
        // visitor neither reads nor fills those.
        v("ai", ai);
        v("gene", gene);
        v("medal", medal);
        v("monCollectRoot", monCollectRoot);
        v("monCollectText", monCollectText);
        v("absCollectRoot", absCollectRoot);
        v("absCollectText", absCollectText);
        v("monsters", monsters);
        v("filterColorA", filterColorA);
        v("filterColorB", filterColorB);
        v("filterType", filterType);
        v("filterTypeButton", filterTypeButton);
        v("startButton", startButton);
        v("startGameText", startGameText);
        v("extraRewardGene", extraRewardGene);
        v("startGameWithExtraReward", startGameWithExtraReward);
        v("clearSaveButton", clearSaveButton);
        v("touchMask", touchMask);
        v("monWikiAnimator", monWikiAnimator);
        v("absWikiAnimator", absWikiAnimator);
        v("labShopAnimator", labShopAnimator);
        v("light", light);
        v("sevenDaySignInButton", sevenDaySignInButton);
        v("viewIcons", viewIcons);
        v("prevViewImage", prevViewImage);
        v("nextViewImage", nextViewImage);
        v("prevViewButton", prevViewButton);
        v("nextViewButton", nextViewButton);
        v("animator", animator);
        v("cameraAnimator", cameraAnimator);
        v("sleepEntrance", sleepEntrance);
        v("simulateEntrance", simulateEntrance);
        v("monInfo", monInfo);
        v("bless", bless);
        v("skin", skin);
        v("abDiscover", abDiscover);
        v("heart", heart);
        v("heartIntimacy", heartIntimacy);
        v("heartExpandText", heartExpandText);
        v("heartExpand", heartExpand);
        v("typeExpand", typeExpand);
        v("typeExpandText", typeExpandText);
        v("heartSleep", heartSleep);
        v("heartOutline", heartOutline);
        v("buyHeartButton", buyHeartButton);
        v("heartPriceText", heartPriceText);
        v("heartPriceUnitImage", heartPriceUnitImage);
        v("releaseButton", releaseButton);
        v("dailyReleaseButton", dailyReleaseButton);
        v("colorButtonA", colorButtonA);
        v("colorButtonB", colorButtonB);
        v("abDiscoverButton", abDiscoverButton);
        v("leftPanel", leftPanel);
        v("rightPanel", rightPanel);
        v("progressOn", progressOn);
        v("progressOff", progressOff);
        v("progress", progress);
        v("rankProgress", rankProgress);
    }

private:
    // This helper and the ones after it are static, so store and dialog callbacks that capture
    // just a Ref to the menu can call them without a this pointer that may no longer be valid.
    static void PlaySound(int32_t idx);
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
    static void SetText(const engine::Ref<engine::Text>& text, const std::string& value);
    // The colour at index, white outside the list.
    static engine::Color ColourAt(const std::vector<engine::Color>& colours, int32_t index);
    // The next colour of a swatch: colour 0 (the species default) is never chosen.
    void SetNextColor(bool first);
    // A dialog answer that closes the dialog, then runs the action.
    static std::function<void(QuesUI*)> CloseThen(std::function<void()> action);
    // Wires the authored buttons to their operations, once.
    void Bind();
    void Login();
    void OnLoggedIn();
    void OnViewChanges();
    // Each view's panel shown, the others hidden.
    void ShowViewPanels();
    void RefreshBadges();
    void DistributePendingMonsters();
    void StartRunOfMode1();
    // The first press of an entrance records it and animates the entrance;
    // true when the record was already there (the press enters).
    bool EntranceOpened(const std::string& record, engine::Animator* entrance, bool disableAtOnce);
    void DelayEnableButton(engine::GameObject* button);
    engine::Routine DelayStartNewRun();
    // Takes its own Ref by value where DelayEnableButton takes a plain pointer: the button may be
    // destroyed while the routine waits, and a Ref can be tested afterwards.
    engine::Routine DelayEnable(engine::Ref<engine::GameObject> button);
    // The callers test the result for null before they read it. Values needed in a later callback
    // are copied out first, as HideSkin does with the variation.
    const MonsterData::MyMonster* Selected() const;

    // Starts at position 1, which is the monster view in the default order of views.
    int32_t _view = 1;
    int32_t _overrideFilterType = -1;
    std::shared_ptr<std::vector<DataManager::Formula>> _labcache;
    // Each pair keeps an event with the id of the hub's subscription to it, the two things needed
    // to unsubscribe. The event is held by plain pointer, so it has to outlive its entry.
    std::vector<std::pair<engine::Event<>*, engine::Event<>::Id>> subscriptions_;
    engine::Event<>::Id elementSubscription_ = 0, formulaSubscription_ = 0, shopSubscription_ = 0;
    bool loggedIn_ = false;
    bool bound_ = false;
};

} // namespace game
