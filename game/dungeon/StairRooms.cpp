/*
 * Builds the rooms at both ends of a floor, plus a variant of the exit room that differs only in
 * its lottery. InitRoom does the one-time work around FightRoom's own build: the arrival room
 * rolls and places its monsters after it, while the exit room wires its stair before it and hides
 * ground cells after it. OnEnter and OnExit handle what changes with each visit. The stair's
 * callback hands control to the run, which goes on to the next floor or out to the menu.
 */
#include "game/dungeon/StairRooms.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/dungeon/TriggerProxy.h"
#include "game/run/GameManager.h"
#include "game/settings/LotterySetting.h"

namespace game {

// --- the arrival room ---

void DownStairRoom::InitRoom(RoomData data) {
    FightRoom::InitRoom(std::move(data));
    GameManager* run = GameManager::instance();
    // A guide lottery replaces the room's own one for good, so the check below covers both
    // sources; with neither, the room gets no monsters here.
    if (run)
        if (std::shared_ptr<LotterySetting> guide = run->GetCurrentGuideLottery()) monlottery = AssetRef<LotterySetting>(guide);
    if (!monlottery) return;
    const int32_t floor = run && run->save ? run->save->totalFloor : 0;
    const int32_t level = run ? run->GetCurrentLevelSelectIdx() : 0;
    const std::vector<Monster*> made = MonsterGenerator::GenerateMonsters(
        monlottery.shared(), false, nullptr, std::numeric_limits<int32_t>::max(), floor, level, this);
    monsters.assign(made.begin(), made.end());
    // Cells are counted from a corner but placed around the centre, 10 units apart with a
    // half-cell shift of 5. In a room 9 wide halfW is 4, so column 4 lands at x = 5 and column 0
    // at -35.
    const int32_t halfW = Width() / 2, halfH = Height() / 2;
    for (Monster* mon : made) {
        if (!mon || validPositions.empty()) continue;
        // Each draws from a fresh copy: two may share a cell.
        std::vector<engine::Vector2Int> cells = validPositions;
        const engine::Vector2Int cell = RandomValidPosition(&cells);
        AddMonster(mon);
        mon->transform()->SetLocalPosition(engine::Vector3(static_cast<float>((cell.x - halfW) * 10 + 5),
                                                           static_cast<float>((cell.y - halfH) * 10 + 5), 0.0f));
    }
}

void DownStairRoom::OnEnter() {
    FightRoom::OnEnter();
    // The flag is set only when a monster really vanished, so an entry without success tries again
    // next time, and one success ends the tries.
    if (!traderDisappeared && VanishOneOf(monsters, "FloorMonDisappear", 1)) traderDisappeared = true;
}

std::shared_ptr<RoomLotterySetting> DownStairRoom::GetLottery() { return Room::GetLottery(); }

// --- the exit room ---

void UpStairRoom::InitRoom(RoomData data) {
    if (engine::GameObject* s = stair.get()) {
        if (const RoomSetting::Guide* step = CurGuide(); step && step->goEffect) AddGoEffect(s->transform());
        ps = s->GetComponentInChildren<engine::ParticleSystem>(true);
        if (engine::ParticleSystem* p = ps.get()) p->gameObject()->SetActive(false);
        ListenToStair(s, &UpStairRoom::OnStairEnter);
    }
    // The data is moved away here, so code that needs it has to run before this call.
    FightRoom::InitRoom(std::move(data));
    HideGroundCells(groundRowsToHide, groundColsToHide);
}

void UpStairRoom::OnStairEnter(engine::GameObject* obj) {
    if (!IsPlayerObject(obj)) return;
    // The stair does not look at the fight. A tutorial step that asks for a
    // confirmation leaves the run for the menu instead.
    GameManager* run = GameManager::instance();
    if (!run) return;
    const RoomSetting::Guide* step = CurGuide();
    if (step && step->goWithConfirm) run->OnExitClick();
    else run->NextFloor();
}

void UpStairRoom::OnEnter() {
    FightRoom::OnEnter();
    if (engine::ParticleSystem* p = ps.get()) p->gameObject()->SetActive(true);
}

void UpStairRoom::OnExit() {
    if (engine::ParticleSystem* p = ps.get()) p->gameObject()->SetActive(false);
    FightRoom::OnExit();
}

std::shared_ptr<RoomLotterySetting> UpStairRoom::GetLottery() { return Room::GetLottery(); }

std::shared_ptr<RoomLotterySetting> MeetRoom::GetLottery() { return OwnLotteryOr(&GameManager::GetCurrentMeetRoomLottery); }

ENGINE_REGISTER_COMPONENT(DownStairRoom)
ENGINE_REGISTER_COMPONENT(UpStairRoom)
ENGINE_REGISTER_COMPONENT(MeetRoom)

} // namespace game
