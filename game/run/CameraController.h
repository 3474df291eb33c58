#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Camera;
class Light;
class LocalizedText;
class Transform;
} // namespace engine

namespace game {

class MonsterController;
class ShakeableTransform;

// The run's camera rig. It follows a target with exponential smoothing,
// keeps the view wide enough for the screen's aspect and zooms by
// sizeScale; its animator plays the slow-motion and cut-scene clips, whose
// events come back here. It owns the game's time scale: timeScale is handed
// to the engine each frame.
class CameraController : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    using Callback = std::function<void()>;

    engine::Ref<engine::Camera> followCamera;
    engine::Ref<engine::Camera> focusCamera;
    engine::Ref<engine::Transform> followTransform;
    engine::Ref<engine::Transform> focusTransform;
    engine::Ref<engine::Transform> focusAndFollowTransform;
    engine::Ref<engine::Transform> targetToFollow;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::LocalizedText> bossName;
    float timeScale = 1.0f;
    float sizeScale = 1.0f;
    engine::Ref<ShakeableTransform> shake;
    engine::Ref<engine::Light> cameraLight;
    float originOrthographicSize = 50.0f;
    float designAdjustRatio = 1.0f;
    float dampTime = 5.0f;
    Callback bossEnterOnRoarCallback;
    Callback bossEnterOnDoneCallback;
    Callback bossDeadOnRemoveCallback;
    Callback bossDeadOnDoneCallback;
    Callback playerDeadFinishCallback;

    template <class V>
    void Fields(V& v) {
        v("followCamera", followCamera);
        v("focusCamera", focusCamera);
        v("followTransform", followTransform);
        v("focusTransform", focusTransform);
        v("focusAndFollowTransform", focusAndFollowTransform);
        v("animator", animator);
        v("bossName", bossName);
        v("shake", shake);
        v("cameraLight", cameraLight);
        v("dampTime", dampTime);
    }

    void Awake() override;
    void LateUpdate() override;

    // The target stays when it is the current one; without animation the
    // rig jumps onto it at once, else it glides there frame by frame.
    void SetTarget(engine::Transform* target, bool animated);
    // Both cameras clear to the sky box (true) or their plain colour.
    void UseSkyBox(bool value);
    bool usingSkyBox() const { return useSkyBox_; }
    // Every canvas group of the run goes invisible and inert, or back.
    void HideCanvas();
    void ShowCanvas();

    // --- cut-scenes: each sets a trigger of the rig's animator ---
    void PlayBossEnterAnimation(const std::string& name, engine::Transform* target, Callback onRoar, Callback onDone);
    // A boss's last scenes: the clip's events run onRemove (OnBossDeadRemove)
    // and then onDone (OnBossDeadDone), once each.
    void PlayBossDeadAnimation(MonsterController* target, Callback onRemove, Callback onDone);
    void PlayHugeBossDeadAnimation(MonsterController* target, Callback onRemove, Callback onDone);
    void PlayAlphaEnterAnimation(MonsterController* target, Callback onRemove, Callback onDone);
    void PlayHugeNightmareTailBeastEnterAnimation(MonsterController* target, Callback onRemove, Callback onDone);
    void PlayPowerUpAnimation(engine::Transform* target);
    void PlayPlayerDeadAnimation(engine::Transform* target, Callback callback);
    // Finishes a running last scene at once: the pending removal, then the end.
    void ResetBossDeadAnimation();

    // --- the clips' animation events ---
    void OnBossEnterRoar();
    void OnBossEnterDone();
    void OnBossDeadRemove();
    void OnBossDeadDone();
    void OnPlayerDeadFinished();

    // Game time stops (or runs again) in this very frame.
    void PauseTime();
    void ResumeTime(bool instant);

    // The rig's resting clip is playing.
    bool InIdle() const;

private:
    // Time scale, zoom and follow, once.
    void Step();
    void ShowCanvas(bool shown);
    void PlayLastScene(std::string_view trigger, MonsterController* target, Callback onRemove, Callback onDone);
    static void EnablePlayer(bool enabled);
    static void PlaceOn(engine::Transform* point, const engine::Transform* target);

    bool useSkyBox_ = false;
};

} // namespace game
