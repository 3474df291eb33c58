// Steering, pushes, facing and teleports in the physics step.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/bt/BehaviorTree.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/MonsterController.h"
#include "game/abilities/Ability.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/Voxel.h"
#include "game/projectiles/MainBullet.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {

// Exact comparison without tolerance: a tiny leftover vector still counts as a direction or a
// push.
bool IsZero(const engine::Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// The model's walk speed parameter, hashed once (a steering tree moves each tick).
constexpr int kSpeedHash = engine::Animator::StringToHash("speed");

// The physics step writes the model's "moving" flag only when the model is
// active and the flag changes.
void StepMoving(game::Monster* m, bool moving) {
    if (!m || !m->gameObject()->activeInHierarchy()) return;
    engine::Animator* animator = m->animator.get();
    if (animator && animator->GetBool(game::Monster::movingHash) != moving)
        animator->SetBool(game::Monster::movingHash, moving);
}

} // namespace

// Writes the flag whenever there is an animator, unlike StepMoving, which skips inactive models
// and unchanged values.
void MonsterController::SetMoving(bool moving) {
    game::Monster* m = monster.get();
    if (engine::Animator* animator = m ? m->animator.get() : nullptr) animator->SetBool(game::Monster::movingHash, moving);
}

// Stores the steering direction for the physics step and returns true only if it changed. The
// comparison is made after the disturbed reversal, so repeating the same input once that state
// flips counts as a change.
bool MonsterController::Move(const engine::Vector3& direction) {
    const engine::Vector3 wanted = disturbed.Read(hotStats.disturbed) ? -direction : direction;
    if (wanted == moveDir) return false;
    moveDir = wanted;
    // In battle the animation follows the plain moveSpeed, without the slow-down and shooting
    // factors that GetMoveSpeed adds.
    const float speed = battle ? moveSpeed.Read(hotStats.moveSpeed) : GetMoveSpeed();
    const float base = moveSpeed.Base(hotStats.moveSpeed);
    if (game::Monster* m = monster.get(); m && base != 0.0f) {
        // Halves the deviation from normal pace: a unit direction at twice the base speed gives (2
        // - 1) * 0.5 + 1 = 1.5, and a zero direction gives 0.5. The base is checked above because
        // it is the divisor.
        const float k = (moveDir.magnitude() * speed / base - 1.0f) * 0.5f + 1.0f;
        if (k > 0.0f)
            if (engine::Animator* animator = m->animator.get()) animator->SetFloat(kSpeedHash, "speed", k);
    }
    return true;
}

float MonsterController::GetMoveSpeed() {
    // speedDec works as a percentage: 30 leaves 0.7 of the speed, 100 or more leaves none, and a
    // negative value cannot speed the actor up because of the clamp.
    float speed = moveSpeed.Read(hotStats.moveSpeed) *
                  engine::Mathf::Clamp01((100.0f - speedDec.Read(hotStats.speedDec)) / 100.0f);
    if (!IsPlayer()) return speed;
    // Outside battle the idle speed replaces the player's computed one, slow-down included; the
    // shooting or global factor below still applies.
    if (!battle) speed = GameSetting::instance()->attSetting.idleMoveSpeed;
    return speed * (doingShot ? AttackMoveSpeed() : globalMoveSpeed.Attribute());
}

float MonsterController::AttackMoveSpeed() {
    const game::Monster* m = monster.get();
    const MainBullet* main = m ? m->mainBullet() : nullptr;
    const float move = main ? main->move : 0.0f;
    // Capped at 1, so bonuses can cancel the shooting penalty but never make a shooting player
    // faster than the unscaled speed.
    return std::min(move + attackMoveSpeedInc.Attribute() + GameSetting::instance()->globalShootMovePunish, 1.0f);
}

