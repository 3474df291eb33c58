/*
 * Turns arrow key presses into steps on a board and logs what the knight touches. Start sets the
 * logical lane and column, Update reads the keys, and Move changes the logical position and the
 * transform together. The contact handlers are reached through the message table at the end.
 */
#include "game/common/Knight.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace game {

// Overwrites whatever lane and column the fields held; lane 2 is the middle one. The transform is
// left where it stands.
void Knight::Start() {
    currentLane = 2;
    currentColumn = 1;
}

// The keys are tested separately, so two pressed in the same frame both move the knight.
void Knight::Update() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::UpArrow)) Move(Direction::Up);
    if (Input::GetKeyDown(KeyCode::LeftArrow)) Move(Direction::Left);
    if (Input::GetKeyDown(KeyCode::RightArrow)) Move(Direction::Right);
}

void Knight::Move(Direction direction) {
    engine::Transform* t = transform();
    engine::Vector3 at = t->position();
    switch (direction) {
    case Direction::Right:
        // The limit is tested before anything changes: from lane 3, 3 + 1 > 3 returns, so lane and
        // position stay in step.
        if (currentLane + 1 > 3) return;
        ++currentLane;
        at.z += moveDistance;
        break;
    case Direction::Left:
        if (currentLane - 1 <= 0) return;
        --currentLane;
        at.z -= moveDistance;
        break;
    case Direction::Up:
        ++currentColumn;
        at.x -= moveDistance;
        break;
    }
    t->SetPosition(at);
}

void Knight::OnCollisionEnter(engine::Collision& collision) {
    engine::Log::Info(gameObject()->name + " collision with " +
                      (collision.gameObject ? collision.gameObject->name : std::string()));
}

void Knight::OnTriggerEnter(engine::Collider* other) {
    engine::Log::Info(gameObject()->name + " triggered " + (other ? other->gameObject()->name : std::string()));
}

ENGINE_MESSAGES(Knight, engine::Component, ENGINE_RECEIVER(Knight, "OnCollisionEnter", OnCollisionEnter),
                ENGINE_RECEIVER(Knight, "OnTriggerEnter", OnTriggerEnter))

ENGINE_REGISTER_COMPONENT(Knight)

} // namespace game
