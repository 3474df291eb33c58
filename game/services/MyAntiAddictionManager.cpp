#include "game/services/MyAntiAddictionManager.h"

#include "engine/core/ComponentRegistry.h"
#include "game/data/DataManager.h"

namespace game {

MyAntiAddictionManager::~MyAntiAddictionManager() { Unsubscribe(); }

void MyAntiAddictionManager::Init(DataManager* store) {
    Unsubscribe();
    store_ = store;
    if (store) pauseSubscription_ = store->onApplicationPause.Add([this](bool paused) { OnApplicationPause(paused); });
}

void MyAntiAddictionManager::PaySucess(int32_t price) { payments_.push_back(price); }

void MyAntiAddictionManager::OnApplicationPause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    pauseChanges_.push_back(paused);
}

void MyAntiAddictionManager::OnDestroy() { Unsubscribe(); }

void MyAntiAddictionManager::Unsubscribe() {
    // The store may go first (one object holds both); its event went with it.
    if (DataManager* store = store_.get(); store && pauseSubscription_) store->onApplicationPause.Remove(pauseSubscription_);
    pauseSubscription_ = 0;
    store_.reset();
}

ENGINE_REGISTER_COMPONENT(MyAntiAddictionManager)

} // namespace game