// Each step takes the first case that applies: a pending teleport, a queued push, a push still
// running, then normal steering. The early returns keep these apart, so steering does not fight a
// push or a teleport. An actor with no HP left skips the push handling and takes the simpler
// steering at the end.
void MonsterController::FixedUpdate() {
    engine::Rigidbody* body = rigidBody.get();
    game::Monster* m = monster.get();
    if (waitForGo >= 0.0f) {
        // Clamping to exactly 0 is what makes the equality tests here and in CancelGoto work;
        // negative values are kept for "no teleport pending". With a 0.02 step, a wait of 0.05
        // goes 0.03, 0.01, 0 and ends on the third step.
        waitForGo = std::max(waitForGo - engine::Time::fixedDeltaTime(), 0.0f);
        if (body) body->MovePosition(gotoPos);
        if (waitForGo == 0.0f) CancelGoto(false);
        return;
    }
    if (HP > 0) {
        if (!IsZero(pendingForce) || !IsZero(pendingImpulse)) {
            // Pushes stay in the plane of play, so any height component is dropped before it
            // reaches the body.
            pendingForce.z = 0.0f;
            pendingImpulse.z = 0.0f;
            if (body) {
                body->AddForce(pendingForce, engine::ForceMode::Force);
                body->AddForce(pendingImpulse, engine::ForceMode::Acceleration);
            }
            // Keeps steering off in the following steps until the push has died down. The queues
            // are emptied so that each push is applied once.
            forceMoving = true;
            pendingForce = engine::Vector3::zero;
            pendingImpulse = engine::Vector3::zero;
            return;
        }
        if (forceMoving) {
            // Compares squared speed, so the push ends once the body is slower than 10; ClearForce
            // then stops it and hands control back to steering.
            if (!body || body->velocity().sqrMagnitude() < 100.0f) ClearForce();
            return;
        }
        const bool a = CanAct();
        const bool canMove = CanMove();
        if (DefendLetsMove()) {
            if (!IsZero(moveDir) && !onAttack) {
                // Only the movement depends on canMove: an actor held in place still turns towards
                // the direction it wants to go.
                if (canMove) ApplyMove();
                if (!doingShot) {
                    faceDir = moveDir;
                    if (a) StepMoving(m, true);
                }
            } else if (!doingShot) {
                StepMoving(m, false);
            }
            // Comes after the steering above, so facing the interaction partner overrides facing
            // the way of travel. The zero test keeps the old facing when both stand on the same
            // spot.
            if (Interactor* party = interactor.get(); party && party->Interacting()) {
                engine::Vector3 toward = party->Position() - transform()->position();
                toward.z = 0.0f;
                if (!IsZero(toward)) faceDir = toward.normalized();
            }
            // Turns at once by itself, because the gradual turn below is skipped while a shot is
            // under way.
            if (stand == Stand::Help && doingShot && m && m->attackAction().continueAiming) FaceNearestTarget(false);
        }
        // Each step covers 15% of the angle left, giving a soft turn: with a fixed target about
        // 20% of it remains after ten steps (0.85 to the tenth power).
        if (a && faceable.Read(hotStats.faceable) && !IsZero(faceDir) && !doingShot) ApplyFace(0.15f);
        return;
    }
    // Reached only with HP at 0 or below. Velocity is set directly, without the CanAct, CanMove or
    // defence checks, and the facing snaps instead of easing.
    if (!body) return;
    if (!IsZero(moveDir) && !onAttack) {
        body->SetVelocity(moveDir * GetMoveSpeed());
        if (!doingShot) {
            faceDir = moveDir;
            StepMoving(m, true);
        }
        Mov();
    } else if (!doingShot) {
        StepMoving(m, false);
    }
    if (!IsZero(faceDir)) ApplyFace(1.0f);
}

// Called from the physics step once movement is allowed. A kinematic body is moved by position;
// any other is driven by accelerations, so collisions and outside forces still act on it.
void MonsterController::ApplyMove() {
    engine::Rigidbody* body = rigidBody.get();
    if (body) {
        const float s = GetMoveSpeed();
        if (body->isKinematic()) {
            // Uses the unscaled step, so the distance covered does not shrink or grow with the
            // time scale.
            body->MovePosition(body->position() + moveDir * s * engine::Time::fixedUnscaledDeltaTime());
        } else {
            const engine::Vector3 velocity = body->velocity();
            const float v = velocity.magnitude();
            // Comes to 8 times the wanted speed as acceleration: a speed of 50 gives 400.
            body->AddForce(moveDir * (400.0f * s / 50.0f), engine::ForceMode::Acceleration);
            // Brakes only the excess, against the actual direction of travel: at 60 with a wanted
            // speed of 50 it adds 40 the other way.
            if (v > s) body->AddForce(velocity.normalized() * ((v - s) * -4.0f), engine::ForceMode::Acceleration);
        }
    }
    // Refreshes the movement and action stamps, so Update keeps the no-movement and no-action
    // flags from turning on while the actor steers.
    Mov();
}

