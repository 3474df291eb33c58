#include "engine/core/Log.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/MonsterGeneratorRun.h"
#include "game/settings/LotterySetting.h"
#include "game/settings/RoomSetting.h"

// The room draw: a layout for a floor cell that fits its doors, and the
// layout's variant for them.
namespace game {

namespace {

constexpr int32_t kLeft = 1, kTop = 2, kRight = 4, kDown = 8;

// A variety fits when it is connected on every door of the cell (more are allowed).
bool Covers(const RoomSetting::Variety& variety, int32_t doors) {
    const RoomSetting::Variety::Connection* c = variety.connection.get();
    if (!c) return doors == 0;
    const int32_t own = (c->toLeft ? kLeft : 0) | (c->toTop ? kTop : 0) | (c->toRight ? kRight : 0) |
                        (c->toDown ? kDown : 0);
    return (own & doors) == doors;
}

bool AnyCovers(const RoomSetting& room, int32_t doors) {
    for (const auto& v : room.variety)
        if (v && Covers(*v, doors)) return true;
    return false;
}

} // namespace

void MonsterGenerator::GenerateRoom(const std::shared_ptr<RoomLotterySetting>& lottery, bool toLeft, bool toTop,
                                    bool toRight, bool toDown, std::shared_ptr<RoomSetting>& room,
                                    std::shared_ptr<RoomSetting::Variety>& variety) {
    const int32_t doors = (toLeft ? kLeft : 0) | (toTop ? kTop : 0) | (toRight ? kRight : 0) | (toDown ? kDown : 0);
    const GameManager* run = draws::Run();
    draws::Candidates candidates;
    std::shared_ptr<RoomLotterySetting> current = lottery;
    for (int32_t steps = 0; current; ++steps) {
        if (steps >= MaxRedirectDepth) {
            engine::Log::Error("room lottery nested too deep (a lottery that leads back to itself?): " +
                               lottery->resourcePath());
            return;
        }
        candidates.Clear();
        for (size_t i = 0; i < current->selects.size(); ++i) {
            const RoomLotterySetting::Select& s = current->selects[i];
            // Rooms still locked behind tasks are never drawn.
            if (!s.unlock.tasks.empty()) continue;
            int64_t weight = s.probability;
            if (run && !s.runConfigBonusName.empty()) weight += run->GetGlobalTagSum(s.runConfigBonusName);
            const RoomSetting* r = s.room.get();
            if (r && !r->leagcy && !r->variety.empty()) {
                if (!AnyCovers(*r, doors)) continue;
            } else if (!s.lottery) {
                continue;
            }
            candidates.Add(i, static_cast<int32_t>(weight));
        }
        const int32_t k = candidates.At(RandomSelect(current->selectType, candidates.weights));
        if (k < 0) return;
        const RoomLotterySetting::Select& sel = current->selects[static_cast<size_t>(k)];
        if (sel.lottery) {
            current = sel.lottery.shared();
            continue;
        }
        room = sel.room.shared();
        if (!room) return;
        candidates.Clear();
        for (size_t i = 0; i < room->variety.size(); ++i)
            if (room->variety[i] && Covers(*room->variety[i], doors)) candidates.Add(i, room->variety[i]->weight);
        const int32_t v = candidates.At(RandomSelect(LotterySelectType::UniformityUseSeed, candidates.weights));
        if (v >= 0) variety = room->variety[static_cast<size_t>(v)];
        return;
    }
}

} // namespace game
