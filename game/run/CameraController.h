#pragma once
#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
} // namespace engine

namespace game {

class MonsterController;
class ShakeableTransform;

// The run's camera rig. Its animator plays the slow-motion and cut-scene
// clips and drives timeScale, which the rig hands to the engine each frame:
// the camera owns the game's time scale.
class CameraController : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    using Callback = std::function<void()>;

    engine::Ref<engine::Animator> animator;
    engine::Ref<ShakeableTransform> shake;
    float timeScale = 1.0f;

    void Awake() override;
    void LateUpdate() override;

    // Clears the view with the sky box (true) or a plain colour.
    void UseSkyBox(bool value) { useSkyBox_ = value; }
    bool usingSkyBox() const { return useSkyBox_; }

    // A boss's last scene: the cut-scene's animation events run onRemove
    // (OnBossDeadRemove) and then onDone (OnBossDeadDone), once each. The
    // cut-scene starts only from the idle clip; a rig without clips cannot
    // play one and finishes at once.
    void PlayBossDeadAnimation(MonsterController* target, Callback onRemove, Callback onDone);
    void PlayHugeBossDeadAnimation(MonsterController* target, Callback onRemove, Callback onDone);
    void PlayAlphaEnterAnimation(MonsterController* target, Callback onRemove, Callback onDone);
    void PlayHugeNightmareTailBeastEnterAnimation(MonsterController* target, Callback onRemove, Callback onDone);
    // Finishes a running last scene at once: the pending removal, then the end.
    void ResetBossDeadAnimation();
    void OnBossDeadRemove();
    void OnBossDeadDone();

private:
    void PlayLastScene(std::string_view trigger, Callback onRemove, Callback onDone);

    bool useSkyBox_ = false;
    Callback onRemove_;
    Callback onDone_;
};

} // namespace game
