#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/common/SingletonComponent.h"
#include "game/data/MonsterData.h"
#include "game/ui/menus/AbInitSlot.h"
#include "game/ui/menus/MonIconHorScrollView.h"
#include "game/ui/menus/SimulateBattleFactorSlot.h"
#include "game/ui/widgets/PointerWidgets.h"

namespace game {

// The out-of-run hub. Least form: the menu music, the game day renewed when
// it shows, and the start of a normal run.
class MenuUI : public SingletonComponent<MenuUI> {
public:
    void Start() override;
    // Starts a normal run: the game scene loads under the overlay once the
    // data manager has the run save; the run's set-up lifts the overlay.
    void OnStartClick();

    // ---- The bed and simulated-battle views (MenuUIViews.cpp) ----
    // An entrance of a side view: offered or not, and its animator.
    struct SleepEntrance {
        engine::Ref<engine::GameObject> available, unavailable;
        engine::Ref<engine::Animator> animator;

        template <class V>
        void Fields(V& v) {
            v("available", available);
            v("unavailable", unavailable);
            v("animator", animator);
        }
    };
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
    struct SimulateBattleView {
        struct TeamMonIcon {
            engine::Ref<MonIcon> icon;
            engine::Ref<engine::Image> select;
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

    SleepView sleepView;
    SimulateBattleView simulateBattleView;
    int32_t currentScore = -1;  // the chosen factor set, 0 none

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

    // The hub's parts the views use (MenuUIHubParts.cpp): the carousel, the
    // view index, the forced list mode, the entrances, the redraw of the
    // current view, the select handler and fresh carousel contents.
    engine::Ref<MonIconHorScrollView> monsters;
    int32_t _view = 1;
    int32_t _overrideFilterType = -1;
    SleepEntrance sleepEntrance, simulateEntrance;
    void Refresh();
    void OnSelect(const MonsterData::MyMonster& entry);
    void GetData(bool keepSelect);
    // ---- end of the side views ----
};

} // namespace game
