#pragma once
#include <cstdint>
#include <functional>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/SingletonComponent.h"

namespace engine {
class GameObject;
}

namespace game {

// The egg hatching screen, least form: it shows the egg a run earned and
// its hatch control; the hatching itself belongs to the hub's egg screens.
class LotteryUI : public SingletonComponent<LotteryUI> {
public:
    engine::Ref<engine::Image> eggIcon;
    engine::Ref<engine::Text> eggName;
    engine::Ref<engine::GameObject> hatchButton, closeButton;

    int32_t eggIdx = -1;
    bool shown = false;

    // Opens on egg eggIdx of the egg settings (made from uiSetting.lotteryUI
    // on first use); onHatch runs once when the player hatches it.
    static LotteryUI* Show(int32_t eggIdx, std::function<void()> onHatch);
    void OnHatchClick();
    void Hide();

    template <class V>
    void Fields(V& v) {
        v("eggIcon", eggIcon);
        v("eggName", eggName);
        v("hatchButton", hatchButton);
        v("closeButton", closeButton);
    }

private:
    std::function<void()> onHatch_;
    bool wired_ = false;
};

} // namespace game