// Turns the model's rotate object by the share t of the remaining angle; 1 snaps it. Callers keep
// a zero faceDir away, as it has no angle.
void MonsterController::ApplyFace(float t) {
    game::Monster* m = monster.get();
    engine::GameObject* rotate = m ? m->rotateObject.get() : nullptr;
    if (!rotate) return;
    // The arguments are x then y, so the angle is measured from +y: facing (0, 1) gives -180, (1,
    // 0) gives -90 and (0, -1) gives 0.
    const float yaw = std::atan2(faceDir.x, faceDir.y) * engine::Mathf::Rad2Deg - 180.0f;
    engine::Transform* t_ = rotate->transform();
    t_->SetLocalRotation(engine::Quaternion::Slerp(t_->localRotation(), engine::Quaternion::Euler(0.0f, yaw, 0.0f), t));
}

// Without instant only the wanted facing is stored, and FixedUpdate eases the model towards it. A
// zero direction is stored too but turns nothing, here or there, so the model keeps its rotation.
void MonsterController::Face(const engine::Vector2& direction, bool force, bool instant) {
    if (!force && (Defensing() || doingShot)) return;
    faceDir = engine::Vector3(direction.x, direction.y, 0.0f);
    if (instant && (direction.x != 0.0f || direction.y != 0.0f)) ApplyFace(1.0f);
}

// Returns false and leaves the facing alone when there is no current room, model or target. With
// reverse the actor turns its back on the target.
bool MonsterController::FaceNearestTarget(bool reverse) {
    GameManager* run = GameManager::instance();
    Room* current = run ? run->CurrentRoom() : nullptr;
    game::Monster* m = monster.get();
    if (!current || !m) return false;
    game::Monster* target = current->GetNearestOppositeMonster(m->transform()->position(), m, false);
    if (!target) return false;
    const engine::Vector3 d = reverse ? m->transform()->position() - target->transform()->position()
                                      : target->transform()->position() - m->transform()->position();
    // Forced, because the physics step calls this in the middle of a shot, when Face would
    // otherwise refuse.
    Face(engine::Vector2(d.x, d.y), true, true);
    return true;
}

// Only queues the push; FixedUpdate hands it to the body. Unless forced, it is refused while
// defending, shooting or ignoring forces. Returns whether the push was accepted.
bool MonsterController::ApplyForce(const engine::Vector3& value, bool force, bool interrupt, bool impulse) {
    if (IsZero(value)) return false;
    if (!force && (Defensing() || doingShot || ignoreForce.Attribute())) return false;
    engine::Vector3& pending = impulse ? pendingImpulse : pendingForce;
    pending += value;
    // Pushes add up until the next physics step, and opposite ones may cancel to zero, in which
    // case there is nothing to wait for.
    forceMoving = !IsZero(pending);
    SetMoving(false);
    if (interrupt) {
        Defended(false, false);
        Interrupt(false, false);
    }
    return true;
}

void MonsterController::ClearForce() {
    engine::Rigidbody* body = rigidBody.get();
    if (!body) return;
    // ApplyForce raises forceMoving, so a force queued just before this call is kept and applied
    // in a later step. A queued impulse is not touched here at all.
    if (!forceMoving) pendingForce = engine::Vector3::zero;
    forceMoving = false;
    body->SetVelocity(engine::Vector3::zero);
}

void MonsterController::SetVelocity(const engine::Vector2& velocity) {
    if (engine::Rigidbody* body = rigidBody.get()) body->SetVelocity(engine::Vector3(velocity.x, velocity.y, 0.0f));
}

