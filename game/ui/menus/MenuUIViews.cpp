#include "game/ui/menus/MenuUI.h"

namespace game {

// The side views grow here; until then the hub shows only its monster view.
void MenuUI::CheckBedSystemAvailable() {}
void MenuUI::CheckSimBattleSysAvailable() {}
void MenuUI::RefreshSleepView() {}
void MenuUI::OnSelectSleep(const MonsterData::MyMonster&) {}
void MenuUI::OnSummarizeSleep() {}
int32_t MenuUI::SleepRanking(const MonIconHorScrollView::MonPreArgs&) const { return 0; }
void MenuUI::EnterSimulateBattleView() {}
void MenuUI::RefreshSimulateBattleView() {}
void MenuUI::OnSelectSimulateBattle(const MonsterData::MyMonster&, bool) {}

} // namespace game
