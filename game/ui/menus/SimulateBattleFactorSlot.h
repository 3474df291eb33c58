#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/settings/AbilitySetting.h"
#include "game/settings/GameModel.h"
#include "game/ui/widgets/ReuseScroller.h"

namespace game {

class MenuUI;
class SimulateBattleFactorVerScrollView;

// One factor of the chosen set and the stacks the player keeps of it. Shared
// by the hub's dictionary, the list and its cell, so a press changes all three.
struct SimulateBattleFactorSlotInfo {
    int32_t factorIdx = 0;      // index in the factor settings
    int32_t selectedStack = 0;  // stacks chosen
};

// A cell of the factor list: the factor's ability text, its score per
// stack, and the stacks chosen of the most, with buttons to change them.
class SimulateBattleFactorSlot
    : public ReuseScroller::BaseCell<std::shared_ptr<SimulateBattleFactorSlotInfo>> {
public:
    using SlotInfo = SimulateBattleFactorSlotInfo;

    engine::Ref<engine::Text> name, score, select;
    engine::Ref<engine::Button> incButton, decButton;
    std::shared_ptr<SimulateBattleConfig::PlanetFactor> factorConf;
    const Settings::AbilitySetting* abilityConf = nullptr;
    std::shared_ptr<SlotInfo> item;
    SimulateBattleFactorVerScrollView* view = nullptr;

    void SetOwner(ReuseScroller::ControllerBase* value) override;
    void UpdateContent(const std::shared_ptr<SlotInfo>& info) override;
    void OnSelectInc();
    void OnSelectDec();
    // The stacks line: the chosen stacks of the most, after a fill and after
    // a press alike.
    static std::string StackText(int32_t selected, int32_t most);

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("score", score);
        v("select", select);
        v("incButton", incButton);
        v("decButton", decButton);
    }

private:
    void Step(int32_t by);
    void ChooseAbility();
    bool wired_ = false;
};

// The recycling list of the chosen set's factors, under the hub.
class SimulateBattleFactorVerScrollView
    : public ReuseScroller::BaseController<std::shared_ptr<SimulateBattleFactorSlotInfo>> {
public:
    MenuUI* menu = nullptr;

    const std::vector<std::shared_ptr<SimulateBattleFactorSlotInfo>>& data() const { return CellData(); }
    void SetData(std::vector<std::shared_ptr<SimulateBattleFactorSlotInfo>> value) { SetCellData(std::move(value)); }
    void Reload() { ReloadData(false); }
    // Stacks can be changed unless the hub shows the factors it chose itself.
    bool IsEditable() const;
    void OnSimulateFactorsChanges();

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        ControllerBase::Fields(v);
    }
};

} // namespace game