// Sends the actor to a spot in the current room, after a wait if one is given. All refusals come
// before the first change of state, so a false result leaves the actor as it was.
bool MonsterController::Goto(const engine::Vector3& position, bool force, bool battleOnly, float wait) {
    if (battleOnly && !battle) return false;
    if (!force && !CanMove()) return false;
    GameManager* run = GameManager::instance();
    Room* current = run ? run->CurrentRoom() : nullptr;
    if (!current) return false;
    const GameSetting& settings = *GameSetting::instance();
    const engine::Vector3 centre = current->transform()->position();
    // Keeps the target 10 units inside the room's edge: a roomWidth of 20 allows 20 * 5 - 10 = 90
    // to either side of the centre. Both sizes must be at least 2, or the clamp below would get a
    // lower bound above its upper one.
    const float halfWidth = static_cast<float>(settings.roomWidth) * 5.0f - 10.0f;
    const float halfHeight = static_cast<float>(settings.roomHeight) * 5.0f - 10.0f;
    gotoPos = engine::Vector3(std::clamp(position.x, centre.x - halfWidth, centre.x + halfWidth),
                              std::clamp(position.y, centre.y - halfHeight, centre.y + halfHeight), position.z);
    // From here on FixedUpdate treats the teleport as pending and Update pauses the lifetime and
    // timed buffs. A wait of 0 still counts and finishes in the next physics step.
    waitForGo = wait;
    Interrupt(false, true);
    Defended(false, false);
    Move(engine::Vector3::zero);
    SetVelocity(engine::Vector2(0.0f, 0.0f));
    ClearForce();
    Mov();
    if (wait > 0.0f) {
        // A second teleport during the wait replaces the first one's warning, so that no marker is
        // left at the old target.
        if (appearWarnning) engine::Destroy(appearWarnning.get());
        appearWarnning = nullptr;
        // Must read invisible before the next line sets it, or the warning would never show. An
        // actor that was already hidden gets none, which keeps its arrival secret.
        if (!invisible.Attribute() && !stealth.Attribute()) appearWarnning = run->PlayEffect("AppearWarnning", gotoPos);
        invisible.Attribute(true);
        controlable.Attribute(false);
        game::Monster* m = monster.get();
        if (m && m->ignoreBulletDuringFlash) m->ignoreBulletDuringFlash->Attribute(true);
        // With its shape off, the actor makes no contacts until CancelGoto turns it back on.
        if (engine::Collider* shape = colliderBody.get()) shape->SetEnabled(false);
        Wait();
    }
    return true;
}

// Ends a pending teleport once its wait has run out, or early if interrupt is set; otherwise it
// does nothing. It undoes the hiding, loss of control, bullet immunity and disabled shape that a
// waiting Goto set up.
void MonsterController::CancelGoto(bool interrupt) {
    if (waitForGo < 0.0f || !(waitForGo == 0.0f || interrupt)) return;
    invisible.Attribute(false);
    controlable.Attribute(true);
    game::Monster* m = monster.get();
    if (m && m->ignoreBulletDuringFlash) m->ignoreBulletDuringFlash->Attribute(false);
    if (engine::Collider* shape = colliderBody.get()) shape->SetEnabled(true);
    Auto();
    // Read after the release above, so the effect is held back only if stealth or something else
    // still hides the actor.
    if (!invisible.Attribute() && !stealth.Attribute())
        if (GameManager* run = GameManager::instance()) run->PlayEffect("Appear", gotoPos);
    // Cleared only now because the effect above is placed at gotoPos. The -1 then lets steering,
    // lifetime and timed buffs run again.
    gotoPos = engine::Vector3::zero;
    waitForGo = -1.0f;
    if (appearWarnning) engine::Destroy(appearWarnning.get());
    appearWarnning = nullptr;
}

// Cuts the wait short without finishing the teleport here: the next physics step finds 0, moves
// the body and calls CancelGoto. Returns false if nothing is pending or the wait is already over.
bool MonsterController::ConfirmGoto() {
    if (waitForGo <= 0.0f) return false;
    waitForGo = 0.0f;
    return true;
}

// --- contacts ---

