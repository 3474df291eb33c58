// The room draw: a layout from the room lottery (nested lotteries followed)
// and a variant that serves the room's doors, both from the floor's seeded
// generator.
#include <vector>

#include "game/dungeon/MonsterGenerator.h"
#include "game/settings/LotterySetting.h"

namespace game {

// Both outputs are cleared first, so an early return leaves them null. A room can also come back
// with a null variety when none of its varieties fits the doors.
void MonsterGenerator::GenerateRoom(const std::shared_ptr<RoomLotterySetting>& lottery, bool toLeft, bool toTop,
                                    bool toRight, bool toDown, std::shared_ptr<RoomSetting>& room,
                                    std::shared_ptr<RoomSetting::Variety>& variety) {
    room = nullptr;
    variety = nullptr;
    std::shared_ptr<RoomLotterySetting> current = lottery;
    // The depth limit ends the search even if lotteries refer to each other in a circle.
    for (int32_t depth = 0; current && depth < MaxNestedTimes && !room; ++depth) {
        std::vector<int32_t> weights;
        for (const auto& s : current->selects) weights.push_back(s.probability);
        const int k = RandomSelect(current->selectType, weights);
        if (k < 0) return;
        const auto& select = current->selects[static_cast<std::size_t>(k)];
        if (select.room) room = select.room.shared();
        else current = select.lottery.shared();
    }
    if (!room) return;
    std::vector<std::shared_ptr<RoomSetting::Variety>> fits;
    std::vector<int32_t> weights;
    for (const auto& v : room->variety) {
        const auto* c = v ? v->connection.get() : nullptr;
        // Only requested doors are checked, so a variety with left and top doors still fits a
        // request for left alone. One without connection data is skipped even when no door is
        // requested.
        if (!c || (toLeft && !c->toLeft) || (toTop && !c->toTop) || (toRight && !c->toRight) || (toDown && !c->toDown))
            continue;
        // Both lists grow together, so the picked weight's index also finds its variety.
        fits.push_back(v);
        weights.push_back(v->weight);
    }
    const int k = RandomSelect(LotterySelectType::UniformityUseSeed, weights);
    if (k >= 0) variety = fits[static_cast<std::size_t>(k)];
}

} // namespace game
