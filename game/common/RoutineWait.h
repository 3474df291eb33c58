#pragma once
#include "engine/core/Routine.h"

namespace game {

// Waits as a routine stepped by hand asked to (its Current wait), so a
// caller that steps a routine itself to catch its failures keeps its timing.
engine::Routine WaitLike(engine::Wait wait);

} // namespace game