namespace {

// Contacts an actor has room for from its first one on (a crowd's press).
constexpr size_t kContactRoom = 16;

// The layer numbers are looked up by name on the first call and kept, as this runs for each
// contact in each step.
bool OnWallLayer(const engine::GameObject* go) {
    static const int wall = engine::LayerMask::NameToLayer("Wall");
    static const int harmWall = engine::LayerMask::NameToLayer("HarmWall");
    static const int helpWall = engine::LayerMask::NameToLayer("HelpWall");
    return go->layer == wall || go->layer == harmWall || go->layer == helpWall;
}

bool OnActorLayer(const engine::GameObject* go) {
    static const int help = engine::LayerMask::NameToLayer("Help");
    static const int harm = engine::LayerMask::NameToLayer("Harm");
    static const int persist = engine::LayerMask::NameToLayer("Persist");
    return go->layer == help || go->layer == harm || go->layer == persist;
}

// The tree events a contact sends, interned once (they go per contact and step).
struct ContactEvents {
    engine::MessageId collideWith = engine::Message::Id("CollideWith");
    engine::MessageId collide = engine::Message::Id("OnCollide");
    engine::MessageId collideWall = engine::Message::Id("OnCollideWall");
};
const ContactEvents& Events() {
    static const ContactEvents events;
    return events;
}

// The actor of the model the collider belongs to, if any.
MonsterController* ActorOf(engine::Collision& collision) {
    // Tries the colliding object first, then the parents of the collider's own object, so a shape
    // on a child object still leads to its model. The result may be null for a model without a
    // controller.
    engine::GameObject* go = collision.gameObject;
    game::Monster* model = go ? go->GetComponent<game::Monster>() : nullptr;
    if (!model && collision.collider) model = collision.collider->gameObject()->GetComponentInParent<game::Monster>();
    return model ? model->Controller() : nullptr;
}

} // namespace

// Runs for begun and lasting touches alike, so the passives here can fire again in each step of a
// press. Friendly actors only trigger the defence passive and the tree event.
void MonsterController::TouchActor(MonsterController* other, bool pushOffPlayer) {
    if (Defensing()) Ability::ApplyPassiveAbilities(this, other, Ability::When::OnDefendHit);
    if (IsOpposite(other)) {
        // A stealthed toucher is revealed, and the touched one spared a moment.
        if (UnStealth()) {
            other->InsertBuff(BuffType::Invulnerable, Buff::RemoveType::Duration, Buff::StackType::Auto, 1.0f, 0, 1);
        } else {
            Ability::ApplyPassiveAbilities(this, other, Ability::When::OnTouchOpposite);
        }
        // Touching an enemy wakes this actor, whether or not it was stealthed.
        RemoveBuff(BuffType::Sleep);
        GameManager* run = GameManager::instance();
        if (pushOffPlayer && run && run->player.get() == other) {
            const engine::Vector3 away = transform()->position() - other->transform()->position();
            // Pushes this actor, not the player, and is forced so that a defence or a running shot
            // cannot hold it in place. With both on the same spot the direction is zero and
            // ApplyForce refuses it.
            ApplyForce(away.normalized() * 10000.0f, true, true, true);
        }
    }
    if (engine::bt::BehaviorTree* tree = behavior.get())
        tree->SendEvent(Events().collide, static_cast<engine::Object*>(other));
}

void MonsterController::OnContactBegin(engine::Collision& collision) {
    engine::Collider* collider = collision.collider;
    // A collider already listed is ignored, so a repeated enter message does not trigger the
    // one-time effects of a beginning again.
    if (!collider || HasContact(collider)) return;
    if (contacts.capacity() == 0) {
        // Room for a crowd at the first contact, so a later press of bodies
        // does not grow the lists in the middle of a fight.
        contacts.reserve(kContactRoom);
        contactIds_.reserve(kContactRoom);
    }
    // Both lists grow together and share their indexes. The entry is made before Touch because
    // Touch may drop it again, as it does for a room entrance.
    contacts.emplace_back(collider);
    contactIds_.push_back(collider->GetInstanceID());
    Touch(collision, true);
}

// Ignores colliders that are not listed. A room entrance dropped in Touch therefore stays silent
// until a new enter message.
void MonsterController::OnContactStay(engine::Collision& collision) {
    if (collision.collider && HasContact(collision.collider)) Touch(collision, false);
}

