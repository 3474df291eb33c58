/*
 * Fills a recycled cell with one factor of the chosen set and lets two buttons change its stack
 * count. UpdateContent looks the factor up in the battle settings by index, then ChooseAbility
 * picks the ability text for the current stacks. A press goes through Step, which writes the new
 * count into the shared slot info, redraws the texts and tells the hub's menu. The list finds that
 * menu in its parents on Awake, and a cell reaches it through the view given by SetOwner.
 */
#include "game/ui/menus/SimulateBattleFactorSlot.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/run/Language.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/MenuUI.h"

namespace game {

namespace {
// Gives a reference into the loaded settings, or to a static empty list when they are absent, so
// callers need no null check.
const std::vector<std::shared_ptr<SimulateBattleConfig::PlanetFactor>>& Factors() {
    static const std::vector<std::shared_ptr<SimulateBattleConfig::PlanetFactor>> none;
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    return setting && setting->simulateBattleSetting ? setting->simulateBattleSetting->factors : none;
}
} // namespace

std::string SimulateBattleFactorSlot::StackText(int32_t selected, int32_t most) {
    return std::to_string(selected) + "/" + std::to_string(most);
}

void SimulateBattleFactorSlot::Awake() {
    ReuseScroller::BaseCell<std::shared_ptr<SlotInfo>>::Awake();
    // A second Awake must not add the listeners again, or one press would step twice.
    if (wired_) return;
    wired_ = true;
    if (engine::Button* b = incButton.get()) b->onClick.AddListener([this] { OnSelectInc(); });
    if (engine::Button* b = decButton.get()) b->onClick.AddListener([this] { OnSelectDec(); });
}

void SimulateBattleFactorSlot::SetOwner(ReuseScroller::ControllerBase* value) {
    ReuseScroller::BaseCell<std::shared_ptr<SlotInfo>>::SetOwner(value);
    // Null when the owner is another kind of controller; the cell then stays editable and Step
    // reports to nobody.
    view = dynamic_cast<SimulateBattleFactorVerScrollView*>(value);
}

void SimulateBattleFactorSlot::ChooseAbility() {
    abilityConf = nullptr;
    const auto& abilities = factorConf ? factorConf->ability : std::vector<AssetRef<Settings::AbilitySetting>>{};
    if (!abilities.empty() && item) {
        const auto last = static_cast<int32_t>(abilities.size()) - 1;
        // Stack 1 takes the first ability and each further stack the next, held at the last. With
        // 3 abilities, stacks 0 and 1 give index 0, stack 3 gives 2 and stack 5 still gives 2.
        abilityConf = abilities[static_cast<std::size_t>(std::clamp(item->selectedStack - 1, 0, last))].get();
    }
    const bool described = abilityConf && !abilityConf->effects.empty() && abilityConf->effects.front();
    if (engine::Text* t = name.get())
        t->SetText(described ? Language::Localize(abilityConf->effects.front()->description) : std::string());
}

void SimulateBattleFactorSlot::UpdateContent(const std::shared_ptr<SlotInfo>& info) {
    item = info;
    // Cleared first because cells are reused: a bad index then leaves blank texts and disabled
    // buttons, not the previous factor.
    factorConf = nullptr;
    const auto& factors = Factors();
    if (info && info->factorIdx >= 0 && info->factorIdx < static_cast<int32_t>(factors.size()))
        factorConf = factors[static_cast<std::size_t>(info->factorIdx)];
    else
        engine::Log::Error("factor list: factor " + std::to_string(info ? info->factorIdx : -1) + " is not among the " +
                           std::to_string(factors.size()) + " factors");
    ChooseAbility();
    if (engine::Text* t = score.get()) t->SetText(factorConf ? std::to_string(factorConf->score) : std::string());
    if (engine::Text* t = select.get())
        t->SetText(factorConf && info ? StackText(info->selectedStack, factorConf->stack) : std::string());
    const bool editable = factorConf && (!view || view->IsEditable());
    if (engine::Button* b = incButton.get()) b->SetInteractable(editable);
    if (engine::Button* b = decButton.get()) b->SetInteractable(editable);
}

void SimulateBattleFactorSlot::Step(int32_t by) {
    if (!item || !factorConf) return;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With a
    // stack limit of 3, a press up at 3 stays at 3.
    item->selectedStack = std::clamp(item->selectedStack + by, 0, std::max(factorConf->stack, 0));
    if (engine::Text* t = select.get()) t->SetText(StackText(item->selectedStack, factorConf->stack));
    ChooseAbility();
    if (view && view->menu) view->menu->OnSimulateFactorsChanges();
}

void SimulateBattleFactorSlot::OnSelectInc() { Step(1); }
void SimulateBattleFactorSlot::OnSelectDec() { Step(-1); }

void SimulateBattleFactorVerScrollView::Awake() {
    ReuseScroller::BaseController<std::shared_ptr<SimulateBattleFactorSlotInfo>>::Awake();
    menu = GetComponentInParent<MenuUI>();
}

bool SimulateBattleFactorVerScrollView::IsEditable() const { return !menu || !menu->ShowingAutoSelectFactors(); }

void SimulateBattleFactorVerScrollView::OnSimulateFactorsChanges() {
    if (menu) menu->OnSimulateFactorsChanges();
}

ENGINE_REGISTER_COMPONENT(SimulateBattleFactorSlot)
ENGINE_REGISTER_COMPONENT(SimulateBattleFactorVerScrollView)

} // namespace game
