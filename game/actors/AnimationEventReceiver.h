#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class Monster;
namespace Settings {
class SkillSetting;
}

// Relays the attack and skill clip events raised on an animated child object
// to the species model on the same object or above it.
class AnimationEventReceiver : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    // Found once, at creation; a model added later is not found.
    engine::Ref<Monster> monster;

    void Awake() override;

    void OnEvent();
    void OnSkillEvent(Settings::SkillSetting* skill);
    void OnShootEvent(engine::GameObject* bulletRoot);
};

} // namespace game
