#pragma once
#include <cstdint>
#include <vector>

namespace game {

// Shared helpers over a bit array (bit i of the array is bit i of a number).
class Extension {
public:
    // The bits as a number; more than 32 bits logs an error and gives 0.
    static int32_t ToNumeral(const std::vector<bool>* bits);
    // length bits from start (0 beyond the array's end), as a number.
    static int32_t GetNumeral(const std::vector<bool>& bits, int32_t start, int32_t length);
};

} // namespace game
