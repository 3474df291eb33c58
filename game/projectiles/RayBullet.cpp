/*
 * Casts beams from a transform, draws them with a line renderer and two end markers, and in two of
 * the four components passes hits on to a MainBullet. The straight beams share one sequence:
 * StraightBeam casts and places the start, the caller reacts to the hit, and FinishStraight places
 * the end. RayBullet and ReflectRayBullet put a struck object on their target list and ignore it
 * until ForgetAfter removes it, which spaces out repeated damage. Beam just aims and marks its
 * target, while BeamView is purely visual. Each is recast on every Update, so moving the transform
 * moves the beam.
 */
#include "game/projectiles/RayBullet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/actors/Monster.h"
#include "game/dungeon/Voxel.h"
#include "game/projectiles/MainBullet.h"
#include "game/projectiles/ShotContacts.h"

namespace game {

namespace {

// The foot on the beam of a point `inset` inside the struck body.
float ProjectedContact(const engine::RaycastHit& hit, const engine::Vector3& origin, const engine::Vector3& dir,
                       float inset) {
    // Without a collider there is no centre to move toward, so the inset drops out and the bare
    // hit point is projected.
    const engine::Vector3 toward = hit.collider ? (hit.collider->transform()->position() - hit.point).normalized()
                                                : engine::Vector3();
    // Takes dir as unit length. With the origin at zero, dir along x, a hit at (10, 0.3, 0), the
    // body's centre at (12, 0.3, 0) and an inset of 0.5, the result is 10.5: the sideways 0.3 does
    // not count.
    return engine::Vector3::Dot(dir, hit.point + toward * inset - origin);
}

// Draws a straight beam and answers its end; `struck` gets the first hit when any.
engine::Vector3 StraightBeam(engine::Transform* self, engine::LineRenderer* line, engine::GameObject* beamStart,
                             const engine::Vector3& start, const engine::Vector3& dir,
                             float width, float distance, int mask, engine::RaycastHit* struck, bool* hasHit) {
    if (line) {
        // Both points are reserved here, but the second is written by FinishStraight, because the
        // caller may still move the end.
        line->SetPositionCount(2);
        line->SetPosition(0, start);
        line->SetStartWidth(width * 20.0f);
        line->SetEndWidth(width * 20.0f);
    }
    BeamDrawing::Place(beamStart, start, width * 2.5f);
    engine::RaycastHit hit;
    *hasHit = engine::Physics::SphereCast(start, width, dir, hit, distance, mask);
    // With no hit the beam runs its full range. The end is measured from self while the cast
    // leaves from start, so callers pass self's own position as start.
    engine::Vector3 end = self->position() + dir * distance;
    if (*hasHit) {
        *struck = hit;
        end = self->position() + dir * ProjectedContact(hit, self->position(), dir, width);
    }
    return end;
}

void FinishStraight(engine::LineRenderer* line, engine::GameObject* beamStart, engine::GameObject* beamEnd,
                    const engine::Vector3& start, const engine::Vector3& end, float width, float lengthScale,
                    float scrollSpeed) {
    BeamDrawing::Place(beamEnd, end, width * 2.5f);
    if (line) line->SetPosition(1, end);
    // Turning the markers toward each other needs both already placed, so this follows the placing
    // of the end.
    BeamDrawing::Face(beamStart, beamEnd);
    BeamDrawing::Scroll(line, (end - start).magnitude(), lengthScale, scrollSpeed);
}

// A monster in a beam: hit through the shot, then listed for its interval.
template <class Part>
void BeamHit(Part& part, Monster* monster, const engine::Vector3& direction, const engine::Vector3& intersection) {
    MainBullet* const m = part.main.get();
    if (!part.gameObject()->activeInHierarchy() || !m || !monster || HoldsTarget(part.targets, monster->gameObject()))
        return;
    // The hit may destroy the monster, so a reference is taken first and tested afterwards instead
    // of touching the raw pointer again.
    engine::Ref<engine::GameObject> struck(monster->gameObject());
    m->OnHitMonster(monster, direction, intersection, m->damage * part.damage, part.softss, part.hardss, part.force,
                    part.impulse, part.truedamage, part.indirect, part.defended, nullptr, nullptr, nullptr);
    // The hit may also have switched this beam off or removed its shot, so both are checked again
    // before a wait is started. An interval of zero lists nothing, and the monster is then hit on
    // every cast.
    if (struck && part.gameObject()->activeInHierarchy() && part.interval > 0.0f && part.main) {
        part.targets.push_back(struck);
        // A faster shot hits more often: an interval of 0.5 at speed 2 frees the target after 0.25
        // seconds.
        part.StartCoroutine(part.ForgetAfter(struck, part.interval / part.main->speed));
    }
}

} // namespace

// --- drawing ---

void BeamDrawing::Scroll(engine::LineRenderer* line, float length, float lengthScale, float scrollSpeed) {
    engine::Material* const material = line ? line->sharedMaterial() : nullptr;
    if (!material) return;
    // The texture repeats along the beam instead of stretching: a length of 12 with a scale of 3
    // gives 4 repeats. A zero scale gives 0 rather than a division by zero.
    material->SetMainTextureScale(engine::Vector2(lengthScale != 0.0f ? length / lengthScale : 0.0f, 1.0f));
    engine::Vector2 offset = material->mainTextureOffset();
    // The step is scaled by the frame time, so the scroll speed does not depend on the frame rate.
    offset.x -= engine::Time::deltaTime() * scrollSpeed;
    material->SetMainTextureOffset(offset);
}

void BeamDrawing::Place(engine::GameObject* end, const engine::Vector3& at, float scale) {
    if (!end) return;
    end->transform()->SetPosition(at);
    end->transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
}

void BeamDrawing::Face(engine::GameObject* a, engine::GameObject* b) {
    if (!a || !b) return;
    const engine::Vector3 pa = a->transform()->position();
    const engine::Vector3 pb = b->transform()->position();
    // Two markers at the same spot give no direction to look along, so they keep their rotation.
    if ((pa - pb).sqrMagnitude() <= 0.0f) return;
    a->transform()->LookAt(pb);
    b->transform()->LookAt(pa);
}

// --- the straight beam ---

void RayBullet::Awake() {
    // Without a beam object line stays null; the cast and its damage still work, and just the line
    // is not drawn.
    if (beam) line = beam->GetComponent<engine::LineRenderer>();
}

// Fires in the enabling step already, without waiting for the first Update.
void RayBullet::OnEnable() { ShootBeamInDir(transform()->position(), transform()->forward()); }

// An emptied list lets the next activation hit at once whatever this one had struck.
void RayBullet::OnDisable() { targets.clear(); }

void RayBullet::Update() { ShootBeamInDir(transform()->position(), transform()->forward()); }

void RayBullet::ShootBeamInDir(const engine::Vector3& start, const engine::Vector3& dir) {
    engine::RaycastHit hit;
    bool hasHit = false;
    engine::Vector3 end = StraightBeam(transform(), line.get(), beamStart.get(), start, dir, width,
                                       distance, layermask, &hit, &hasHit);
    if (hasHit) {
        if (Monster* const m = CarriedBy<Monster>(hit.collider)) {
            // Receives the contact point, so it must come before a piercing beam has its end moved
            // out to full range.
            DamageMonster(m, dir, end);
            // This lengthens the drawn beam alone; the cast reports one hit, so a monster behind
            // the first is not damaged by this call.
            if (throughout) end = transform()->position() + dir * distance;
        } else if (Voxel* const v = CarriedBy<Voxel>(hit.collider)) {
            DamageVoxel(v, dir, end);
        }
    }
    FinishStraight(line.get(), beamStart.get(), beamEnd.get(), start, end, width, textureLengthScale,
                   textureScrollSpeed);
}

bool RayBullet::Listed(const engine::GameObject* object) const { return HoldsTarget(targets, object); }

void RayBullet::DamageMonster(Monster* monster, const engine::Vector3& direction,
                              const engine::Vector3& intersection) {
    BeamHit(*this, monster, direction, intersection);
}

void RayBullet::DamageVoxel(Voxel* voxel, const engine::Vector3& direction, const engine::Vector3& intersection) {
    MainBullet* const m = main.get();
    if (!gameObject()->activeInHierarchy() || !m || !voxel || Listed(voxel->gameObject())) return;
    engine::Ref<engine::GameObject> struck(voxel->gameObject());
    // The probability is in thousandths: 250 makes about one hit in four strong.
    const bool strong = engine::Random::Range(0, 1000) < strongDamageProbability;
    m->OnHitVoxel(voxel, direction, intersection, strong, damage * m->damage, nullptr, nullptr, nullptr);
    // Same checks as after a monster hit, since breaking the voxel may destroy it or end this
    // beam.
    if (struck && gameObject()->activeInHierarchy() && interval > 0.0f && main) {
        targets.push_back(struck);
        StartCoroutine(ForgetAfter(struck, interval / main->speed));
    }
}

// The reference is taken by value because the coroutine outlives the call that started it.
engine::Routine RayBullet::ForgetAfter(engine::Ref<engine::GameObject> object, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    ForgetTarget(targets, object);
}

// Switching the object off also stops its Updates, so no further cast follows until it is enabled
// again.
void RayBullet::Interrupt() { gameObject()->SetActive(false); }

// --- the reflecting beam ---

void ReflectRayBullet::Awake() {
    if (beam) line = beam->GetComponent<engine::LineRenderer>();
    main = GetComponentInParent<MainBullet>();
}

void ReflectRayBullet::OnEnable() {
    targets.clear();
    // Update measures the warning from here, so each activation goes through the whole warning
    // again.
    startTime = engine::Time::time();
    ShootBeam(transform()->position(), transform()->forward(), 0.1f, false);
}

void ReflectRayBullet::Update() {
    const float now = engine::Time::time();
    if (now > startTime + warningTime) {
        ShootBeam(transform()->position(), transform()->forward(), width, true);
    } else {
        // The warning line swells to a fifth of the full width: with a width of 1 and a warning of
        // 2 seconds it is 0.1 wide after one second. A zero warning time takes t as 1, which
        // avoids dividing by zero.
        const float t = warningTime > 0.0f ? std::clamp((now - startTime) / warningTime, 0.0f, 1.0f) : 1.0f;
        ShootBeam(transform()->position(), transform()->forward(), t * 0.2f * width, false);
    }
}

// Walks the beam from wall to wall and returns the drawn corner points. The parameter w sets just
// the look of the line and markers; the casts use the width field, so the thin warning line
// already follows the path of the full beam.
std::vector<engine::Vector3> ReflectRayBullet::ShootBeam(const engine::Vector3& origin, const engine::Vector3& direction,
                                                         float w, bool withDamage) {
    if (line) {
        line->SetStartWidth(w);
        line->SetEndWidth(w);
    }
    std::vector<engine::Vector3> drawn{origin};
    std::vector<engine::Vector3> centres;
    float s = 0.0f;
    engine::Vector3 start = origin;
    engine::Vector3 dir = direction;
    const float half = width / 2.0f;
    const int wall = engine::LayerMask::GetMask({"Wall"});
    int bounces = 0;
    // The condition does not change inside the loop; the breaks end it. A distance of zero or less
    // leaves the origin as the sole point.
    while (distance > 0.0f) {
        engine::RaycastHit hit;
        if (engine::Physics::SphereCast(start, half, dir, hit, distance - s, wall)) {
            // The centre of the cast sphere at the moment of touch. With a half width of 0.5
            // moving along x toward a wall at x = 10, the centre stops at 9.5, while the drawn
            // corner below lies at 10.5, inside the wall.
            const engine::Vector3 c = start + dir * engine::Vector3::Dot(dir, hit.point + hit.normal * half - start);
            centres.push_back(c);
            drawn.push_back(hit.point - hit.normal * half);
            dir = engine::Vector3::Reflect(dir, hit.normal);
            const float stretch = (c - start).magnitude();
            // Length is counted along the sphere's centres, not the drawn corners, and each cast
            // gets just what remains of it.
            s += stretch;
            // A cast that starts on the wall it just left makes no way: the walk ends.
            if (s >= distance || stretch <= 1e-4f || ++bounces >= MaxBounces) break;
            start = c;
        } else {
            // No wall within reach: the last leg uses up the rest, so 4 spent out of 10 leaves a
            // leg of 6.
            const engine::Vector3 e = start + dir * (distance - s);
            centres.push_back(e);
            drawn.push_back(e);
            s += (e - start).magnitude();
            break;
        }
    }
    if (line) line->SetPositions(drawn);
    if (withDamage && drawn.size() > 1) {
        if (beamStart) beamStart->SetActive(true);
        if (beamEnd) beamEnd->SetActive(true);
        BeamDrawing::Place(beamStart.get(), transform()->position(), w);
        BeamDrawing::Place(beamEnd.get(), drawn.back(), w);
        BeamDrawing::Face(beamStart.get(), beamEnd.get());
        // Without a shot the mask is empty and no layer can be struck.
        const int mask = main ? main->layermask : 0;
        for (size_t i = 0; i + 1 < centres.size(); ++i) {
            const engine::Vector3 along = centres[i + 1] - centres[i];
            // A leg without length has no direction to normalize.
            if (along.sqrMagnitude() <= 0.0f) continue;
            engine::RaycastHit hit;
            if (!engine::Physics::SphereCast(centres[i], half, along.normalized(), hit, engine::Mathf::Infinity, mask))
                continue;
            if (Monster* const m = CarriedBy<Monster>(hit.collider)) DamageMonster(m, dir, centres[i + 1]);
            // A hit may switch the beam off through its shot; the remaining legs must then do no
            // damage.
            if (!gameObject()->activeInHierarchy()) break;
        }
    } else {
        // The end markers stay hidden through the warning and appear with the damaging beam.
        if (beamStart) beamStart->SetActive(false);
        if (beamEnd) beamEnd->SetActive(false);
    }
    BeamDrawing::Scroll(line.get(), s, textureLengthScale, textureScrollSpeed);
    return drawn;
}

void ReflectRayBullet::DamageMonster(Monster* monster, const engine::Vector3& direction,
                                     const engine::Vector3& intersection) {
    BeamHit(*this, monster, direction, intersection);
}

engine::Routine ReflectRayBullet::ForgetAfter(engine::Ref<engine::GameObject> object, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    ForgetTarget(targets, object);
}

void ReflectRayBullet::Interrupt() { gameObject()->SetActive(false); }

// --- the aiming line ---

void Beam::Awake() {
    if (beam) line = beam->GetComponent<engine::LineRenderer>();
}

void Beam::Aim() {
    if (Monster* const t = target.get()) {
        const engine::Vector3 at = t->transform()->position();
        // The target's depth is replaced by the beam's own, so it turns within the xy plane and
        // does not tilt toward a target nearer or farther in z.
        transform()->LookAt(engine::Vector3(at.x, at.y, transform()->position().z));
    }
    ShootBeamInDir(transform()->position(), transform()->forward());
}

void Beam::OnEnable() { Aim(); }

void Beam::Update() { Aim(); }

void Beam::OnDisable() {
    // No Update follows to clear the mark, so it would otherwise stay on the target.
    if (Monster* const t = target.get()) t->SetMonBaseSelect(false);
}

void Beam::ShootBeamInDir(const engine::Vector3& start, const engine::Vector3& dir) {
    engine::RaycastHit hit;
    bool hasHit = false;
    const engine::Vector3 end = StraightBeam(transform(), line.get(), beamStart.get(), start, dir,
                                             width, distance, layermask, &hit, &hasHit);
    if (hasHit && markTargetIfCasted)
        if (Monster* const t = target.get()) t->SetMonBaseSelect(CarriedBy<Monster>(hit.collider) == t);
    // The selection is marked above just when the target itself is the first thing struck; a wall
    // or another monster in front clears it. The line is drawn either way.
    FinishStraight(line.get(), beamStart.get(), beamEnd.get(), start, end, width, textureLengthScale,
                   textureScrollSpeed);
}

// --- the decorative line ---

void BeamView::Awake() { line = gameObject()->GetComponent<engine::LineRenderer>(); }

// This line runs along the transform's up axis, unlike the other beams, which follow forward.
void BeamView::Update() { DrawBeam(transform()->position(), transform()->up()); }

// Draws the line, bouncing off surfaces in endMask when reflect is set, and returns the length
// drawn.
float BeamView::DrawBeam(const engine::Vector3& start, const engine::Vector3& direction) {
    std::vector<engine::Vector3> points{start};
    engine::Vector3 dir = direction;
    engine::RaycastHit hit;
    engine::Vector3 from = transform()->position();
    float t = distance;
    bool hasHit = engine::Physics::SphereCast(start, width, dir, hit, distance, endMask);
    engine::Vector3 next = dir;
    if (hasHit) {
        t = ProjectedContact(hit, from, dir, width);
        // Kept for the next leg, since dir is still needed to place the end of this one.
        next = engine::Vector3::Reflect(dir, hit.normal);
    }
    points.push_back(from + dir * t);
    float length = (points.back() - start).magnitude();
    int bounces = 0;
    // Goes on just while the last leg ended on a surface and range is left; a leg that hits
    // nothing is the last.
    while (reflect && hasHit && length < distance && bounces++ < MaxBounces) {
        dir = next;
        from = points.back();
        hasHit = engine::Physics::SphereCast(from, width, dir, hit, distance - length, endMask);
        // A leg without a hit takes all the range that is left: 10 in total with 4 drawn leaves 6.
        float step = distance - length;
        if (hasHit) {
            step = ProjectedContact(hit, from, dir, width);
            next = engine::Vector3::Reflect(dir, hit.normal);
        }
        points.push_back(from + dir * step);
        const float grown = (points.back() - points[points.size() - 2]).magnitude();
        length += grown;
        // A segment that makes no way would repeat forever.
        if (grown <= 1e-4f) break;
    }
    if (line) {
        line->SetPositions(points);
        line->SetStartWidth(width);
        line->SetEndWidth(width);
    }
    BeamDrawing::Scroll(line.get(), length, textureLengthScale, textureScrollSpeed);
    return length;
}

// Lets the message named "Interrupt" reach the method. Beam and BeamView declare no receiver for
// it here.
ENGINE_MESSAGES(RayBullet, engine::Component, ENGINE_RECEIVER(RayBullet, "Interrupt", Interrupt))
ENGINE_MESSAGES(ReflectRayBullet, engine::Component, ENGINE_RECEIVER(ReflectRayBullet, "Interrupt", Interrupt))

ENGINE_REGISTER_COMPONENT(RayBullet)
ENGINE_REGISTER_COMPONENT(ReflectRayBullet)
ENGINE_REGISTER_COMPONENT(Beam)
ENGINE_REGISTER_COMPONENT(BeamView)

} // namespace game
