#pragma once
#include "engine/core/Object.h"
#include "game/actors/defend/Dodge.h"

namespace game {

class PlayerController;

// The player's dodge: a dash along the facing pushed by the defend force
// curve, aimed by ability tags, with a cooldown counted in unscaled time so
// slow motion and hit-stop do not lengthen it.
class PlayerDodge : public Dodge {
public:
    explicit PlayerDodge(PlayerController* controller);
    ~PlayerDodge() override;

    void Dispose() override;
    bool Press(const engine::Vector2& direction, float distance, float speed) override;
    engine::Routine Do(engine::Vector2 direction, float distance, float speed) override;
    bool CanMove() override { return !controling; }

    engine::Ref<PlayerController> player;
    bool controling = false;

private:
    void Finish();
    engine::RoutineHandle sequence_;
};

} // namespace game
