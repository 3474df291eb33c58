#pragma once
#include <cstdint>
#include <vector>

#include "game/data/MonsterData.h"
#include "game/data/UserData.h"
#include "game/ui/menus/MonIcon.h"
#include "game/ui/menus/MonIconHorScrollView.h"

namespace game {

// What the hub's carousel holds and in which order: the random cell first,
// then the owned monsters that pass the player's colour filter, sorted by
// the view's ranking, the list mode and age.
class MonsterCarouselContents {
public:
    // List modes of the filter: by kind, plain, by heart.
    static constexpr int32_t kModes = 3;

    // The mode the carousel shows: the view's forced one when it is 0 or
    // more, else the player's; a saved mode outside the three reads as plain.
    static int32_t Mode(int32_t overrideFilterType, const ConfigData& config);
    // The cells' mark for a mode: 0 Type, 1 None, 2 Heart.
    static MonIcon::TypeIcon IconOf(int32_t mode);
    // The colour filter's next position, wrapping to 0 (no filter) at the
    // count of colours; a position outside them starts again at 0.
    static int32_t NextFilterColor(int32_t current, int32_t colourCount);

    // The carousel's entries (GetData): the random cell, then the filtered
    // owned monsters, sorted (an unstable sort). A filter colour outside the
    // colours is ignored, as the store refuses to set one.
    static std::vector<MonsterData::MyMonster> GetData(const UserData& user, int32_t overrideFilterType,
                                                       const MonIconHorScrollView::RankingFunc& ranking,
                                                       int32_t colourCount);
    // Negative when x comes first, positive when y does, 0 when no rule tells them apart.
    static int32_t Compare(const MonsterData::MyMonster& x, const MonsterData::MyMonster& y, int32_t mode,
                           const MonIconHorScrollView::RankingFunc& ranking);
};

} // namespace game
