/*
 * Builds a table of species tasks straight from the templates' JSON, so no species object is
 * needed. The constructor sizes the table from the monster map, then fills each slot from the
 * "start" record that StartOf finds. A slot without a template or record keeps its defaults, which
 * keeps ids and indexes in step for Find.
 */
#include "game/data/SpeciesTasks.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"
#include "engine/io/Template.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {

// The species model's "start" record in a template's root components.
const engine::JsonValue* StartOf(const engine::Template& species) {
    const engine::JsonValue& root = species.description();
    const auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return nullptr;
    for (const engine::JsonValue& c : *components) {
        const auto type = c.find("$type");
        if (type == c.end() || !type->is_string() || type->get<std::string>() != "Monster") continue;
        const auto start = c.find("start");
        // The first "Monster" component settles the search: if its "start" is missing or not an
        // object, later components are not tried.
        return start != c.end() && start->is_object() ? &*start : nullptr;
    }
    return nullptr;
}

} // namespace

SpeciesTasks::SpeciesTasks(const GameSetting& setting) {
    species_.resize(setting.monsterMap.size());
    for (size_t i = 0; i < species_.size(); ++i) {
        // Template ids start at 1, so slot 0 asks for species 1; Find applies the reverse shift.
        const auto species = setting.GetMonsterTemplate(static_cast<int>(i) + 1);
        const engine::JsonValue* start = species ? StartOf(*species) : nullptr;
        if (!start) continue;
        Species& s = species_[i];
        engine::JsonReader reader(species->file());
        reader.SetCollecting(true);
        try {
            reader.ReadFieldsWith(*start, [&](engine::JsonReader& fields) {
                fields("available", s.available);
                fields("tasks", s.tasks);
            });
        } catch (const engine::DataError& e) {
            problems_.emplace_back(e.what());
        }
        // Problems the reader collected come on top of one that was thrown.
        for (const engine::DataError& problem : reader.problems()) problems_.emplace_back(problem.what());
    }
    for (const std::string& problem : problems_) engine::Log::Error("species tasks: " + problem);
}

const SpeciesTasks::Species* SpeciesTasks::Find(int32_t id) const {
    if (id < 1 || id > count()) return nullptr;
    return &species_[static_cast<size_t>(id - 1)];
}

} // namespace game
