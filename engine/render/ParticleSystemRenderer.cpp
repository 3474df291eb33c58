/*
 * Measures and draws the particles of the system on the same object. Both paths bring particle
 * positions into world space first; drawing then projects each one through the PictureView and
 * fills a disc on its canvas. DrawParticles needs no renderer instance, so the picture code can
 * call it directly for a bare system.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Picture.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystemRenderer)

Bounds ParticleSystemRenderer::bounds() const {
    const ParticleSystem* ps = GetComponent<ParticleSystem>();
    Bounds out(transform()->position(), Vector3::zero);
    if (!ps) return out;
    bool first = true;
    for (const ParticleSystem::Particle& p : ps->particles()) {
        const Vector3 w = ps->SimulationToWorld(p.position);
        const float s = p.GetCurrentSize(ps);
        const Bounds b(w, Vector3(s, s, s));
        // The first particle replaces the starting box, so the object's own position does not
        // stretch the bounds; with no particles that zero-size box is the result.
        if (first) out = b;
        else out.Encapsulate(b);
        first = false;
    }
    return out;
}

void ParticleSystemRenderer::DrawPicture(PictureView& view) const {
    if (const ParticleSystem* ps = GetComponent<ParticleSystem>()) DrawParticles(*ps, view, MaterialColor());
}

void ParticleSystemRenderer::DrawParticles(const ParticleSystem& ps, PictureView& view, const Color& tint) {
    const bool local = ps.simulatesLocally();
    const Matrix4x4 toWorld = local ? ps.transform()->localToWorldMatrix() : Matrix4x4::identity;
    Canvas2D& canvas = view.canvas();
    for (const ParticleSystem::Particle& p : ps.particles()) {
        const Vector3 w = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        if (!view.InFront(w)) continue;
        // Half the size is the radius: size 0.2 at 50 pixels per unit gives 5 pixels. The floor of
        // one pixel keeps distant particles visible.
        const float radius = std::max(1.0f, 0.5f * p.GetCurrentSize(&ps) * view.PixelsPerUnit(w));
        canvas.FillDisc(view.ToPixel(w), radius, Color(p.GetCurrentColor(&ps)) * tint);
    }
}

} // namespace engine
