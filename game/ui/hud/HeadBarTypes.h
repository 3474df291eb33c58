#pragma once
#include <cstdint>
#include <functional>

namespace game {

// The nested types of HeadBar, which derives from this, so that the actor
// can name them without the widget.
struct HeadBarTypes {
    enum class Bubble : int32_t {
        None = 0,
        Emotion = 1,
        WantCoin = 2,
        AttackSoon = 3,
        OutOfMaxHealth = 4,
        OutOfMaxShield = 5,
    };
    using HideCallback = std::function<void()>;
};

} // namespace game
