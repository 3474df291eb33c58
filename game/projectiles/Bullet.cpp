/*
 * Runs a shot whose projectiles are the particles of one system. Each frame the liveness of that
 * system is compared with the stored flag, a change fires the use hooks, and then a copy of the
 * particles is steered or ended and written back whole. Contacts take another path: a Hit overload
 * gathers direction and point from the collision events and hands them to a virtual hook. The base
 * hooks only log an error, so a derived shot has to override each hook it can reach.
 */
#include "game/projectiles/Bullet.h"

#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "game/settings/SkillSetting.h"
#include "engine/core/GameObject.h"
#include "engine/core/LentList.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/Monster.h"
#include "game/dungeon/Room.h"
#include "game/projectiles/SphereHit.h"
#include "game/run/GameManager.h"

namespace game {

namespace {

// v turned toward aim by at most maxRadians in the xy plane, its length kept.
engine::Vector3 TurnToward(const engine::Vector3& v, const engine::Vector3& aim, float maxRadians) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // A vector without length in the plane has no heading to turn, and a zero aim would read as
    // angle 0 and pull toward +x, so both leave v as it is, z included.
    if (len <= 0.0f || (aim.x == 0.0f && aim.y == 0.0f)) return v;
    const float from = std::atan2(v.y, v.x);
    const float to = std::atan2(aim.y, aim.x);
    // The difference is wrapped into -pi to pi so that the turn takes the short way round. From
    // 170 to -170 degrees gives -340, wrapped to +20; with a limit of 5 degrees the result points
    // at 175.
    float delta = to - from;
    constexpr float pi = 3.14159265358979f;
    while (delta > pi) delta -= 2.0f * pi;
    while (delta < -pi) delta += 2.0f * pi;
    if (delta > maxRadians) delta = maxRadians;
    if (delta < -maxRadians) delta = -maxRadians;
    const float a = from + delta;
    return engine::Vector3(std::cos(a) * len, std::sin(a) * len, 0.0f);
}

} // namespace

namespace {
// The lists a shot's steering and its contacts work in, kept between calls
// and shared by every shot (a new shot brings none of its own).
std::vector<engine::ParticleSystem::Particle> keptSteered;
std::vector<engine::ParticleCollisionEvent> keptEvents;
} // namespace

Bullet::Bullet() = default;
Bullet::~Bullet() = default;

void Bullet::Awake() {
    particles = gameObject()->GetComponent<engine::ParticleSystem>();
}

void Bullet::Update() {
    const bool c = CheckInUse();
    // Done before the early return below, so a shot that has just ended still gets its OnUsed
    // call.
    if (c != _inuse) SetInuse(c);
    if (!_inuse || (!hit && follow <= 0.0f && attract <= 0.0f)) return;
    if (engine::ParticleSystem* const ps = TryGetParticle()) Steer(*ps);
}

