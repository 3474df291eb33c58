#pragma once
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

namespace game {

class AbilityCollectUI;
class DataManager;

// One slot of the locked abilities: a locked ability's icon, an empty usable
// slot, or a slot still closed with the score that opens it.
class AbLockSlot : public engine::UIBehaviour {
public:
    engine::Ref<engine::Text> lockTitle;
    engine::Ref<engine::Image> lockRoot, unlockFrame, unlockIcon;
    engine::Ref<engine::Button> button;

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("lockTitle", lockTitle);
        v("lockRoot", lockRoot);
        v("unlockFrame", unlockFrame);
        v("unlockIcon", unlockIcon);
    }
};

// The abilities the player keeps out of later runs, in as many slots as the
// simulated-battle level opens. Outside the ability book the panel is one
// button into the book; inside it the slots take the presses.
class AbLockSlotPanel : public engine::UIBehaviour {
public:
    AbilityCollectUI* collect = nullptr;
    std::vector<AbLockSlot*> slots;
    engine::Ref<engine::Button> button;
    engine::Ref<DataManager> data;  // the store may go first

    void RefreshSlots();
    void OnPanelClick();
    void OnSlotClick(AbLockSlot* slot);
    void OnLockedAbilityChanges() { RefreshSlots(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V&) {}

private:
    bool listening_ = false;
};

} // namespace game
