#include "game/ui/menus/LotteryUI.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/run/Language.h"
#include "game/settings/GameSetting.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

namespace {
void WireButton(const engine::Ref<engine::GameObject>& control, std::function<void()> action) {
    engine::GameObject* o = control.get();
    if (engine::Button* b = o ? o->GetComponentInChildren<engine::Button>(true) : nullptr)
        b->onClick.AddListener(std::move(action));
}
} // namespace

LotteryUI* LotteryUI::Show(int32_t eggIdx, std::function<void()> onHatch) {
    LotteryUI* screen = instance();
    if (!screen)
        screen = MakeScreen<LotteryUI>(&GameSetting::UISetting::lotteryUI, "lotteryUI", "LotteryUI", [](const LotteryUI& l) {
            return std::vector<std::pair<const char*, bool>>{{"hatchButton", l.hatchButton.get() != nullptr}};
        });
    if (!screen) screen = NewInstance();
    if (!screen->wired_) {
        screen->wired_ = true;
        WireButton(screen->hatchButton, [screen] { screen->OnHatchClick(); });
        WireButton(screen->closeButton, [screen] { screen->Hide(); });
    }
    screen->eggIdx = eggIdx;
    screen->onHatch_ = std::move(onHatch);
    screen->shown = true;
    if (screen->gameObject()->name != "Singleton") screen->gameObject()->SetActive(true);
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    const auto& eggs = setting ? setting->eggSetting.eggSettings : decltype(setting->eggSetting.eggSettings){};
    if (eggIdx >= 0 && eggIdx < static_cast<int32_t>(eggs.size()) && eggs[static_cast<size_t>(eggIdx)]) {
        const auto& egg = *eggs[static_cast<size_t>(eggIdx)];
        if (engine::Image* icon = screen->eggIcon.get()) icon->SetSprite(egg.icon.shared());
        if (engine::Text* name = screen->eggName.get()) name->SetText(Language::Localize(egg.name));
    }
    PlayUISound(10);
    return screen;
}

void LotteryUI::OnHatchClick() {
    PlayUISound(10);
    if (std::function<void()> call = std::exchange(onHatch_, nullptr)) call();
    Hide();
}

void LotteryUI::Hide() {
    shown = false;
    onHatch_ = nullptr;
    if (gameObject()->name != "Singleton") gameObject()->SetActive(false);
    PlayUISound(11);
}

ENGINE_REGISTER_COMPONENT(LotteryUI)

} // namespace game
