#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

class Camera;
class ParticleSystem;
class Canvas2D;

// The render side of one scene: its live cameras and particle systems. The
// particle systems are simulated here once a frame, after LateUpdate (so
// game code that reads or writes particles in Update or LateUpdate sees the
// state of the previous step, and a lifetime it sets takes effect in this
// frame's step), in scaled time times each system's simulation speed.
// Collision and trigger messages of the step go out from here too.
class RenderWorld final : public SceneSystem {
public:
    RenderWorld() = default;
    // Hands cameras and systems that moved to another scene (kept across a
    // load) over to that scene's world.
    ~RenderWorld() override;

    int Order() const override { return 100; }
    void AfterLateUpdate(float deltaTime) override;

    // The world of the object's scene (made on first use).
    static RenderWorld& For(GameObject* object);

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    // Changes whenever any world's camera list changes (Camera::main's cache key).
    static uint64_t CameraGeneration() { return cameraGeneration_; }
    void AddParticleSystem(ParticleSystem* system);
    void RemoveParticleSystem(ParticleSystem* system);
    // Live entries, in the order they were added.
    std::vector<Camera*> cameras() const;
    // The first live camera of an object with that tag (Camera::main asks this every frame).
    Camera* FirstCameraTagged(std::string_view tag) const;
    int particleSystemCount() const;

    // Steps every live system of this scene by the given scaled time (tests
    // and tools; the frame loop calls it with the frame's delta).
    void Simulate(float deltaTime);
    // Systems found idle and left out of the step until they wake.
    int sleepingCount() const;

private:
    friend class ParticleSystem;
    // A step's entry: a handle to an awake system, or an idle one by its
    // bare pointer, which costs the walk no read of the system (looked up
    // in the list, whose handles tell it is live, before it is read).
    struct Step {
        Ref<ParticleSystem> system;
        ParticleSystem* sleeper = nullptr;
    };
    // A system left out of the step came out of idle.
    void Wake(ParticleSystem* system);
    void Sleep(ParticleSystem* system, size_t hint);
    // The entry of a listed live system (hint first), or the list's size.
    size_t Find(const ParticleSystem* system, size_t hint) const;

    static inline uint64_t cameraGeneration_ = 0;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<ParticleSystem>> systems_;
    // Beside each entry: the system when it is idle and left out of the step.
    std::vector<ParticleSystem*> sleepers_;
    std::vector<Step> snapshot_;  // the step's list, kept so a frame allocates none
    uint64_t wakes_ = 0;
    uint64_t listChanges_ = 0;  // entries added, removed or moved
    // Scene moves as of the last step: a move since has every sleeper read
    // (it may now belong to another scene's world).
    uint64_t sceneMovesSeen_ = 0;
};

// What the UI toolkit (or any later layer) adds to pictures: a scene system
// that also derives from this is asked to draw after the scene's renderers.
// With Phase::Camera it draws what belongs to that camera (canvases rendered
// by a camera); with Phase::Screen it draws screen overlays on top of the
// main camera's picture of the screen.
class PictureLayer {
public:
    enum class Phase { Camera, Screen };
    virtual ~PictureLayer() = default;
    virtual void DrawPicture(Canvas2D& canvas, const Camera* camera, Phase phase) = 0;
};

} // namespace engine
