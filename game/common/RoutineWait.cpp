#include "game/common/RoutineWait.h"

#include <utility>

#include "engine/core/Application.h"

namespace game {

engine::Routine WaitLike(engine::Wait wait) {
    engine::Application* app = engine::Application::Current();
    switch (wait.kind) {
    case engine::Wait::Kind::Seconds:
        co_await engine::WaitForSeconds{app ? static_cast<float>(wait.until - app->gameTime()) : 0.0f};
        break;
    case engine::Wait::Kind::Realtime:
        co_await engine::WaitRealtime{app ? static_cast<float>(wait.until - app->realTime()) : 0.0f};
        break;
    case engine::Wait::Kind::FixedUpdate: co_await engine::WaitForFixedUpdate{}; break;
    case engine::Wait::Kind::EndOfFrame: co_await engine::WaitForEndOfFrame{}; break;
    // Named before the await: GCC 12 releases a co_await operand's state twice
    // when the routine is stopped while it waits, and a predicate may own some.
    case engine::Wait::Kind::Until: {
        engine::WaitUntil until{wait.predicate};
        co_await std::move(until);
        break;
    }
    case engine::Wait::Kind::While: {
        engine::WaitWhile whileTrue{wait.predicate};
        co_await std::move(whileTrue);
        break;
    }
    case engine::Wait::Kind::Handle: co_await wait.handle; break;
    default: co_await engine::NextFrame{}; break;
    }
}

} // namespace game
