/*
 * Resolves a sphere hit's centre and radius in world space from its sphere collider, falling back
 * to the object's own position and a zero radius when no collider is found.
 */
#include "game/projectiles/SphereHit.h"

#include "engine/core/ComponentRegistry.h"
#include "game/settings/SkillSetting.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace game {

void SphereHit::Awake() {
    if (!sphere) sphere = gameObject()->GetComponent<engine::SphereCollider>();
}

engine::Vector3 SphereHit::WorldCenter() const {
    const engine::SphereCollider* const s = sphere.get();
    if (!s) return transform()->position();
    return s->transform()->TransformPoint(s->center());
}

float SphereHit::WorldRadius() const {
    const engine::SphereCollider* const s = sphere.get();
    if (!s) return 0.0f;
    const engine::Vector3 scale = s->transform()->lossyScale();
    // The three scale factors are averaged, so a stretched sphere stays round: scale (2, 2, 5)
    // with radius 0.5 gives 3 x 0.5 = 1.5.
    return (scale.x + scale.y + scale.z) / 3.0f * s->radius();
}

ENGINE_REGISTER_COMPONENT(SphereHit)

} // namespace game
