/*
 * Reads bits as 32-bit numbers, lowest index first; GetNumeral copies its range and leaves the
 * conversion to ToNumeral.
 */
#include "game/data/Extension.h"

#include "engine/core/Log.h"

namespace game {

int32_t Extension::ToNumeral(const std::vector<bool>* bits) {
    if (!bits) {
        engine::Log::Error("array is nothing.");
        return 0;
    }
    if (bits->size() > 32) {
        engine::Log::Error("must be at most 32 bits long.");
        return 0;
    }
    // Unsigned, so bit 31 can be set; 32 set bits give -1 after the cast, and 1, 0, 1 gives 5.
    uint32_t value = 0;
    for (std::size_t i = 0; i < bits->size(); ++i)
        if ((*bits)[i]) value |= 1u << i;
    return static_cast<int32_t>(value);
}

int32_t Extension::GetNumeral(const std::vector<bool>& bits, int32_t start, int32_t length) {
    std::vector<bool> part(static_cast<std::size_t>(length > 0 ? length : 0), false);
    for (std::size_t i = 0; i < part.size(); ++i) {
        // Added in 64 bits so that a large start cannot overflow.
        const int64_t at = int64_t(start) + int64_t(i);
        if (at >= 0 && at < static_cast<int64_t>(bits.size())) part[i] = bits[static_cast<std::size_t>(at)];
    }
    return ToNumeral(&part);
}

} // namespace game
