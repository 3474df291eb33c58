/*
 * Turns collision and trigger callbacks into Heard entries, kept in arrival order so a test can
 * check what came, how often and at which step. Both helpers also write a text line to the sink
 * when one is set; recorders given the same sink thus show the order of messages between objects.
 * The table at the end ties message names to the handlers that call these helpers.
 */
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {

void Recorder::Add(const char* message, Collision& c) {
    Heard h;
    h.message = message;
    h.other = c.collider ? c.collider->gameObject()->name : "";
    h.step = Physics::activeWorld()->stepCount();
    h.contacts = c.contactCount();
    // With no contacts there is no first element to read, so point, normal and thisCollider stay
    // as constructed.
    if (h.contacts > 0) {
        h.point = c.contacts[0].point;
        h.normal = c.contacts[0].normal;
        h.thisCollider = c.contacts[0].thisCollider->gameObject()->name;
    }
    h.relativeVelocity = c.relativeVelocity;
    heard.push_back(h);
    if (sink) sink->push_back(gameObject()->name + " " + message + " " + h.other);
}

void Recorder::AddTrigger(const char* message, Collider* other) {
    Heard h;
    h.message = message;
    h.other = other ? other->gameObject()->name : "";
    h.step = Physics::activeWorld()->stepCount();
    heard.push_back(h);
    if (sink) sink->push_back(gameObject()->name + " " + message + " " + h.other);
}

} // namespace physics_test

ENGINE_MESSAGES(physics_test::Recorder, engine::Component,
                ENGINE_RECEIVER(physics_test::Recorder, "OnCollisionEnter", OnCollisionEnter),
                ENGINE_RECEIVER(physics_test::Recorder, "OnCollisionStay", OnCollisionStay),
                ENGINE_RECEIVER(physics_test::Recorder, "OnCollisionExit", OnCollisionExit),
                ENGINE_RECEIVER(physics_test::Recorder, "OnTriggerEnter", OnTriggerEnter),
                ENGINE_RECEIVER(physics_test::Recorder, "OnTriggerStay", OnTriggerStay),
                ENGINE_RECEIVER(physics_test::Recorder, "OnTriggerExit", OnTriggerExit))