void Bullet::Steer(engine::ParticleSystem& ps) {
    const auto& live = ps.particles();
    if (live.empty()) return;
    engine::LentList<std::vector<Particle>> lent(keptSteered);
    std::vector<Particle>& particlesList = lent.list();
    // All are read so that the ones past the limit are written back untouched.
    particlesList.assign(live.begin(), live.end());
    // With 150 live particles the first 100 in the list are steered or ended this frame and the
    // other 50 fly on.
    const size_t n = std::min(particlesList.size(), static_cast<size_t>(MaxSteeredParticles));
    const GameManager* const gm = GameManager::instance();
    const Room* const room = gm ? gm->CurrentRoom() : nullptr;
    // Particle time passed this frame: a simulation speed of 2 and a frame of 0.02 s give 0.04.
    // Lifetimes and turn rates below are both measured against it.
    const float step = ps.main.simulationSpeed * engine::Time::deltaTime();
    Monster* const source = GetSource();
    // The same for every particle of the frame.
    const bool local = ps.simulatesLocally();
    // An attractDis of 0 or less becomes the largest float, which leaves the search for an
    // attracting target without a practical limit.
    const float limit = attractDis > 0.0f ? attractDis : std::numeric_limits<float>::max();
    // Degrees per second become radians for this frame: follow 180 and step 0.02 allow 3.6
    // degrees, about 0.063 radians.
    const float maxTurn = follow * 3.14159265358979f / 180.0f * step;
    // The aim point of the last followed target, worked out once for the
    // particles that follow it; a particle's end may move anything, so it
    // is forgotten there.
    const Monster* aimedAt = nullptr;
    engine::Vector3 aimPoint;
    for (size_t i = 0; i < n; ++i) {
        Particle& p = particlesList[i];
        const float life = p.remainingLifetime;
        // A particle that would run out within this step is ended here, while its position can
        // still be read for the sphere hit. With a step of 0.04, a life of 0.03 ends now and one
        // of 0.05 is left for the next frame. Without a hit set, particles simply expire.
        if (hit && life > 0.0f && life <= step) {
            OnParticleDead(&ps, p, hit.get());
            p.remainingLifetime = -1.0f;
            aimedAt = nullptr;
            continue;
        }
        // No room means no targets, but the loop goes on because later particles may still have to
        // end.
        if (!room) continue;
        const engine::Vector3 world = ps.SimulationToWorld(p.position);
        if (attract > 0.0f) {
            const Monster* const target = room->GetNearestOppositeMonster(world, source, true, limit);
            if (target) {
                const engine::Vector3 d = (target->transform()->position() - world).normalized();
                // Attraction replaces the velocity instead of bending it. The direction is
                // normalized with its depth included and z is then dropped, so a target at another
                // depth draws the particle at less than attract in the plane.
                engine::Vector3 v(d.x * attract, d.y * attract, 0.0f);
                // Velocities are stored in the system's simulation space, so a world direction has
                // to be converted for a local system.
                if (local) v = ps.transform()->InverseTransformDirection(v);
                p.velocity = v;
            } else if (stopParticleWithoutAttractTarget) {
                p.velocity = engine::Vector3();
            }
        }
        // Runs after the attraction, so when both are set the turn starts from the velocity just
        // written above. This search takes no distance limit.
        if (follow > 0.0f) {
            const Monster* const target = room->GetNearestOppositeMonster(world, source, true);
            if (target) {
                if (target != aimedAt) {
                    aimPoint = target->transform()->position();
                    if (local)
                        aimPoint = transform()->InverseTransformPoint(
                            engine::Vector3(aimPoint.x, aimPoint.y, aimPoint.z - 5.0f));
                    aimedAt = target;
                }
                const engine::Vector3& g = aimPoint;
                // The shared aim point is shifted anew for each particle and frame. The draws are
                // stored first because C++ leaves the order of constructor arguments open; this
                // way the first one shifts x and the second y.
                const float u1 = engine::Random::value();
                const float u2 = engine::Random::value();
                const engine::Vector3 aim(g.x - p.position.x + u1 - 0.5f, g.y - p.position.y + u2 - 0.5f, 0.0f);
                p.velocity = TurnToward(engine::Vector3(p.velocity.x, p.velocity.y, 0.0f), aim, maxTurn);
            }
        }
    }
    // The list holds every live particle, not just the steered ones; writing back a shorter one
    // would lose the rest.
    ps.SetParticles(particlesList);
}

engine::Vector3 Bullet::WorldPosition(const engine::ParticleSystem& system, const Particle& particle) {
    return system.SimulationToWorld(particle.position);
}

bool Bullet::CheckInUse() {
    engine::ParticleSystem* const ps = TryGetParticle();
    return ps && ps->IsAlive(true);
}

void Bullet::SetInuse(bool value) {
    if (value == _inuse) return;
    // The flag changes before the hook runs, so a hook that asks inuse() gets the new state.
    _inuse = value;
    if (value)
        OnUse();
    else
        OnUsed();
}

engine::ParticleSystem* Bullet::TryGetParticle() {
    // Every shot asks each frame: the handle is read once when it holds.
    if (engine::ParticleSystem* const ps = particles.get()) return ps;
    // Covers calls made before Awake and a system that has since gone; the result may still be
    // null, which callers check.
    if (gameObject()) particles = gameObject()->GetComponent<engine::ParticleSystem>();
    return particles.get();
}

// --- hooks ---

void Bullet::OnHitMonster(Monster*, const engine::Vector3&, const engine::Vector3&, float, float, float, float, bool,
                          bool, bool, bool, SphereHit*, const AssetRef<Settings::SkillSetting>&, const engine::Template*) {
    engine::Log::Error("override me");
}

