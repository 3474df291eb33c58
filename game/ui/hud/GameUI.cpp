#include "game/ui/hud/GameUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"

namespace game {

ENGINE_REGISTER_COMPONENT(GameUI)

int32_t GameUI::DamageKind(float bonus) {
    if (bonus >= 200.0f) return 2;
    if (bonus >= 150.0f) return 1;
    return 0;
}

void GameUI::ShowDamage(int32_t damage, float bonus, const engine::Vector3& position) {
    DamageNumber shown;
    shown.kind = DamageKind(bonus);
    shown.damage = damage;
    const engine::Camera* cam = engine::Camera::main();
    engine::Vector3 point = cam ? cam->WorldToScreenPoint(position) : position;
    // Numbers of one hit spread a little so that a burst stays readable.
    const int a = engine::Random::Range(-5, 5);
    const int b = engine::Random::Range(-5, 5);
    point.x += static_cast<float>(a);
    point.y += static_cast<float>(30 + b);
    point.z = 0.0f;
    shown.point = point;
    damageNumbers.push_back(shown);
}

} // namespace game
