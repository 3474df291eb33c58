/*
 * Lifts the number each frame by unscaled time, so it keeps rising while game time is paused,
 * until the end message deactivates its object.
 */
#include "game/ui/hud/DamageNumber.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void DamageNumber::Update() {
    engine::Transform* const t = transform();
    // At 120 a second, a frame of 0.05 s lifts it by 6.
    t->SetPosition(t->position() + engine::Vector3(0.0f, riseSpeed * engine::Time::unscaledDeltaTime(), 0.0f));
}

void DamageNumber::OnDamageNumberDone() { gameObject()->SetActive(false); }

ENGINE_MESSAGES(DamageNumber, engine::Component,
                ENGINE_RECEIVER(DamageNumber, "OnDamageNumberDone", OnDamageNumberDone))
ENGINE_REGISTER_COMPONENT(DamageNumber)

} // namespace game
