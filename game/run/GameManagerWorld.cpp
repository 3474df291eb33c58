/*
 * Answers questions about the floor and the current room, and keeps a few counters for the run.
 * Room-wide queries are passed on to the current room and give an empty list or false when there
 * is none, while floor-wide ones walk the grid of cells. Level damage and cooldown are read from
 * curves at the run's total floor. Drop counts gathered here are what the run transcript later
 * compares with its own. Shot templates are instantiated on first request and then reused.
 */
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Instantiate.h"
#include "engine/io/Template.h"
#include "game/projectiles/MainBullet.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"
#include "game/settings/SkillSetting.h"

namespace game {

// --- actor queries ---

std::vector<MonsterController*> GameManager::GetMonstersInFloor(MonsterControllerTypes::Stand stand,
                                                                bool withRewards) const {
    std::vector<MonsterController*> found;
    for (const std::vector<RoomCell>& column : cells)
        for (const RoomCell& cell : column)
            if (Room* room = cell.room.get()) {
                // Cells without a room are skipped, and the results follow the grid column by
                // column.
                std::vector<MonsterController*> some = room->GetMonsters(stand, withRewards);
                found.insert(found.end(), some.begin(), some.end());
            }
    return found;
}

std::vector<MonsterController*> GameManager::GetOppositeMonstersInRoom(const MonsterController* target, float distance,
                                                                       bool includeStealthing) const {
    Room* room = CurrentRoom();
    return room ? room->GetOppositeMonsters(target, distance, includeStealthing) : std::vector<MonsterController*>();
}

// Fills the caller's list, which lets one buffer serve repeated queries. It is cleared first, so
// without a current room the caller gets an empty list and not the last result.
void GameManager::GetOppositeMonstersInRoom(const MonsterController* target, float distance, bool includeStealthing,
                                            std::vector<MonsterController*>& found) const {
    found.clear();
    if (Room* room = CurrentRoom()) room->GetOppositeMonsters(target, distance, includeStealthing, found);
}

std::vector<MonsterController*> GameManager::GetMonstersExceptSourceInRoom(const MonsterController* source) const {
    Room* room = CurrentRoom();
    return room ? room->GetMonstersExceptSourceInRoom(source) : std::vector<MonsterController*>();
}

std::vector<MonsterController*> GameManager::GetRandomOppositeMonsterInRoom(const MonsterController* target,
                                                                            int32_t count, float distance) const {
    std::vector<MonsterController*> found = GetOppositeMonstersInRoom(target, distance, false);
    // Random entries are struck out until count remain: with five found and a count of 2, three
    // go. The survivors keep their order, fewer than count are returned as they are, and a
    // negative count empties the list.
    while (static_cast<int32_t>(found.size()) > std::max(count, 0))
        found.erase(found.begin() + engine::Random::Range(0, static_cast<int>(found.size())));
    return found;
}

std::vector<GameManager::RoomCell> GameManager::GetRoomsOfType(
    const std::vector<GameSettingLevelTypes::Level::Room::Type>& types, bool includeCurrent,
    bool includeDiscover) const {
    std::vector<RoomCell> found;
    for (size_t x = 0; x < cells.size(); ++x)
        for (size_t y = 0; y < cells[x].size(); ++y) {
            const RoomCell& cell = cells[x][y];
            if (!cell.room || std::find(types.begin(), types.end(), cell.type) == types.end()) continue;
            // The indexes are cast to int so that a current position of -1, meaning no room,
            // matches no cell.
            if (!includeCurrent && curX == static_cast<int>(x) && curY == static_cast<int>(y)) continue;
            // Without includeDiscover the result holds undiscovered rooms only.
            if (!includeDiscover && cell.discover) continue;
            found.push_back(cell);
        }
    return found;
}

int32_t GameManager::GetLevelDamage() const {
    // Rounded down, so a curve value of 12.7 gives 12 damage.
    return static_cast<int32_t>(std::floor(GetLevelSetting().damageCurve.Evaluate(static_cast<float>(save->totalFloor))));
}

float GameManager::GetLevelCooldownFactor() const {
    // Without a save there is no floor to look up, and 1 leaves cooldowns unchanged.
    if (!save) return 1.0f;
    return GetLevelSetting().cooldownCurve.Evaluate(static_cast<float>(save->totalFloor));
}

void GameManager::PlayLostCoinEffect(const engine::Vector3& position, int32_t count) {
    if (count <= 0) return;
    lostCoins += count;
    PlayBurst(coinLost, position, count, false);
}

bool GameManager::RefreshCurrentRoomNeuturalMonsters(MonsterController* except) {
    Room* room = CurrentRoom();
    return room && room->RefreshCurrentRoomNeuturalMonsters(except);
}

bool GameManager::RandomGoodsFreeInCurrentRoom() {
    Room* room = CurrentRoom();
    return room && room->RandomGoodsFreeInCurrentRoom();
}

bool GameManager::RageCurrentRoomNeuturalMonsters(MonsterController* except, MonsterControllerTypes::Type type,
                                                  int32_t keySkillEffectType) {
    Room* room = CurrentRoom();
    return room && room->RageCurrentRoomNeuturalMonsters(except, type, keySkillEffectType);
}

int32_t GameManager::GetDropsCount(const std::string& name) const {
    const auto it = drops.find(name);
    // A name that never dropped counts as 0, and asking about it adds no entry to the map.
    return it == drops.end() ? 0 : it->second;
}

// A new name starts at 0, so its first drop makes it 1.
void GameManager::CountDrops(const std::string& name) { ++drops[name]; }

// Templates are kept by the asset's address, so an asset must stay where it is for its entry to be
// found again. A kept shot that has since been destroyed is built anew.
MainBullet* GameManager::TemplateShot(const engine::Template& asset) {
    engine::Ref<MainBullet>& kept = templateShots[&asset];
    if (!kept) {
        engine::GameObject* root = engine::Instantiate(asset, transform(), false);
        if (!root) return nullptr;
        root->SetActive(false);
        // The root was just switched off, so the search has to include inactive objects.
        kept = root->GetComponentInChildren<MainBullet>(true);
    }
    return kept.get();
}

} // namespace game
