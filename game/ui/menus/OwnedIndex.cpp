/*
 * Finds a screen's entry in the owned list by a linear search with
 * MonIconHorScrollView::SameMonster.
 */
#include "game/ui/menus/OwnedIndex.h"

#include "game/ui/menus/MonIconHorScrollView.h"

namespace game {

int32_t OwnedIndexOf(const UserData& user, const MonsterData::MyMonster& entry) {
    if (entry.monster.id == 0) return -1;
    MonsterData::MyMonster unlabelled = entry;
    unlabelled.label.clear();
    const auto& owned = user.monster.monsters;
    for (std::size_t i = 0; i < owned.size(); ++i) {
        MonsterData::MyMonster mine = owned[i];
        // Labels are cleared on copies, so neither the save nor the caller's entry changes.
        mine.label.clear();
        if (MonIconHorScrollView::SameMonster(mine, unlabelled)) return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace game
