#include "game/ui/menus/MenuUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "game/data/DataManager.h"
#include "game/run/AudioManager.h"
#include "game/run/TransitUI.h"

namespace game {

void MenuUI::Start() {
    if (AudioManager* audio = AudioManager::NewInstance()) audio->SetBMG(AudioManager::BMG::Menu, 1.0f);
    // An application left open over 04:00 gets its new game day here.
    if (DataManager* data = DataManager::instance(); data && data->login) data->OnHubShown();
}

void MenuUI::OnStartClick() {
    DataManager* data = DataManager::NewInstance();
    data->StartGame(DataManager::StartGameReq(1), [](std::shared_ptr<GameData::Save> save) {
        if (!save) return;
        TransitUI::Transit(TransitUI::Callback([] {
            engine::SceneManager::LoadScene(2);
            return false;
        }));
    });
}

ENGINE_REGISTER_COMPONENT(MenuUI)

} // namespace game
