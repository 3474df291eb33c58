/*
 * Fills one cell of the sleep summary from a recorded loyalty change. The recorded index is looked
 * up in the current list of owned monsters, and the loyalties before and after the sleep each go
 * through HeartFor to become a sprite. Both hearts are drawn for the same species, so they differ
 * only by loyalty. An unset widget is skipped.
 */
#include "game/ui/menus/MonSleep.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/data/MonsterBook.h"
#include "game/settings/GameSetting.h"

namespace game {

std::shared_ptr<engine::Sprite> MonSleep::HeartFor(int32_t speciesId, int32_t loyalty) {
    const auto setting = GameSetting::instance();
    if (!setting) return nullptr;
    const auto& icons = setting->specialIcons;
    if (loyalty > 0) return icons.loyaltyHeart.shared();
    const MonsterFacts* species = MonsterBook::Of(MonIcon::SpeciesOf(speciesId));
    const bool bought = species && (species->medalPrice > 0 || species->genePrice > 0);
    // A species with a medal or gene price has a row of its own; one that is not in the book takes
    // the ordinary row.
    const std::vector<SpriteRef>& row = bought ? icons.breakingLoyaltyHearts : icons.breakingHearts;
    if (row.empty()) return nullptr;
    // Clamped to the last entry: in a row of five, a magnitude of 7 reads entry 4.
    const int32_t at = std::min(DataManager::LoyaltyMagnitude(loyalty), static_cast<int32_t>(row.size()) - 1);
    return row[static_cast<std::size_t>(at)].shared();
}

void MonSleep::UpdateContent(const DataManagerTypes::SleepChange::MonsterChange& change) {
    const DataManager* store = DataManager::instance();
    const auto& owned = store ? store->data->monster.monsters : std::vector<MonsterData::MyMonster>{};
    // A summary of a list that changed since names an index past it: the
    // line shows the random picture and the hearts of no species.
    const bool known = change.monster >= 0 && change.monster < static_cast<int32_t>(owned.size());
    if (!known) engine::Log::Warning("sleep summary: no owned monster " + std::to_string(change.monster));
    const MonsterData::MyMonster mine = known ? owned[static_cast<std::size_t>(change.monster)] : MonsterData::MyMonster{};
    if (MonIcon* shown = icon.get()) {
        shown->ShowMyMonster(mine, MonIcon::TypeIcon::None);
        shown->SetClickCallback([] {});
    }
    if (engine::Image* h = heartOrigin.get()) h->SetSprite(HeartFor(mine.monster.id, change.loyaltyOrigin));
    if (engine::Image* h = heartCurrent.get()) h->SetSprite(HeartFor(mine.monster.id, change.loyaltyCurrent));
}

ENGINE_REGISTER_COMPONENT(MonSleep)
ENGINE_REGISTER_COMPONENT(MonSleepVerScrollView)

} // namespace game
