#pragma once
#include <array>
#include <cstdint>

#include "game/common/EnumTraits.h"

namespace game {

// The nested types of the user's configuration record ConfigData, which
// derives from this. LabFilterType bits are also the hub's resource-type codes.
struct ConfigDataTypes {
    ENGINE_ENUM(LabSortType, int32_t, Names,
        Default = 0,
        Discount = 1,
        Restriction = 2,
    );
    ENGINE_ENUM(LabFilterType, int32_t, Flags,
        All = 1,
        Medal = 2,
        Gene = 4,
        AI = 8,
        H = 16,
        O = 32,
        AD = 64,  // a watched advertisement
        IAP = 128,  // a real-money purchase
    );
};

} // namespace game
