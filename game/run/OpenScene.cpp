/*
 * Drives the start scene from the intro to the next scene. Awake picks the language, and Skip ends
 * the intro and starts the load, which runs as a chain: a short delay, the login, then a scene
 * load held short of activation. When that load is far enough along, the start control appears,
 * and Login lets the loaded scene take over behind a transition. The static ready flag, set by
 * StartUp, is a further gate on that control when the language is Chinese.
 */
#include "game/run/OpenScene.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Localization.h"
#include "engine/io/SystemInfo.h"
#include "engine/io/Template.h"
#include "game/data/DataManager.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/run/TransitUI.h"

namespace game {

namespace {
bool ChineseNow() { return engine::Localization::Instance().CurrentLanguage() == "zh"; }
} // namespace

OpenScene::OpenScene() : interruptHash(engine::Animator::StringToHash("interrupt")) {}

void OpenScene::Awake() {
    const engine::SystemLanguage device = engine::SystemInfo::systemLanguage();
    const bool chinese = device == engine::SystemLanguage::Chinese ||
                         device == engine::SystemLanguage::ChineseSimplified ||
                         device == engine::SystemLanguage::ChineseTraditional;
    engine::Localization::Instance().SetLanguage(chinese ? "zh" : "en");
    // The flag is static and outlives the scene, so it is cleared here: a return to this scene
    // waits for StartUp again.
    ready = false;
    loading = false;
}

void OpenScene::Start() { animator = GetComponent<engine::Animator>(); }

void OpenScene::Update() {
    // Counts down the first second, during which Skip is ignored.
    if (skipwait > 0.0f) skipwait -= engine::Time::deltaTime();
}

void OpenScene::Skip() {
    if (skipwait > 0.0f) return;
    if (animator) animator->SetTrigger(interruptHash);
    if (click) click->Play();
    Show();
    Load();
}

void OpenScene::Show() {
    if (sceneAnimator) sceneAnimator->SetEnabled(true);
    if (monsers) monsers->SetActive(true);
}

void OpenScene::Load() {
    // Skip can be called repeatedly, but the load and the login behind it must start once.
    if (loading) return;
    loading = true;
    StartCoroutine(DelayLoad(1.0f));
}

engine::Routine OpenScene::DelayLoad(float delay) {
    AudioManager::NewInstance();
    co_await engine::WaitForSeconds{delay};
    DataManager* data = DataManager::NewInstance();
    // The login may answer after this scene is gone, so the callback holds a reference it can
    // test, not a bare this.
    const engine::Ref<OpenScene> self(this);
    data->Login([self, data](bool ok) {
        OpenScene* scene = self.get();
        // A failed login loads nothing: the data manager reports it.
        if (!scene || !ok) return;
        // A first login goes to scene 4, later ones to scene 1.
        scene->StartCoroutine(scene->LoadScene(data->data->loginTimes == 1 ? 4 : 1));
    });
}

engine::Routine OpenScene::LoadScene(int32_t buildIndex) {
    co_await engine::NextFrame{};
    async = engine::SceneManager::LoadSceneAsync(buildIndex);
    if (!async) co_return;
    // Keeps the new scene from taking over by itself; Login lifts this.
    async->allowSceneActivation = false;
    // The wait ends at 0.9 and not at 1, because the last stretch belongs to the activation held
    // back above.
    while (async->progress() < 0.9f) {
        engine::Log::Info("Loading scene  [][] Progress: " + engine::FormatValue(async->progress()));
        co_await engine::WaitRealtime{0.1f};
    }
    if (!ready && ChineseNow()) {
        // The compliance kit lets the player in through StartUp.
        co_await engine::WaitUntil{[] { return ready; }};
    }
    if (active) active->SetActive(true);
}

void OpenScene::Login() {
    // The control becomes active at the end of LoadScene, so a press before that has no effect.
    if (!active || !active->activeInHierarchy()) return;
    if (click) click->Play();
    // The callback shares ownership of the operation, so it can still release the scene if this
    // object goes away during the transition.
    const std::shared_ptr<engine::AsyncOperation> held = async;
    TransitUI::Transit(TransitUI::Callback([held] {
        if (held) held->allowSceneActivation = true;
        return true;
    }));
}

void OpenScene::OnAgeTipClick() {
    if (const auto notice = ageRecommandNotice.shared()) engine::Instantiate(*notice, nullptr, false);
}

void OpenScene::OnICPNumClip() {
    if (!icpLink.empty()) engine::Application::OpenURL(icpLink);
}

// Returns to scene 0. From the game scene the manager is deleted first so that the run doesn't
// carry over, and in the start scene itself nothing happens.
void OpenScene::ShutDown() {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    const std::string name = scene ? scene->name() : std::string();
    if (name == "Game") {
        GameManager::DelInstance();
        engine::SceneManager::LoadScene(0);
    } else if (name != "Open") {
        engine::SceneManager::LoadScene(0);
    }
}

ENGINE_REGISTER_COMPONENT(OpenScene)

} // namespace game
