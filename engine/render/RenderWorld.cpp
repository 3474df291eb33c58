#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/LentList.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemForceField.h"

namespace engine {

RenderWorld& RenderWorld::For(GameObject* object) {
    Scene* scene = object->scene();
    if (!scene) scene = Application::Get().activeScene();
    return scene->GetOrAddSystem<RenderWorld>();
}

RenderWorld::~RenderWorld() {
    for (const Ref<Camera>& c : cameras_)
        if (Camera* cam = c.get(); cam && cam->gameObject()->scene() && cam->gameObject()->scene() != scene)
            cam->gameObject()->scene()->GetOrAddSystem<RenderWorld>().AddCamera(cam);
    for (const Ref<ParticleSystem>& s : systems_)
        if (ParticleSystem* ps = s.get(); ps && ps->gameObject()->scene() && ps->gameObject()->scene() != scene)
            ps->gameObject()->scene()->GetOrAddSystem<RenderWorld>().AddParticleSystem(ps);
}

void RenderWorld::AddCamera(Camera* camera) {
    ++cameraGeneration_;
    if (std::none_of(cameras_.begin(), cameras_.end(), [&](const Ref<Camera>& c) { return c.get() == camera; }))
        cameras_.emplace_back(camera);
}

void RenderWorld::RemoveCamera(Camera* camera) {
    ++cameraGeneration_;
    std::erase_if(cameras_, [&](const Ref<Camera>& c) { return !c || c.get() == camera; });
}

void RenderWorld::AddParticleSystem(ParticleSystem* system) {
    if (std::none_of(systems_.begin(), systems_.end(), [&](const Ref<ParticleSystem>& s) { return s.get() == system; }))
        systems_.emplace_back(system);
}

void RenderWorld::RemoveParticleSystem(ParticleSystem* system) {
    std::erase_if(systems_, [&](const Ref<ParticleSystem>& s) { return !s || s.get() == system; });
}

std::vector<Camera*> RenderWorld::cameras() const {
    std::vector<Camera*> out;
    for (const Ref<Camera>& c : cameras_)
        if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled())
            out.push_back(cam);
    return out;
}

Camera* RenderWorld::FirstCameraTagged(std::string_view tag) const {
    for (const Ref<Camera>& c : cameras_)
        if (Camera* cam = c.get(); cam && cam->isActiveAndEnabled() && cam->gameObject()->CompareTag(tag)) return cam;
    return nullptr;
}

int RenderWorld::particleSystemCount() const {
    return static_cast<int>(std::count_if(systems_.begin(), systems_.end(), [](const Ref<ParticleSystem>& s) {
        return s && s->isActiveAndEnabled();
    }));
}

void RenderWorld::AfterLateUpdate(float deltaTime) { Simulate(deltaTime); }

void RenderWorld::Simulate(float deltaTime) {
    // A step may enable, disable or destroy systems (stop actions, messages):
    // walk a snapshot and skip whatever has gone.
    std::erase_if(systems_, [](const Ref<ParticleSystem>& s) { return !s; });
    LentList lend(snapshot_);
    // As much room as the list itself has, so a new system grows it only
    // when the list grew too, not at every one.
    if (lend.list().capacity() < systems_.size()) lend.list().reserve(systems_.capacity());
    lend.list().assign(systems_.begin(), systems_.end());
    for (const Ref<ParticleSystem>& s : lend.list()) {
        ParticleSystem* ps = s.get();
        if (!ps || !ps->isActiveAndEnabled()) continue;
        if (Scene* home = ps->gameObject()->scene(); home && home != scene) {
            // Kept across a scene load: it now belongs to the world of its new scene.
            RemoveParticleSystem(ps);
            home->GetOrAddSystem<RenderWorld>().AddParticleSystem(ps);
            continue;
        }
        // Force fields push before the step moves the particles.
        if (!ps->Idle() && ps->externalForces.enabled) ParticleSystemForceField::ApplyTo(*ps, deltaTime);
        ps->Advance(deltaTime);
    }
}

} // namespace engine
