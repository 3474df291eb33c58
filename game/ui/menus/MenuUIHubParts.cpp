#include "game/ui/menus/MenuUI.h"

#include "game/data/DataManager.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/MonsterCarouselContents.h"

namespace game {

// The least of the hub that the side views call: the current view's redraw,
// the select handler by view and the carousel's contents.

void MenuUI::Refresh() {
    if (_view == 0) RefreshSleepView();
    else if (_view == 2) RefreshSimulateBattleView();
}

void MenuUI::OnSelect(const MonsterData::MyMonster& entry) {
    if (_view == 0) OnSelectSleep(entry);
    else if (_view == 2) OnSelectSimulateBattle(entry, false);
}

void MenuUI::GetData(bool keepSelect) {
    MonIconHorScrollView* list = monsters.get();
    const DataManager* store = DataManager::instance();
    if (!list || !store || !store->data) return;
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    const auto colours = setting ? static_cast<int32_t>(setting->monColors.size()) : 0;
    list->SetMonsters(MonsterCarouselContents::GetData(*store->data, _overrideFilterType, list->CustomFunc(), colours),
                      keepSelect);
}

} // namespace game
