/*
 * Builds a table of species facts from the current settings and answers lookups from it. Of and
 * Count first go through Refresh, which rebuilds the table when the settings instance has another
 * address than the one last read. A pointer returned by Of lasts until the next rebuild or Set.
 */
#include "game/data/MonsterBook.h"

#include "game/settings/GameSetting.h"
#include "game/settings/MonsterTemplate.h"

namespace game {
namespace {

// The species record of a template, with the count of its model's variations.
std::shared_ptr<MonsterFacts> Read(const engine::Template& species) {
    auto facts = std::make_shared<MonsterFacts>();
    if (!ReadSpeciesStart(species, static_cast<MonsterStart&>(*facts))) return nullptr;
    const engine::JsonValue* component = SpeciesComponent(species);
    const auto variations = component->find("variations");
    if (variations != component->end() && variations->is_array())
        facts->variationCount = static_cast<int32_t>(variations->size());
    return facts;
}

} // namespace

void MonsterBook::Refresh() {
    if (fixed_) return;
    const auto setting = GameSetting::instance();
    if (setting.get() == readFrom_) return;
    readFrom_ = setting.get();
    species_.clear();
    if (!setting) return;
    for (std::size_t i = 0; i < setting->monsterMap.size(); ++i) {
        const auto species = setting->GetMonsterTemplate(static_cast<int>(i) + 1);
        // A species that cannot be read still takes its place as null. If id 3 fails, id 4 stays
        // at index 3; skipping the entry would shift the later ids.
        species_.push_back(species ? Read(*species) : nullptr);
    }
}

const MonsterFacts* MonsterBook::Of(int32_t id) {
    Refresh();
    if (id <= 0 || id > static_cast<int32_t>(species_.size())) return nullptr;
    return species_[static_cast<std::size_t>(id - 1)].get();
}

int32_t MonsterBook::Count() {
    Refresh();
    return static_cast<int32_t>(species_.size());
}

void MonsterBook::Set(std::vector<std::shared_ptr<MonsterFacts>> species) {
    // An empty list clears the flag, and with readFrom_ reset the next lookup reads the settings
    // afresh.
    fixed_ = !species.empty();
    species_ = std::move(species);
    readFrom_ = nullptr;
}

} // namespace game
