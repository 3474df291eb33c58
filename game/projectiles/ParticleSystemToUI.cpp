/*
 * Turns the live particles of a particle system into interface geometry, so that they draw within
 * a canvas. Awake runs Initialize, which finds the system, picks the texture and its uv rectangle
 * and sizes the particle buffer; OnPopulateMesh then copies the particles into that buffer and
 * emits four vertices for each. The sheet's frame count and frame size are computed in Initialize
 * alone, so tiles changed later need another call to it.
 */
#include "game/projectiles/ParticleSystemToUI.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace game {

engine::Texture* ParticleSystemToUI::mainTexture() const {
    // The texture wins over the sprite, the same order in which Initialize picks uv; if the two
    // disagreed, the quads would sample the wrong rectangle.
    if (particleTexture) return particleTexture.get();
    if (particleSprite && particleSprite->texture) return particleSprite->texture.get();
    return nullptr;
}

void ParticleSystemToUI::Awake() {
    engine::Graphic::Awake();
    if (!Initialize()) SetEnabled(false);
}

bool ParticleSystemToUI::Initialize() {
    own = transform();
    particleRenderer = gameObject()->GetComponent<engine::ParticleSystemRenderer>();
    // A system assigned beforehand skips this block, so its scaling mode and material texture are
    // left alone.
    if (!system) {
        system = gameObject()->GetComponent<engine::ParticleSystem>();
        if (!system) return false;
        if (!particleRenderer) particleRenderer = gameObject()->AddComponent<engine::ParticleSystemRenderer>();
        if (engine::Material* const m = particleRenderer->sharedMaterial(); m && m->HasProperty("_MainTex"))
            particleTexture = AssetRef<engine::Texture>(m->GetTextureShared("_MainTex"));
        system->main.scalingMode = engine::ParticleSystemScalingMode::Local;
        particles.clear();
    }
    if (particles.empty()) particles.resize(static_cast<size_t>(std::max(system->main.maxParticles, 0)));
    if (particleTexture)
        uv = engine::Vector4(0.0f, 0.0f, 1.0f, 1.0f);
    else if (particleSprite)
        uv = particleSprite->outerUV();
    const auto& sheet = system->textureSheetAnimation;
    if (sheet.enabled) {
        // A sheet of 4 by 2 tiles gives 8 frames, each 0.25 wide and 0.5 high in uv.
        textureSheetAnimationFrames = sheet.numTilesX * sheet.numTilesY;
        textureSheetAnimationFrameSize = engine::Vector2(1.0f / sheet.numTilesX, 1.0f / sheet.numTilesY);
    } else {
        textureSheetAnimationFrames = 0;
        textureSheetAnimationFrameSize = engine::Vector2();
    }
    return true;
}

void ParticleSystemToUI::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    if (!gameObject()->activeInHierarchy() || !system) return;
    const int n = system->GetParticles(particles);
    if (n <= 0) return;
    const auto& sheet = system->textureSheetAnimation;
    const engine::Canvas* const c = canvas();
    // A missing canvas or a zero factor counts as 1, which keeps the division below defined.
    const float scale = c && c->scaleFactor() != 0.0f ? c->scaleFactor() : 1.0f;
    constexpr float pi = 3.14159265358979f;
    for (int i = 0; i < n; ++i) {
        const engine::ParticleSystem::Particle& p = particles[static_cast<size_t>(i)];
        engine::Vector2 pos(p.position.x, p.position.y);
        // Particles not simulated locally are brought into this transform's space, which the
        // vertices are expressed in; depth is dropped.
        if (!system->simulatesLocally()) {
            const engine::Vector3 local = own->InverseTransformPoint(p.position);
            pos = engine::Vector2(local.x, local.y);
        }
        if (system->main.scalingMode == engine::ParticleSystemScalingMode::Shape) pos = pos / scale;
        const float a = -p.rotation * pi / 180.0f;
        const engine::Color32 color = p.GetCurrentColor(system.get());
        const float h = p.GetCurrentSize(system.get()) / 2.0f;
        engine::Vector4 frameUv = uv;
        if (sheet.enabled && textureSheetAnimationFrames > 0) {
            const float life = p.startLifetime > 0.0f ? 1.0f - p.remainingLifetime / p.startLifetime : 0.0f;
            const float cycles = life * static_cast<float>(sheet.cycleCount);
            // Whole cycles are cut off: with 2 cycles and a life of 0.75, cycles is 1.5 and f is
            // 0.5, so a whole sheet of 8 frames shows frame 4.
            const float f = cycles - std::floor(cycles);
            int frame = 0;
            if (sheet.animation == engine::ParticleSystemAnimationType::WholeSheet)
                frame = static_cast<int>(std::floor(f * static_cast<float>(textureSheetAnimationFrames)));
            else if (sheet.animation == engine::ParticleSystemAnimationType::SingleRow)
                frame = static_cast<int>(std::floor(f * static_cast<float>(sheet.numTilesX))) +
                        sheet.rowIndex * sheet.numTilesX;
            // Wraps a row index past the last row back into the sheet. With 4 by 2 tiles, frame 4
            // is column 0 of row 1, so its uv starts at (0, 0.5).
            frame %= textureSheetAnimationFrames;
            frameUv.x = static_cast<float>(frame % sheet.numTilesX) * textureSheetAnimationFrameSize.x;
            frameUv.y = std::floor(static_cast<float>(frame) / static_cast<float>(sheet.numTilesX)) *
                        textureSheetAnimationFrameSize.y;
            frameUv.z = frameUv.x + textureSheetAnimationFrameSize.x;
            frameUv.w = frameUv.y + textureSheetAnimationFrameSize.y;
        }
        const engine::Vector2 uvs[4] = {{frameUv.x, frameUv.y}, {frameUv.x, frameUv.w}, {frameUv.z, frameUv.w},
                                        {frameUv.z, frameUv.y}};
        engine::Vector2 corners[4];
        // Unrotated particles skip the trigonometry; the corners equal those of the general case,
        // where r would be (h, 0) and u (0, h).
        if (a == 0.0f) {
            corners[0] = {pos.x - h, pos.y - h};
            corners[1] = {pos.x - h, pos.y + h};
            corners[2] = {pos.x + h, pos.y + h};
            corners[3] = {pos.x + h, pos.y - h};
        } else {
            const engine::Vector2 r(h * std::cos(a), h * std::sin(a));
            const engine::Vector2 u(h * std::cos(a + pi / 2.0f), h * std::sin(a + pi / 2.0f));
            // The corners keep the order of uvs, or the picture would come out turned or mirrored.
            corners[0] = pos - r - u;
            corners[1] = pos - r + u;
            corners[2] = pos + r + u;
            corners[3] = pos + r - u;
        }
        for (int k = 0; k < 4; ++k) {
            quad[static_cast<size_t>(k)].position = engine::Vector3(corners[k].x, corners[k].y, 0.0f);
            quad[static_cast<size_t>(k)].color = color;
            quad[static_cast<size_t>(k)].uv0 = uvs[k];
        }
        vh.AddUIVertexQuad(quad);
    }
}

ENGINE_REGISTER_COMPONENT(ParticleSystemToUI)

} // namespace game
