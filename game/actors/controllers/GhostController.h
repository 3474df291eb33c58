#pragma once

#include "game/actors/MonsterController.h"

namespace game {

// The ghost traders. Their own use of a carried skill comes with the
// carried skill's trade; until then they are plain actors of their class.
class MONGhost : public MonsterController {};

class MONGhostWithCiphertext : public MONGhost {};

} // namespace game