void Bullet::OnHitVoxel(Voxel*, const engine::Vector3&, const engine::Vector3&, bool, float, SphereHit*,
                        const AssetRef<Settings::SkillSetting>&, const engine::Template*) {
    engine::Log::Error("override me");
}

void Bullet::OnHitOther(engine::GameObject*, const engine::Vector3&, const engine::Vector3&, float, SphereHit*) {
    engine::Log::Error("override me");
}

void Bullet::OnParticleDead(engine::ParticleSystem*, Particle&, SphereHit*) {
    engine::Log::Error("override me");
}

// --- contacts ---

std::pair<engine::Vector3, engine::Vector3> Bullet::HitObject(engine::GameObject* obj) {
    engine::Vector3 direction;
    engine::Vector3 intersection;
    engine::ParticleSystem* const ps = TryGetParticle();
    // Without a system or an object both vectors go back in their default state, and the hooks
    // still run with them.
    if (!ps || !obj) return {direction, intersection};
    const int safe = ps->GetSafeCollisionEventSize();
    engine::LentList<std::vector<engine::ParticleCollisionEvent>> lent(keptEvents);
    std::vector<engine::ParticleCollisionEvent>& collisionEvents = lent.list();
    if (static_cast<int>(collisionEvents.capacity()) < safe) collisionEvents.reserve(static_cast<size_t>(safe));
    const int count = ps->GetCollisionEvents(obj, collisionEvents);
    for (int i = 0; i < count; ++i) {
        const engine::ParticleCollisionEvent& e = collisionEvents[static_cast<size_t>(i)];
        // The sum is not normalized: normals (0,1,0) and (1,0,0) give (-1,-1,0), so its length
        // grows with the number of contacts.
        direction = direction - e.normal;
        // A contact whose collider sits on another object still adds to the direction, but does
        // not set the point.
        const engine::Component* const collider = e.colliderComponent.get();
        if (collider && collider->gameObject() == obj) intersection = e.intersection;
    }
    return {direction, intersection};
}

void Bullet::Hit(Monster* dst, engine::GameObject* obj) {
    const auto [direction, intersection] = HitObject(obj);
    // The removal below makes no second sphere hit for the same particle.
    OnHitMonster(dst, direction, intersection, damage, softss, hardss, force, impulse, truedamage, indirect, defended,
                 hit.get(), hitSkill, hitEffect.get());
    // Comes after the hook, as the removal finds its particle through the same collision events
    // and the hit should be dealt first.
    if (removeParticleOnHitMonster) ForceRemoveParticle(dst);
}

void Bullet::Hit(Voxel* dst, engine::GameObject* obj) {
    const auto [direction, intersection] = HitObject(obj);
    // Voxel hits are passed on as not strong, and with neither skill nor effect even if the shot
    // has them.
    OnHitVoxel(dst, direction, intersection, false, damage, hit.get(), nullptr, nullptr);
}

void Bullet::Hit(engine::GameObject* obj) {
    const auto [direction, intersection] = HitObject(obj);
    OnHitOther(obj, direction, intersection, damage, hit.get());
}

void Bullet::ForceRemoveParticle(Monster* mon) {
    engine::ParticleSystem* const ps = TryGetParticle();
    if (!ps || !mon) return;
    std::vector<engine::ParticleCollisionEvent> events;
    ps->GetCollisionEvents(mon->gameObject(), events);
    for (const engine::ParticleCollisionEvent& e : events) {
        // A contact point equal to the default vector is taken as no point at all and removes
        // nothing.
        if (e.intersection == engine::Vector3()) continue;
        // Read again for each contact, so a particle ended for an earlier one fails the lifetime
        // test and is not matched twice.
        std::vector<Particle> live = ps->GetParticles();
        for (Particle& p : live) {
            // The contact must lie inside the particle's radius: size 0.4 gives 0.2, so the
            // squared distance has to be below 0.04. The first match ends the search, one particle
            // per contact at most.
            const float half = p.GetCurrentSize(ps) * 0.5f;
            if (p.remainingLifetime > 0.0f && (WorldPosition(*ps, p) - e.intersection).sqrMagnitude() < half * half) {
                p.remainingLifetime = -1.0f;
                break;
            }
        }
        ps->SetParticles(live);
    }
}

ENGINE_REGISTER_COMPONENT(Bullet)

} // namespace game
