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

    engine::Routine Do(engine::Vector2 direction, float distance, float speed) override;
    bool CanMove() override {
        StillDoing();
        return !controling;
    }

    engine::Ref<PlayerController> player;
    bool controling = false;

protected:
    void EndCutDash() override;

public:

    // One dash: how far and for how long.
    struct Dash {
        float distance = 0.0f;
        float duration = 0.0f;
    };
    // One physics step of a dash pushed along the facing by the defend force
    // curve; sets sucess when it ends (false when the player cannot move).
    static void DashStep(PlayerController* owner, const Dash& dash, float& elapsed, bool& controling,
                         std::optional<bool>& sucess);
    // Shots pass through the fighting model, the trail shows, the model moves.
    static void StartDash(PlayerController* owner, DynamicOrBoolAttribute::ZonePtr& passThrough,
                          engine::Ref<engine::GameObject>& trail);
    static void EndDash(PlayerController* owner, DynamicOrBoolAttribute::ZonePtr& passThrough,
                        engine::Ref<engine::GameObject>& trail);
};

} // namespace game
