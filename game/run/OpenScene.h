#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/settings/SettingRefs.h"

namespace engine {
class Animator;
class AsyncOperation;
class AudioSource;
class GameObject;
} // namespace engine

namespace game {

// The start scene: language, intro, login, the background load of the next
// scene (the story on the first login, else the menu) and the start control.
class OpenScene : public engine::Component {
public:
    engine::Ref<engine::AudioSource> click;
    engine::Ref<engine::GameObject> monsers;
    engine::Ref<engine::GameObject> active;  // the start control
    TemplateRef ageRecommandNotice;
    engine::Ref<engine::Animator> sceneAnimator;
    engine::Ref<engine::Animator> animator;
    int32_t interruptHash;
    float skipwait = 1.0f;
    bool loading = false;
    // The compliance start-up has let the player in.
    static inline bool ready = false;
    std::shared_ptr<engine::AsyncOperation> async;
    // The site-registration page the line under the start screen opens.
    std::string icpLink;

    OpenScene();
    void Awake() override;
    void Start() override;
    void Update() override;

    void Skip();
    void Show();
    void Load();
    void Login();
    void OnAgeTipClick();
    void OnICPNumClip();
    static void StartUp() { ready = true; }
    static void ShutDown();

    template <class V>
    void Fields(V& v) {
        v("click", click);
        v("monsers", monsers);
        v("active", active);
        v("ageRecommandNotice", ageRecommandNotice);
        v("sceneAnimator", sceneAnimator);
        v("icpLink", icpLink);
    }

private:
    engine::Routine DelayLoad(float delay);
    engine::Routine LoadScene(int32_t buildIndex);
};

} // namespace game
