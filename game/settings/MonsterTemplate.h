#pragma once
#include <string>

#include "engine/core/Log.h"
#include "engine/io/JsonReader.h"
#include "engine/io/Template.h"

namespace game {

// The description of a species template's "Monster" component; none when
// the template has none.
inline const engine::JsonValue* SpeciesComponent(const engine::Template& species) {
    const engine::JsonValue& root = species.description();
    const auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return nullptr;
    for (const engine::JsonValue& c : *components) {
        const auto type = c.find("$type");
        if (type != c.end() && type->is_string() && type->get<std::string>() == "Monster") return &c;
    }
    return nullptr;
}

// Reads the species record ("start") of a template into record, which may
// be any record of the start's fields; false when the template has none.
// Problems are logged.
template <class Record>
bool ReadSpeciesStart(const engine::Template& species, Record& record) {
    const engine::JsonValue* component = SpeciesComponent(species);
    if (!component) return false;
    const auto start = component->find("start");
    if (start == component->end()) return false;
    engine::JsonReader reader(species.file());
    reader.SetCollecting(true);
    record = Record();
    reader.Read(*start, record);
    for (const engine::DataError& problem : reader.problems()) engine::Log::Error(problem.what());
    return true;
}

} // namespace game
