/*
 * Shows which abilities the player has locked out and how many slots are open, both read from
 * DataManager. Awake looks for an AbilityCollectUI above the panel, and that one result decides in
 * Start who takes presses and in RefreshSlots how closed slots look. RefreshSlots runs once from
 * Start and then on each locked-ability change, for as long as the panel is subscribed between
 * OnEnable and OnDisable.
 */
#include "game/ui/menus/AbLockSlot.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/run/TransitUI.h"
#include "game/settings/GameSetting.h"
#include "game/ui/menus/AbilityCollectUI.h"

namespace game {

void AbLockSlot::Awake() {
    engine::UIBehaviour::Awake();
    button = GetComponent<engine::Button>();
}

void AbLockSlotPanel::Awake() {
    engine::UIBehaviour::Awake();
    collect = GetComponentInParent<AbilityCollectUI>();
    slots.clear();
    for (AbLockSlot* slot : gameObject()->GetComponentsInChildren<AbLockSlot>(true)) {
        slots.push_back(slot);
        // slot->button is set by AbLockSlot::Awake, so the slot has to awake before the panel to
        // get its listener.
        if (engine::Button* b = slot->button.get()) b->onClick.AddListener([this, slot] { OnSlotClick(slot); });
    }
    button = GetComponent<engine::Button>();
    if (engine::Button* b = button.get()) b->onClick.AddListener([this] { OnPanelClick(); });
    data = DataManager::instance();
}

void AbLockSlotPanel::Start() {
    const bool inBook = collect != nullptr;
    for (AbLockSlot* slot : slots)
        if (engine::Button* b = slot->button.get()) {
            b->SetInteractable(inBook);
            // Outside the book the slot's graphic also stops catching raycasts, so that it does
            // not take presses meant for the panel's own button.
            if (engine::Graphic* g = b->targetGraphic()) g->raycastTarget = inBook;
        }
    if (engine::Button* b = button.get()) b->SetInteractable(!inBook);
    RefreshSlots();
}

void AbLockSlotPanel::OnEnable() {
    DataManager* store = data.get();
    // The flag pairs one Add with one Remove, so a repeated enable does not subscribe twice.
    // Without a store nothing is subscribed and the flag stays as it was.
    if (!store || listening_) return;
    listening_ = true;
    store->onLockedAbilityChanges.Add(this, &AbLockSlotPanel::OnLockedAbilityChanges);
}

void AbLockSlotPanel::OnDisable() {
    DataManager* store = data.get();
    if (!store || !listening_) return;
    listening_ = false;
    store->onLockedAbilityChanges.Remove(this, &AbLockSlotPanel::OnLockedAbilityChanges);
}

void AbLockSlotPanel::RefreshSlots() {
    const DataManager* store = data ? data.get() : DataManager::instance();
    const int32_t level = store ? store->SimulateBattleLevel() : 0;
    const std::vector<std::string> none;
    const auto& locked = store && store->data ? store->data->lockedAbilities : none;
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    const auto& map = setting ? setting->abilityMap : std::vector<AssetRef<Settings::AbilitySetting>>{};
    const auto* levels = setting && setting->simulateBattleSetting ? &setting->simulateBattleSetting->levels : nullptr;
    const bool outside = collect == nullptr;
    const auto shown = [](const engine::Ref<engine::Image>& image, bool on) {
        if (engine::Image* i = image.get()) i->gameObject()->SetActive(on);
    };
    for (std::size_t a = 0; a < slots.size(); ++a) {
        AbLockSlot* slot = slots[a];
        engine::Graphic* target = slot->button ? slot->button->targetGraphic() : nullptr;
        // Slots below the level are open: level 2 opens indexes 0 and 1.
        if (static_cast<int32_t>(a) < level) {
            if (target) target->SetEnabled(true);
            if (engine::Text* t = slot->lockTitle.get()) t->gameObject()->SetActive(false);
            shown(slot->unlockFrame, true);
            // The map must not be empty, since the clamp below needs an upper bound of at least 0.
            const bool filled = a < locked.size() && !map.empty();
            shown(slot->unlockIcon, filled);
            if (filled) {
                // The stored text is an index into the map. from_chars leaves index at 0 when it
                // finds no number, and the clamp bounds the rest: with 50 entries, "12" gives 12
                // and "99" gives 49.
                int32_t index = 0;
                const std::string& text = locked[a];
                std::from_chars(text.data(), text.data() + text.size(), index);
                index = std::clamp(index, 0, static_cast<int32_t>(map.size()) - 1);
                if (engine::Image* icon = slot->unlockIcon.get(); icon && map[static_cast<std::size_t>(index)])
                    icon->SetSprite(map[static_cast<std::size_t>(index)]->icon);
            }
            continue;
        }
        if (target) target->SetEnabled(outside);
        shown(slot->lockRoot, outside);
        shown(slot->unlockFrame, false);
        shown(slot->unlockIcon, false);
        // A closed slot names a score only if its level entry exists and the score is not
        // negative; otherwise the root turns black and the title is empty.
        const bool asks = levels && a < levels->size() && (*levels)[a] && (*levels)[a]->requireScore >= 0;
        if (engine::Image* root = slot->lockRoot.get()) root->SetColor(asks ? engine::Color::white : engine::Color::black);
        if (engine::Text* t = slot->lockTitle.get()) {
            t->gameObject()->SetActive(true);
            t->SetText(asks ? std::to_string((*levels)[a]->requireScore) : std::string());
        }
    }
}

void AbLockSlotPanel::OnPanelClick() {
    TransitUI::Transit(std::function<void()>([] { AbilityCollectUI::Show(); }));
}

void AbLockSlotPanel::OnSlotClick(AbLockSlot* slot) {
    engine::Log::Info("click slot" + (slot ? slot->gameObject()->name : std::string()));
}

ENGINE_REGISTER_COMPONENT(AbLockSlot)
ENGINE_REGISTER_COMPONENT(AbLockSlotPanel)

} // namespace game
