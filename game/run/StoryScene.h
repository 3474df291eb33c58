#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class Animation;
} // namespace engine

namespace game {

class DataManager;

// Plays its scene's animation, five times as fast while a finger is down.
class ScenePlayer : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    DataManager* data = nullptr;
    engine::Ref<engine::Animation> animation;

    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

protected:
    void SetSpeed(float speed);
};

// The story shown on the first login; it ends in the tutorial run.
class StoryScene : public ScenePlayer {
public:
    void OnEnable() override;
    void Start() override;
    // The story's last animation event.
    void PlayDone();
};

// The ending after a cleared run; it goes back to the menu.
class EndingScene : public ScenePlayer {
public:
    void PlayDone();
};

} // namespace game
