#pragma once
#include <array>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Texture;
class Sprite;
class Transform;
class ParticleSystemRenderer;
} // namespace engine

namespace game {

// Draws a particle system inside the user interface: one quad a particle,
// framed by the texture sheet when it animates.
class ParticleSystemToUI : public engine::Graphic {
public:
    AssetRef<engine::Texture> particleTexture;
    SpriteRef particleSprite;
    engine::Ref<engine::Transform> own;
    engine::Ref<engine::ParticleSystem> system;
    engine::Ref<engine::ParticleSystemRenderer> particleRenderer;
    std::vector<engine::ParticleSystem::Particle> particles;
    std::array<engine::UIVertex, 4> quad{};
    engine::Vector4 uv;  // x0, y0, x1, y1
    int textureSheetAnimationFrames = 0;
    engine::Vector2 textureSheetAnimationFrameSize;

    engine::Texture* mainTexture() const override;
    void Awake() override;
    bool Initialize();
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};

} // namespace game
