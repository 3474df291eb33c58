/*
 * Loads and keeps the root settings object, turns ids into entries of its maps and back, and
 * checks the references between those maps after the data is read. A lookup answers a bad id or an
 * unknown item with null, 0 or -1 instead of failing, and species count from one while abilities
 * and skills count from zero. The checking pass reports to the reader and changes no field, so a
 * single load can list several mistakes. The kept pointer is one static object that instance()
 * fills and ResetInstance() empties.
 */
#include "game/settings/GameSetting.h"

#include <string>
#include <tuple>

#include "engine/io/Resources.h"
#include "game/settings/CheckDailySettings.h"
#include "game/settings/SettingBounds.h"
#include "game/settings/CheckFormulaSettings.h"

ENGINE_REGISTER_ASSET(game::GameSetting)

namespace game {

namespace {

// The function-local static is built on the first call, so it is ready even when that call comes
// from another source file's static initialisation. It is returned by reference so callers can
// assign or reset the pointer itself.
std::shared_ptr<GameSetting>& KeptInstance() {
    static std::shared_ptr<GameSetting> kept;
    return kept;
}

// Matches by address and not by content, so an equal copy held elsewhere gives -1. An item listed
// twice gives its lower index.
template <class T>
int IndexIn(const std::vector<AssetRef<T>>& map, const T* item) {
    // Without this test a null item could match an entry whose get() is null and come back as a
    // real index.
    if (!item) return -1;
    for (std::size_t i = 0; i < map.size(); ++i)
        if (map[i].get() == item) return static_cast<int>(i);
    return -1;
}

// Index("monsterMap", 3) gives "monsterMap[3]"; the checks join such pieces into the path of a
// value.
std::string Index(const char* name, std::size_t i) { return std::string(name) + "[" + std::to_string(i) + "]"; }

} // namespace

// The caller gets its own share of ownership, so settings already handed out stay alive after
// ResetInstance(), while later calls may return a different object.
std::shared_ptr<GameSetting> GameSetting::instance() {
    std::shared_ptr<GameSetting>& kept = KeptInstance();
    if (!kept) kept = engine::Resources::Load<GameSetting>(kResourcePath);
    return kept;
}

// The result refers to a member of this object, so it is valid only while the GameSetting lives;
// keep the pointer from instance() as long as the reference is used.
const GameSetting::LevelSetting& GameSetting::GetLevelSetting(int32_t mode) const {
    if (mode == 0) return guideLevelSetting;
    if (mode == 2) return simulatorLevelSetting;
    return levelSetting;
}

void GameSetting::ResetInstance() { KeptInstance().reset(); }

// With 5 entries, id 1 gives entry 0 and id 5 gives entry 4, while -1, 0 and 6 give null.
std::shared_ptr<engine::Template> GameSetting::GetMonsterTemplate(int id) const {
    if (id <= 0 || id > static_cast<int>(monsterMap.size())) return nullptr;
    return monsterMap[static_cast<std::size_t>(id - 1)].shared();
}

int GameSetting::GetMonsterId(const engine::Template* monster) const {
    const int index = IndexIn(monsterMap, monster);
    return index < 0 ? 0 : index + 1;
}

// The index starts at zero, so the upper test is >= here: with 5 entries, 4 is the last valid
// index. Negative values must be refused before the cast, which would turn -1 into a huge
// position.
std::shared_ptr<Settings::AbilitySetting> GameSetting::GetAbility(int index) const {
    if (index < 0 || index >= static_cast<int>(abilityMap.size())) return nullptr;
    return abilityMap[static_cast<std::size_t>(index)].shared();
}

std::shared_ptr<Settings::SkillSetting> GameSetting::GetSkill(int index) const {
    if (index < 0 || index >= static_cast<int>(skillMap.size())) return nullptr;
    return skillMap[static_cast<std::size_t>(index)].shared();
}

// The -1 for an unknown ability matters to GetAbilityId, which adds one and so gets 0 for none.
int GameSetting::GetAbilityIndex(const Settings::AbilitySetting* ability) const { return IndexIn(abilityMap, ability); }

int GameSetting::GetSkillIndex(const Settings::SkillSetting* skill) const { return IndexIn(skillMap, skill); }

// These checks compare different sections with each other, so they need every field filled first.
// A failure does not end the pass, which is why the later loops skip null records themselves.
void GameSetting::OnAfterRead(engine::JsonReader& reader) {
    // Sizes of the grid, the rooms and the screen.
    const std::pair<const char*, int32_t> sizes[] = {
        {"designWidth", designWidth},
        {"designHeight", designHeight},
        {"maxAbilityCount", maxAbilityCount},
    };
    for (const auto& [name, value] : sizes)
        if (value < 0) reader.Report(std::string(name) + ": negative size " + std::to_string(value));
    // What a run builds from them.
    const std::tuple<const char*, int32_t, const SettingBound&> bounded[] = {
        {"floorWidth", floorWidth, SettingBounds::kFloorCells},
        {"floorHeight", floorHeight, SettingBounds::kFloorCells},
        {"roomWidth", roomWidth, SettingBounds::kRoomCells},
        {"roomHeight", roomHeight, SettingBounds::kRoomCells},
        {"maxBulletCount", maxBulletCount, SettingBounds::kBullets},
        {"startBulletCount", startBulletCount, SettingBounds::kBullets},
    };
    // Width and height share a bound, as do the two bullet counts, so changing one bound affects
    // both fields.
    for (const auto& [name, value, bound] : bounded) bound.Check(reader, name, value);

    // The maps are looked up by index: an empty entry would shift nothing but
    // leave an id that resolves to none.
    for (std::size_t i = 0; i < monsterMap.size(); ++i)
        if (!monsterMap[i]) reader.Report(Index("monsterMap", i) + ": missing required reference");
    for (std::size_t i = 0; i < abilityMap.size(); ++i)
        if (!abilityMap[i]) reader.Report(Index("abilityMap", i) + ": missing required reference");
    for (std::size_t i = 0; i < skillMap.size(); ++i)
        if (!skillMap[i]) reader.Report(Index("skillMap", i) + ": missing required reference");

    // The counts include empty entries, so an id that points at an empty entry passes the range
    // checks below and is reported by the loops above instead.
    const int species = static_cast<int>(monsterMap.size());
    const int abilities = static_cast<int>(abilityMap.size());
    // Zero passes because it stands for no species: with 3 species, 0 to 3 are accepted and -1 and
    // 4 are reported.
    const auto checkSpecies = [&](const std::string& path, int32_t id) {
        if (id < 0 || id > species)
            reader.Report(path + ": no species " + std::to_string(id) + " in monsterMap (" + std::to_string(species) +
                          " species)");
    };
    // There is no value for none here: with 3 abilities, 0 to 2 are accepted and -1 and 3 are
    // reported.
    const auto checkAbility = [&](const std::string& path, int32_t index) {
        if (index < 0 || index >= abilities)
            reader.Report(path + ": no ability " + std::to_string(index) + " in abilityMap (" +
                          std::to_string(abilities) + " abilities)");
    };

    const std::pair<const char*, const LevelSetting*> levelSettings[] = {
        {"levelSetting", &levelSetting},
        {"guideLevelSetting", &guideLevelSetting},
        {"simulatorLevelSetting", &simulatorLevelSetting}};
    for (const auto& [name, setting] : levelSettings) {
        for (std::size_t l = 0; l < setting->levels.size(); ++l) {
            const auto& choice = setting->levels[l];
            if (!choice) continue;
            for (std::size_t s = 0; s < choice->selects.size(); ++s) {
                const auto& select = choice->selects[s];
                // The order matters, as each test makes the next dereference valid. A missing
                // level is already reported by Select::OnAfterRead, and a level without a boss
                // record has nothing to check.
                if (!select || !select->level || !select->level->boss) continue;
                const auto& disabled = select->level->boss->disabledBosses;
                for (std::size_t d = 0; d < disabled.size(); ++d) {
                    if (!disabled[d]) continue;
                    // Builds a path such as
                    // "levelSetting.levels[0].selects[1].level.boss.disabledBosses[2].id".
                    checkSpecies(std::string(name) + Index(".levels", l) + Index(".selects", s) + ".level.boss" +
                                     Index(".disabledBosses", d) + ".id",
                                 disabled[d]->id);
                }
            }
        }
    }

    for (std::size_t a = 0; a < abilityMap.size(); ++a) {
        const Settings::AbilitySetting* ability = abilityMap[a].get();
        if (!ability) continue;
        // The asset path joins the index so that a report also names the asset to edit.
        const std::string at = Index("abilityMap", a) + " (" + abilityMap[a].path() + ")";
        for (std::size_t i = 0; i < ability->absMust.size(); ++i)
            checkAbility(at + Index(": absMust", i), ability->absMust[i]);
        for (std::size_t i = 0; i < ability->absProb.size(); ++i)
            checkAbility(at + Index(": absProb", i), ability->absProb[i]);
        // Achieving an unlock task unlocks the ability it names: one outside
        // the map would be stored under an index no ability has.
        for (std::size_t t = 0; t < ability->unlockTask.size(); ++t) {
            const auto& task = ability->unlockTask[t];
            // A task that names no ability passes; only one that names an ability outside the map
            // is reported.
            if (task && task->ability && IndexIn(abilityMap, task->ability.get()) < 0)
                reader.Report(at + Index(": unlockTask", t) + ".ability: " + task->ability.path() +
                              " is not in abilityMap");
        }
        for (std::size_t e = 0; e < ability->effects.size(); ++e) {
            if (!ability->effects[e]) continue;
            const auto& configs = ability->effects[e]->runConfig;
            for (std::size_t r = 0; r < configs.size(); ++r)
                if (configs[r])
                    checkSpecies(at + Index(": effects", e) + Index(".runConfig", r) + ".mon", configs[r]->mon);
        }
    }

    const int eggs = static_cast<int>(eggSetting.eggSettings.size());
    const auto checkEgg = [&](const std::string& path, int32_t index) {
        if (index < 0 || index >= eggs)
            reader.Report(path + ": no egg " + std::to_string(index) + " in eggSetting.eggSettings (" +
                          std::to_string(eggs) + " eggs)");
    };
    // With no eggs, no index could pass, so freeEggIdx is checked only when the list has entries.
    // The medal eggs below have no such exception: each one is reported when the list is empty.
    if (eggs > 0) checkEgg("eggSetting.freeEggIdx", eggSetting.freeEggIdx);
    for (std::size_t i = 0; i < eggSetting.medalEggs.size(); ++i)
        checkEgg("eggSetting" + Index(".medalEggs", i) + ".eggIdx", eggSetting.medalEggs[i].eggIdx);

    // The lab's formulas the game reads by index, and entries it would dereference.
    for (const std::string& problem : FormulaTableProblems(*this)) reader.Report(problem);

    for (std::size_t p = 0; p < redeem.packages.size(); ++p) {
        const auto& items = redeem.packages[p].items;
        // An item's id is taken as a species id only when its type is Monster; the ids of other
        // items are not tested in this loop.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].type == Redeem::Package::Item::Type::Monster)
                checkSpecies("redeem" + Index(".packages", p) + Index(".items", i) + ".id", items[i].id);
    }
    // Egg windows, pity chances, factor draws and codes that could never work.
    for (const std::string& problem : EggAndBattleProblems(*this)) reader.Report(problem);
}

} // namespace game