bool MonsterController::HasContact(const engine::Collider* collider) const {
    // An entry made for this very collider, as the entry's own handle would
    // answer (one made for a freed collider reads none).
    return std::find(contactIds_.begin(), contactIds_.end(), collider->GetInstanceID()) != contactIds_.end();
}

// Removes the given collider and, in passing, the entries whose collider has been freed. A null
// argument does just that clean-up.
void MonsterController::DropContact(const engine::Collider* collider) {
    const auto drop = [&](const engine::Ref<engine::Collider>& c) { return !c || c.get() == collider; };
    // If the lists have lost their pairing, the ids are rebuilt from the handles. The erase comes
    // first, so each handle read in the loop still has a collider.
    if (contactIds_.size() != contacts.size()) {
        std::erase_if(contacts, drop);
        contactIds_.clear();
        for (const auto& c : contacts) contactIds_.push_back(c->GetInstanceID());
        return;
    }
    // Closes the gaps in place and keeps the order, moving handle and id together. With three
    // entries and the second dropped, the third moves to index 1 and kept ends at 2.
    size_t kept = 0;
    for (size_t i = 0; i < contacts.size(); ++i) {
        if (drop(contacts[i])) continue;
        if (kept != i) {
            contacts[kept] = std::move(contacts[i]);
            contactIds_[kept] = contactIds_[i];
        }
        ++kept;
    }
    contacts.resize(kept);
    contactIds_.resize(kept);
}

// What a begun or lasting contact tells: a wall touch, an actor touch (only
// a beginning pushes off the player), and always the tree.
void MonsterController::Touch(engine::Collision& collision, bool begins) {
    // Relies on a non-null collider, which both contact handlers check before calling.
    engine::GameObject* go = collision.collider->gameObject();
    if (OnWallLayer(go)) {
        Voxel* cell = go->GetComponent<Voxel>();
        if (begins && cell) {
            // A defending actor breaks the cell it runs into; any other shakes it.
            if (Defensing()) cell->DamageWeak(Voxel::SmashDamage, this);
            else cell->Shake();
        }
        // Fires for lasting contacts too, so listeners hear it repeatedly while the actor leans on
        // a wall.
        onTouchWall.Invoke(monster.get());
        if (cell) {
            if (engine::bt::BehaviorTree* tree = behavior.get())
                tree->SendEvent(Events().collideWall, static_cast<engine::Object*>(cell));
        } else if (begins && IsPlayer()) {
            if (RoomEntrance* door = go->GetComponent<RoomEntrance>()) {
                // The contact is forgotten before entering, so the next enter message from this
                // door counts as a new beginning even if no exit message came.
                DropContact(collision.collider);
                if (door->open()) door->Enter(this);
            }
        }
    } else if (OnActorLayer(go)) {
        if (MonsterController* other = ActorOf(collision); other && other != this) TouchActor(other, begins);
    }
    // Sent last and for any layer, so the tree hears of the contact after its effects on walls and
    // actors.
    if (engine::bt::BehaviorTree* tree = behavior.get()) tree->SendTypedEvent(Events().collideWith, collision);
}

void MonsterController::OnContactEnd(engine::Collision& collision) { DropContact(collision.collider); }

void MonsterController::QueryContacts(const GameManagerTypes::QueryHandler& result) {
    if (!result) return;
    // Walks a copy, because the handler may change the contact list. Freed colliders are skipped,
    // and the first true from the handler ends the query.
    for (const engine::Ref<engine::Collider>& contact : std::vector<engine::Ref<engine::Collider>>(contacts))
        if (engine::Collider* c = contact.get(); c && result(c)) return;
}

void MonsterController::QuerySurround(float radius, const GameManagerTypes::QueryHandler& result) {
    GameManager* run = GameManager::instance();
    if (!run) return;
    const engine::Vector3 at = transform()->position();
    run->QueryCircle(at.x, at.y, radius, result);
}

ENGINE_MESSAGES(MonsterController, engine::Component,
                ENGINE_RECEIVER(MonsterController, "OnCollisionEnter", OnContactBegin),
                ENGINE_RECEIVER(MonsterController, "OnCollisionStay", OnContactStay),
                ENGINE_RECEIVER(MonsterController, "OnCollisionExit", OnContactEnd))

} // namespace game
