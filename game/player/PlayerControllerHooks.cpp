// What the player adds to the actor's hooks.
#include "game/abilities/Ability.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {
// The setting's index in the ability map plus one; 0 when absent.
int32_t AbilityId(const Settings::AbilitySetting* setting) {
    const auto& map = GameSetting::instance()->abilityMap;
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i].get() == setting) return static_cast<int32_t>(i) + 1;
    return 0;
}
} // namespace

void PlayerController::OnAbilityChanges() {
    MonsterController::OnAbilityChanges();
    CalLevel();
    RecordAbilities();
    onPlayerAbilitiesChanges.Invoke();
}

void PlayerController::RecordAbilities() {
    GameManager* run = GameManager::instance();
    if (!run) return;
    using Merge = DataManagerTypes::RecordMergeType;
    int32_t purple = 0;
    // The first slot is the species' own and is not recorded.
    for (size_t i = 1; i < abilities.size(); ++i) {
        const Ability* ab = abilities[i] ? abilities[i]->ability.get() : nullptr;
        if (!ab) continue;
        const int32_t id = AbilityId(ab->setting.get());
        const auto q = static_cast<int32_t>(ab->quality);
        run->RecordTaskData("AbilityIdSet", id, Merge::SET, 0, false);
        if (q >= 1) run->RecordTaskData("AbilityBlueIdSet", id, Merge::SET, 0, false);
        if (q >= 2) {
            run->RecordTaskData("AbilityPurpleIdSet", id, Merge::SET, 0, false);
            ++purple;
        }
    }
    if (purple > 0) run->RecordTaskData("PurpleAbMaxPerPlay", purple, Merge::MAX, 0, false);
}

} // namespace game
