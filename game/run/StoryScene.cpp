/*
 * Two scenes play an animation and leave through PlayDone, the story by way of the overlay into a
 * new run, the ending straight to the menu. Holding a pointer down only changes the playback
 * speed.
 */
#include "game/run/StoryScene.h"

#include "engine/anim/Animation.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/data/DataManager.h"
#include "game/run/GameManager.h"
#include "game/run/TransitUI.h"

namespace game {

void ScenePlayer::Start() { animation = GetComponent<engine::Animation>(); }

void ScenePlayer::SetSpeed(float speed) {
    // The reference is empty until Start has run, and a press before that changes nothing.
    if (engine::Animation* player = animation.get())
        for (engine::AnimationState* state : player->states()) state->SetSpeed(speed);
}

void ScenePlayer::OnPointerDown(engine::PointerEventData&) { SetSpeed(5.0f); }

void ScenePlayer::OnPointerUp(engine::PointerEventData&) { SetSpeed(1.0f); }

void StoryScene::OnEnable() { data = DataManager::NewInstance(); }

void StoryScene::Start() {
    // This override replaces the base Start, which must still run to find the animation.
    ScenePlayer::Start();
    if (data) data->Login(nullptr);
}

void StoryScene::PlayDone() {
    TransitUI::Transit(TransitUI::Callback([] {
        // The save is put in the cache before the scene load is requested.
        GameManager::cache = DataManager::NewGameSave(DataManager::StartGameReq(0), nullptr);
        engine::SceneManager::LoadScene(2);
        // The run's set-up lifts the overlay.
        return false;
    }));
}

void EndingScene::PlayDone() { engine::SceneManager::LoadScene(1); }

ENGINE_REGISTER_COMPONENT(StoryScene)
ENGINE_REGISTER_COMPONENT(EndingScene)

} // namespace game
