#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using namespace engine;

// What a receiver heard: the message, the other party, the points.
struct Heard {
    std::string message;
    std::string other;
    long long step = 0;
    int contacts = 0;
    Vector3 point, normal, relativeVelocity;
    std::string thisCollider;
};

// Records every contact and trigger message of its object.
class Recorder : public Component {
    ENGINE_DECLARE_MESSAGES()
public:
    std::vector<Heard> heard;
    // When set, every message is also written here as "self message other".
    std::vector<std::string>* sink = nullptr;
    void OnCollisionEnter(Collision& c) { Add("OnCollisionEnter", c); }
    void OnCollisionStay(Collision& c) { Add("OnCollisionStay", c); }
    void OnCollisionExit(Collision& c) { Add("OnCollisionExit", c); }
    void OnTriggerEnter(Collider* other) { AddTrigger("OnTriggerEnter", other); }
    void OnTriggerStay(Collider* other) { AddTrigger("OnTriggerStay", other); }
    void OnTriggerExit(Collider* other) { AddTrigger("OnTriggerExit", other); }

    int Count(const std::string& message) const {
        int n = 0;
        for (const auto& h : heard) n += h.message == message;
        return n;
    }
    // The messages in order, with runs of stays folded into one entry.
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (const auto& h : heard)
            if (out.empty() || out.back() != h.message || h.message.find("Stay") == std::string::npos)
                out.push_back(h.message);
        return out;
    }

private:
    void Add(const char* message, Collision& c);
    void AddTrigger(const char* message, Collider* other);
};

// An application with an empty scene, stepped one physics step per frame.
class PhysicsFixture : public ::testing::Test {
protected:
    Application app;

    PhysicsWorld& world() { return *Physics::activeWorld(); }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) app.Frame(Time::fixedDeltaTime());
    }
    static GameObject* Make(const std::string& name, const Vector3& position, const std::string& layer = "Default") {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->layer = LayerMask::NameToLayer(layer);
        return go;
    }
    static SphereCollider* Sphere(GameObject* go, float radius) {
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        return s;
    }
    static BoxCollider* Box(GameObject* go, const Vector3& size) {
        auto* b = go->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }
    // A dynamic body kept in the x-y plane, as the game's actors are.
    static Rigidbody* Body(GameObject* go, float mass = 1.0f) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
        return rb;
    }
};

} // namespace physics_test
