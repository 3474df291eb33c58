#pragma once
#include <cstdint>

#include "game/data/MonsterData.h"
#include "game/data/UserData.h"

namespace game {

// The position of a screen's entry in the owned list: the first owned
// monster with the same saved fields (a screen's label aside); -1 for the
// random cell or an entry that is not owned.
int32_t OwnedIndexOf(const UserData& user, const MonsterData::MyMonster& entry);

} // namespace game
