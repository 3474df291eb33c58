/*
 * Finds the highest position a named record accepts: KeyOf looks the name up in a short table, and
 * Highest turns the key into the limit that Allows tests against.
 */
#include "game/data/RecordPositions.h"

#include <string_view>

#include "game/data/MonsterBook.h"

namespace game {

namespace {

struct KeyedRecord {
    std::string_view name;
    RecordPositions::Key key;
};

// The records not kept per species.
constexpr KeyedRecord kKeyedRecords[] = {
    {"MonsterCountOfAttributeCount", RecordPositions::Key::AttributeTotal},
};

} // namespace

RecordPositions::Key RecordPositions::KeyOf(const std::string& name) {
    for (const KeyedRecord& r : kKeyedRecords)
        if (r.name == name) return r.key;
    return Key::Species;
}

int32_t RecordPositions::Highest(const std::string& name) {
    switch (KeyOf(name)) {
    case Key::AttributeTotal: return kHighestAttributeTotal;
    case Key::Species: break;
    }
    // With 300 species the positions run from 0 to 300.
    return MonsterBook::Count();
}

} // namespace game
