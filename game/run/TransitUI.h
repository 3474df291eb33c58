#pragma once
#include <deque>
#include <functional>

#include "engine/core/Message.h"
#include "engine/core/Object.h"
#include "game/common/SingletonComponent.h"

namespace engine {
class Animator;
class Canvas;
} // namespace engine

namespace game {

// The full-screen transition overlay every scene change goes through: it
// covers the screen, runs the caller's step, and uncovers when the step says
// so (or when someone calls Done later, as the run's set-up does).
class TransitUI : public SingletonComponent<TransitUI> {
public:
    using Callback = std::function<bool()>;

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Animator> animator;
    Callback onTransit;

    // A request made while the overlay shows waits for it to uncover and
    // then runs, instead of being lost.
    static void Transit(Callback step);
    static void Transit(const std::function<void()>& action);

    // The overlay's animation events: the screen is covered; the overlay is gone.
    void OnTransit();
    void TransitDone();
    void Done();

    // Requests waiting for the overlay.
    std::deque<Callback> queued;

    void Update() override;

    ENGINE_DECLARE_MESSAGES()

    template <class V>
    void Fields(V& v) {
        v("canvas", canvas);
        v("animator", animator);
    }

private:
    // Without an authored animation the overlay steps by frames: covered the
    // frame after it is shown, gone the frame after Done.
    bool Animated() const;
    enum class Phase { Idle, Covering, Covered, Uncovering };
    Phase phase_ = Phase::Idle;
    void Begin(Callback step);
};

} // namespace game
