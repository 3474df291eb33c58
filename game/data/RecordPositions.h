#pragma once
#include <cstdint>
#include <string>

namespace game {

// The positions each account record takes, so a stray or forged position is
// refused rather than growing a record by thousands of entries. Most records
// are kept per species (0: all of them, then one per species id); the few
// kept by another key are listed in the table.
class RecordPositions {
public:
    enum class Key {
        Species,         // 0 up to the last species id
        AttributeTotal,  // a monster's attribute total, up to kHighestAttributeTotal
    };
    // Past any total the attribute curves reach; a monster above it is
    // counted up to it.
    static constexpr int32_t kHighestAttributeTotal = 1024;

    static Key KeyOf(const std::string& name);
    // The highest position of the record (the lowest is 0).
    static int32_t Highest(const std::string& name);
    static bool Allows(const std::string& name, int32_t pos) { return pos >= 0 && pos <= Highest(name); }
};

} // namespace game
