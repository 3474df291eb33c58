#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem;

ENGINE_ENUM_AT_NAMESPACE(ParticleSystemRenderMode, int, Numbers,
    Billboard = 0, Stretch = 1, HorizontalBillboard = 2, VerticalBillboard = 3, Mesh = 4);

// Draws the particles of the particle system on its object: headless, each
// particle is a disc of its current size in its current colour (times the
// material's colour). A system without this renderer draws the same way in
// the Default sorting layer.
class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    float minParticleSize = 0.0f;
    float maxParticleSize = 0.5f;

    Bounds bounds() const override;
    bool DrawsInPicture() const override { return true; }
    void DrawPicture(PictureView& view) const override;

    // The drawing itself, for a system with or without a renderer.
    static void DrawParticles(const ParticleSystem& system, PictureView& view, const Color& tint);

    template <class V>
    void Fields(V& v) {
        Renderer::Fields(v);
        v("renderMode", renderMode);
        v("minParticleSize", minParticleSize);
        v("maxParticleSize", maxParticleSize);
    }
};

} // namespace engine
