#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace engine {
class LineRenderer;
}

namespace game {

class MainBullet;
class Monster;
class Voxel;

// Drawing shared by the beams: a textured line stretched over its length,
// scrolling along it, with end objects that face each other.
struct BeamDrawing {
    // Texture scale (length / lengthScale, 1); the offset scrolls by frame time x speed.
    static void Scroll(engine::LineRenderer* line, float length, float lengthScale, float scrollSpeed);
    static void Place(engine::GameObject* end, const engine::Vector3& at, float scale);
    static void Face(engine::GameObject* a, engine::GameObject* b);
};

// A straight beam of a shot: it hits the first monster or cell in its path,
// once per interval per target.
class RayBullet : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    float damage = 1.0f;
    float softss = 0.0f;
    float hardss = 0.0f;
    float force = 0.0f;
    bool impulse = false;
    float width = 1.0f;  // cast radius; drawn 20 x as wide
    float interval = 0.5f;
    bool truedamage = false;
    bool indirect = false;
    bool defended = false;
    float distance = 100.0f;
    bool throughout = false;  // drawn on through the monster it hits
    int strongDamageProbability = 0;
    float textureScrollSpeed = 8.0f;
    float textureLengthScale = 3.0f;
    engine::Ref<MainBullet> main;
    int layermask = 0;
    engine::Ref<engine::GameObject> beamStart;
    engine::Ref<engine::GameObject> beamEnd;
    engine::Ref<engine::GameObject> beam;
    engine::Ref<engine::LineRenderer> line;
    std::vector<engine::Ref<engine::GameObject>> targets;

    template <class V>
    void Fields(V& v) {
        v("damage", damage);
        v("softss", softss);
        v("hardss", hardss);
        v("force", force);
        v("impulse", impulse);
        v("width", width);
        v("interval", interval);
        v("truedamage", truedamage);
        v("indirect", indirect);
        v("defended", defended);
        v("distance", distance);
        v("throughout", throughout);
        v("strongDamageProbability", strongDamageProbability);
        v("textureScrollSpeed", textureScrollSpeed);
        v("textureLengthScale", textureLengthScale);
        v("main", main);
        v("beamStart", beamStart);
        v("beamEnd", beamEnd);
        v("beam", beam);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ShootBeamInDir(const engine::Vector3& start, const engine::Vector3& dir);
    void DamageMonster(Monster* monster, const engine::Vector3& direction, const engine::Vector3& intersection);
    void DamageVoxel(Voxel* voxel, const engine::Vector3& direction, const engine::Vector3& intersection);
    void Interrupt();

    engine::Routine ForgetAfter(engine::Ref<engine::GameObject> object, float seconds);

private:
    bool Listed(const engine::GameObject* object) const;
};

// A beam that warns with a thin line first, then bounces off walls and
// hurts the monsters along its bounced stretches.
class ReflectRayBullet : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    // A bounce path ends after this many walls, and at once when a stretch
    // has no length (a cast starting on the wall it just left).
    static constexpr int MaxBounces = 32;

    float warningTime = 1.0f;
    float width = 1.0f;
    float distance = 100.0f;
    float textureScrollSpeed = 8.0f;
    float textureLengthScale = 3.0f;
    float damage = 1.0f;
    float softss = 0.0f;
    float hardss = 0.0f;
    float force = 0.0f;
    bool impulse = false;
    float interval = 1.0f;
    bool truedamage = false;
    bool indirect = false;
    bool defended = false;
    engine::Ref<engine::GameObject> beamStart;
    engine::Ref<engine::GameObject> beamEnd;
    engine::Ref<engine::GameObject> beam;
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<MainBullet> main;
    std::vector<engine::Ref<engine::GameObject>> targets;
    float startTime = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("warningTime", warningTime);
        v("width", width);
        v("distance", distance);
        v("textureScrollSpeed", textureScrollSpeed);
        v("textureLengthScale", textureLengthScale);
        v("damage", damage);
        v("softss", softss);
        v("hardss", hardss);
        v("force", force);
        v("impulse", impulse);
        v("interval", interval);
        v("truedamage", truedamage);
        v("indirect", indirect);
        v("defended", defended);
        v("beamStart", beamStart);
        v("beamEnd", beamEnd);
        v("beam", beam);
    }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // The drawn points of the last walk (the emitter first).
    std::vector<engine::Vector3> ShootBeam(const engine::Vector3& start, const engine::Vector3& dir, float w,
                                           bool withDamage);
    void DamageMonster(Monster* monster, const engine::Vector3& direction, const engine::Vector3& intersection);
    void Interrupt();
    engine::Routine ForgetAfter(engine::Ref<engine::GameObject> object, float seconds);
};

// An aiming line that turns toward its target and can mark it while it
// touches it; it hurts nothing.
class Beam : public engine::Component {
public:
    float width = 1.0f;
    float distance = 100.0f;
    engine::Ref<Monster> target;
    float textureScrollSpeed = 8.0f;
    float textureLengthScale = 3.0f;
    bool markTargetIfCasted = false;
    engine::Ref<engine::GameObject> beamStart;
    engine::Ref<engine::GameObject> beamEnd;
    engine::Ref<engine::GameObject> beam;
    int layermask = 0;
    engine::Ref<engine::LineRenderer> line;

    template <class V>
    void Fields(V& v) {
        v("width", width);
        v("distance", distance);
        v("textureScrollSpeed", textureScrollSpeed);
        v("textureLengthScale", textureLengthScale);
        v("markTargetIfCasted", markTargetIfCasted);
        v("beamStart", beamStart);
        v("beamEnd", beamEnd);
        v("beam", beam);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ShootBeamInDir(const engine::Vector3& start, const engine::Vector3& dir);

private:
    void Aim();
};

// A decorative line with optional reflections.
class BeamView : public engine::Component {
public:
    // Reflections end after this many, and when a segment has no length.
    static constexpr int MaxBounces = 32;

    float width = 1.0f;
    float distance = 100.0f;
    bool reflect = false;
    float textureScrollSpeed = 8.0f;
    float textureLengthScale = 3.0f;
    int endMask = 0;
    engine::Ref<engine::LineRenderer> line;

    template <class V>
    void Fields(V& v) {
        v("width", width);
        v("distance", distance);
        v("reflect", reflect);
        v("textureScrollSpeed", textureScrollSpeed);
        v("textureLengthScale", textureLengthScale);
        v("endMask", endMask);
    }

    void Awake() override;
    void Update() override;
    // The drawn length.
    float DrawBeam(const engine::Vector3& start, const engine::Vector3& dir);
};

} // namespace game
