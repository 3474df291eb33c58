#pragma once
#include <optional>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/common/DynamicAttribute.h"
#include "game/actors/defend/IDefend.h"

namespace engine {
class GameObject;
} // namespace engine

namespace game {

// The monsters' defend action: a dash along the facing over the defend
// curve, with an optional cooldown.
class Dodge : public IDefend {
public:
    explicit Dodge(MonsterController* controller);
    ~Dodge() override;

    void Dispose() override;
    bool Press(const engine::Vector2& direction, float distance, float speed) override;
    void Release() override {}
    engine::Routine Do(engine::Vector2 direction, float distance, float speed) override;
    bool Valid() override;
    bool Doing() override { return StillDoing(); }
    bool CanMove() override { return !StillDoing(); }
    bool Interrupt() override;
    bool ResetCooldown() override;
    bool CooldownElapse(float dt) override;
    float CooldownPercentage() override;

    engine::Ref<MonsterController> controller;
    bool doing = false;
    engine::Vector3 lastDefendPosition;
    engine::Ref<engine::GameObject> fastMoveEffect;
    DynamicOrBoolAttribute::ZonePtr ignoreBulletDuringDefend;
    float cooldownTime = 0.0f;
    float cooldownStart = 0.0f;  // unscaled time
    std::optional<bool> sucess;  // none while running

protected:
    // The running dash, stopped when the dodge is disposed of.
    engine::RoutineHandle sequence_;
    bool started_ = false;  // a dash was pressed and its routine has not ended by itself

    // False once the dash is over, also when its routine was cut (its owner
    // hidden mid-dash, as on a floor change): the dash is then ended here, or
    // the owner would stay in it and never move again.
    bool StillDoing();
    // What a dash ends with when its routine is cut.
    virtual void EndCutDash();

    // Smashes terrain cells in contact and tells the owner's abilities of opposite bodies it touched.
    static void SmashContacts(MonsterController* owner);
    // Plays the skills that replace the dash; true when there were any, with their cooldown.
    static bool ReplaceBySkills(MonsterController* owner, float& cooldown);
    // The instant form: a blink along the facing, stopped short by walls.
    static void Blink(MonsterController* owner, const engine::Vector3& facing, float distance);

private:
    // Starts the blink or the dash, the cooldown, the sound and the defend trigger.
    void Begin(MonsterController* owner, const engine::Vector3& faceDir, float defendDistance);
    void Finish();
};

} // namespace game
