#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/LentList.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemForceField.h"

namespace engine {

namespace {

// Drops the entries the ask names, keeping each sleeper beside its entry;
// tells whether any went.
template <class Drop>
bool DropEntries(std::vector<Ref<ParticleSystem>>& systems, std::vector<ParticleSystem*>& sleepers, Drop drop) {
    size_t kept = 0;
    for (size_t i = 0; i < systems.size(); ++i) {
        if (drop(i)) continue;
        if (kept != i) {
            systems[kept] = std::move(systems[i]);
            sleepers[kept] = sleepers[i];
        }
        ++kept;
    }
    const bool dropped = kept != systems.size();
    systems.resize(kept);
    sleepers.resize(kept);
    return dropped;
}

} // namespace

RenderWorld& RenderWorld::For(GameObject* object) {
    Scene* scene = object->scene();
    if (!scene) scene = Application::Get().activeScene();
    return scene->GetOrAddSystem<RenderWorld>();
}

RenderWorld::~RenderWorld() {
    for (size_t i = 0; i < systems_.size(); ++i)
        if (ParticleSystem* ps = systems_[i].get(); ps && ps->sleepWorld_ == this) ps->sleepWorld_ = nullptr;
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
    {
        systems_.emplace_back(system);
        sleepers_.push_back(nullptr);
        ++listChanges_;
    }
}

void RenderWorld::RemoveParticleSystem(ParticleSystem* system) {
    if (system && system->sleepWorld_ == this) system->sleepWorld_ = nullptr;
    if (DropEntries(systems_, sleepers_, [&](size_t i) { return !systems_[i] || systems_[i].get() == system; }))
        ++listChanges_;
}

int RenderWorld::sleepingCount() const {
    return static_cast<int>(std::count_if(sleepers_.begin(), sleepers_.end(), [](ParticleSystem* p) { return p; }));
}

void RenderWorld::Wake(ParticleSystem* system) {
    size_t i = system->sleepSlot_;
    if (i >= sleepers_.size() || sleepers_[i] != system)
        i = static_cast<size_t>(std::find(sleepers_.begin(), sleepers_.end(), system) - sleepers_.begin());
    if (i < sleepers_.size()) sleepers_[i] = nullptr;
    system->sleepWorld_ = nullptr;
    ++wakes_;
}

size_t RenderWorld::Find(const ParticleSystem* system, size_t hint) const {
    if (hint < systems_.size() && systems_[hint].get() == system) return hint;
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].get() == system) return i;
    return systems_.size();
}

void RenderWorld::Sleep(ParticleSystem* system, size_t hint) {
    if (system->sleepWorld_) return;  // another world leaves it out already
    const size_t i = Find(system, hint);
    if (i == systems_.size() || sleepers_[i]) return;
    sleepers_[i] = system;
    system->sleepWorld_ = this;
    system->sleepSlot_ = i;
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
    // walk a snapshot and skip whatever has gone. Idle systems left out of
    // the step are neither read nor kept alive by it: each wakes itself.
    if (DropEntries(systems_, sleepers_, [&](size_t i) { return !sleepers_[i] && !systems_[i]; })) ++listChanges_;
    LentList lend(snapshot_);
    std::vector<Step>& steps = lend.list();
    // As much room as the list itself has, so a new system grows it only
    // when the list grew too, not at every one.
    if (steps.capacity() < systems_.size()) steps.reserve(systems_.capacity());
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (sleepers_[i]) steps.push_back(Step{nullptr, sleepers_[i]});
        else steps.push_back(Step{systems_[i], nullptr});
    }
    const uint64_t wakesBefore = wakes_;
    const uint64_t listBefore = listChanges_;
    for (size_t i = 0; i < steps.size(); ++i) {
        Step& step = steps[i];
        if (step.sleeper) {
            // Idle: a step would change nothing, unless it woke since the
            // snapshot or its object may have changed scene.
            const bool moved = Transform::SceneMoves() != sceneMovesSeen_;
            if (!moved && wakes_ == wakesBefore) continue;
            const bool sameList = listChanges_ == listBefore;
            if (!moved && sameList && sleepers_[i] == step.sleeper) continue;  // still asleep
            const size_t at = sameList ? (systems_[i].get() == step.sleeper ? i : systems_.size())
                                       : Find(step.sleeper, i);
            if (at == systems_.size()) continue;  // gone from the list (and maybe freed)
            if (!moved && sleepers_[at] == step.sleeper) continue;
            step.system = systems_[at];
        }
        ParticleSystem* ps = step.system.get();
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
        if (step.system && ps->Idle() && ps->isActiveAndEnabled() && ps->gameObject()->scene() == scene) Sleep(ps, i);
    }
    sceneMovesSeen_ = Transform::SceneMoves();
}

} // namespace engine
