#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class MonsterController;

// A terrain cell. A solid wall (quality above 0) needs that many strong hits.
// Least form for shots: hits are counted (strong hits, weak damage) and a
// particle touching the cell hands the contact to its shot; breaking cells
// and their kinds come with the terrain.
class Voxel : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    int32_t quality = 0;
    int32_t strongHits = 0;    // strong hits taken
    float weakDamage = 0.0f;   // weak damage taken

    template <class V>
    void Fields(V& v) {
        v("quality", quality);
    }

    virtual void DamageStrong(MonsterController* source);
    virtual void DamageWeak(float damage, MonsterController* source);

private:
    void OnParticleCollision(engine::GameObject* other);
};

} // namespace game
