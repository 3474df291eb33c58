/*
 * Fills a row of slots with a team's starting abilities and opens an ability's description on a
 * press. SetTeam stores the list and calls Refresh, which builds abs from the species data and
 * deals it to the slots that Awake collected. Awake must therefore run before the first SetTeam,
 * or there are no slots to fill.
 */
#include "game/ui/menus/AbInitSlot.h"

#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/MonsterBook.h"
#include "game/settings/GameSetting.h"
#include "game/ui/widgets/AbilityUI.h"
#include "game/ui/widgets/ScreenTemplate.h"

namespace game {

void AbInitSlot::Awake() {
    engine::UIBehaviour::Awake();
    button = GetComponent<engine::Button>();
    if (engine::Button* b = button.get()) b->onClick.AddListener([this] { OnClick(); });
}

void AbInitSlot::OnClick() {
    PlayUISound(10);
    // A slot left over by Refresh has no setting; its press makes the sound and opens nothing.
    if (setting) AbilityUI::Show(setting, 0, nullptr);
}

void AbInitSlotPanel::Awake() {
    engine::UIBehaviour::Awake();
    slots.clear();
    for (AbInitSlot* slot : gameObject()->GetComponentsInChildren<AbInitSlot>(true)) slots.push_back(slot);
}

void AbInitSlotPanel::SetTeam(std::shared_ptr<const std::vector<MonsterData::MyMonster>> value) {
    if (value == team_) return;
    // Null becomes an empty list, because Refresh dereferences team_ unchecked.
    team_ = value ? std::move(value) : std::make_shared<const std::vector<MonsterData::MyMonster>>();
    Refresh();
}

void AbInitSlotPanel::Refresh() {
    abs.clear();
    const std::shared_ptr<GameSetting> setting = GameSetting::instance();
    const auto& map = setting ? setting->abilityMap : std::vector<AssetRef<Settings::AbilitySetting>>{};
    for (const MonsterData::MyMonster& member : *team_) {
        const MonsterFacts* species = MonsterBook::Of(member.monster.id);
        const Settings::AbilitySetting* own = species ? species->ability.get() : nullptr;
        if (!own) {
            engine::Log::Error("starting abilities: species " + std::to_string(member.monster.id) + " has no ability");
            continue;
        }
        abs.push_back(own);
        for (const int32_t must : own->absMust) {
            // The signed range test comes before the cast, so a negative index is reported instead
            // of wrapping to a huge one.
            if (must >= 0 && must < static_cast<int32_t>(map.size()) && map[static_cast<std::size_t>(must)])
                abs.push_back(map[static_cast<std::size_t>(must)].get());
            else
                engine::Log::Error("starting abilities: ability " + std::to_string(must) + " is not in the map");
        }
    }
    // Duplicates are kept. Five abilities on four slots lose the fifth; three leave the last slot
    // with no setting and its icon off.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        AbInitSlot* slot = slots[i];
        slot->setting = i < abs.size() ? abs[i] : nullptr;
        if (engine::Image* icon = slot->icon.get()) {
            icon->SetEnabled(slot->setting != nullptr);
            if (slot->setting) icon->SetSprite(slot->setting->icon);
        }
    }
}

ENGINE_REGISTER_COMPONENT(AbInitSlot)
ENGINE_REGISTER_COMPONENT(AbInitSlotPanel)

} // namespace game
