/*
 * Advances game time for the tests by running whole frames up to a deadline.
 */
#include "game/behaviour/BehaviourFixture.h"

#include "engine/core/Time.h"

namespace game::testing {

void BehaviourFixture::Play(float seconds) {
    // Zero seconds run no frame, and the last frame may overshoot.
    const float end = engine::Time::time() + seconds;
    while (engine::Time::time() < end) app.Frame();
}

} // namespace game::testing
