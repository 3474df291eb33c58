#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Message.h"
#include "engine/ui/Button.h"
#include "game/common/SingletonComponent.h"

namespace game {

class ShopCell;

// A small popup with one lab formula's card, so the player can use it
// without opening the shop; the card does the paying, the popup keeps its
// view fresh. Made from uiSetting.bluePrintUI on first use.
class BluePrintShortCutUI : public SingletonComponent<BluePrintShortCutUI> {
    ENGINE_DECLARE_MESSAGES()

public:
    engine::Ref<ShopCell> shopCell;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Button> closeButton, useButton;
    int32_t formulaIndex = 0;

    // Opens on formula formulaIdx of the settings' table; an index outside
    // the table is refused (logged, nothing opened).
    static BluePrintShortCutUI* Show(int formulaIdx);
    void Refresh();
    void Hide();
    // The end of the hide animation.
    void Hidden();
    void Use();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("shopCell", shopCell);
        v("closeButton", closeButton);
        v("useButton", useButton);
    }

private:
    void Listen(bool on);

    bool wired_ = false;
    engine::Ref<engine::Component> store_;
    std::vector<uint64_t> subscriptions_;
};

} // namespace game
