/*
 * Supplies four kinds of fight room with a fallback lottery, by passing OwnLotteryOr a different
 * GameManager getter for each, and handles the discovery of the hidden room. Discovery runs the
 * base handling first, then once per room object turns the neighbours' doors into plain ones and
 * plays a sound. The registrations at the end cover all four classes.
 */
#include "game/dungeon/LotteryRooms.h"

#include "engine/core/ComponentRegistry.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"

namespace game {

std::shared_ptr<RoomLotterySetting> ChallengeRoom::GetLottery() { return OwnLotteryOr(&GameManager::GetCurrentChallengeRoomLottery); }

std::shared_ptr<RoomLotterySetting> SkillRoom::GetLottery() { return OwnLotteryOr(&GameManager::GetCurrentSkillRoomLottery); }

std::shared_ptr<RoomLotterySetting> LuckRoom::GetLottery() { return OwnLotteryOr(&GameManager::GetCurrentLuckRoomLottery); }

std::shared_ptr<RoomLotterySetting> HiddenRoom::GetLottery() { return OwnLotteryOr(&GameManager::GetCurrentHiddenRoomLottery); }

void HiddenRoom::OnDiscover() {
    FightRoom::OnDiscover();
    // The base call above repeats on each discovery; the flag limits the doors and the sound to
    // the first.
    if (discovered) return;
    discovered = true;
    GameManager* run = GameManager::instance();
    RoomGenerator* generator = GetGenerator();
    if (run && generator) {
        using Dir = RoomEntrance::Dir;
        // Each neighbour's door toward this room, top, down, left, right.
        const struct {
            bool door;
            int32_t dx, dy;
            Dir side;  // the neighbour's side that faces this room
        } sides[] = {
            {generator->toTop, 0, 1, Dir::ToDown},
            {generator->toDown, 0, -1, Dir::ToTop},
            {generator->toLeft, -1, 0, Dir::ToRight},
            {generator->toRight, 1, 0, Dir::ToLeft},
        };
        for (const auto& s : sides)
            if (s.door) RoomEntrance::MakePlain(run->RoomAt(position.x + s.dx, position.y + s.dy), s.side, nullptr);
    }
    if (AudioManager* audio = AudioManager::instance()) audio->PlayUIEffect(discoverSound.shared(), 1.0f, 1.0f);
}

ENGINE_REGISTER_COMPONENT(ChallengeRoom)
ENGINE_REGISTER_COMPONENT(SkillRoom)
ENGINE_REGISTER_COMPONENT(LuckRoom)
ENGINE_REGISTER_COMPONENT(HiddenRoom)

} // namespace game
