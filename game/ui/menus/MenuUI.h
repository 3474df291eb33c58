#pragma once
#include <cstdint>

#include "game/common/SingletonComponent.h"
#include "game/data/MonsterData.h"
#include "game/ui/menus/MonIconHorScrollView.h"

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
    // Which of the two side views' entrances the monster view offers.
    void CheckBedSystemAvailable();
    void CheckSimBattleSysAvailable();
    void RefreshSleepView();
    void OnSelectSleep(const MonsterData::MyMonster& entry);
    void OnSummarizeSleep();
    // The carousel's ranking while the bed view shows.
    int32_t SleepRanking(const MonIconHorScrollView::MonPreArgs& args) const;
    // The view changes to the simulated battle: its team cells and factor set.
    void EnterSimulateBattleView();
    void RefreshSimulateBattleView();
    void OnSelectSimulateBattle(const MonsterData::MyMonster& entry, bool force);
    // ---- end of the side views ----
};

} // namespace game
