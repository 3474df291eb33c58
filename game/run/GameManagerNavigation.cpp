// Moves through doors, delayed moves and the grid queries around them.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/ui/hud/FollowedHeadBar.h"

namespace game {

namespace {

bool HasDoorOnSide(const GameManager::RoomCell& cell, GameManager::EnterInitPos pos) {
    using P = GameManager::EnterInitPos;
    switch (pos) {
    case P::LeftEntrance: return cell.toLeft;
    case P::TopEntrance: return cell.toTop;
    case P::RightEntrance: return cell.toRight;
    case P::DownEntrance: return cell.toDown;
    default: return false;
    }
}

// Shows or hides the player's model and head bar and switches its actor and touch collider.
void ShowPlayer(MonsterController& actor, bool shown) {
    if (Monster* model = actor.monster.get()) {
        model->gameObject()->SetActive(shown);
        if (FollowedHeadBar* bar = model->headBar.get()) bar->gameObject()->SetActive(shown);
    }
    actor.SetEnabled(shown);
    if (actor.colliderBody) actor.colliderBody->SetEnabled(shown);
}

void EmptyInput(MonsterController& actor) {
    if (auto* p = dynamic_cast<PlayerController*>(&actor))
        if (GameInput* input = p->gameInput.get()) input->inputs.clear();
}

} // namespace

bool GameManager::EnterEntrance(int32_t x, int32_t y, EnterInitPos pos) {
    MonsterController* actor = player.get();
    const int32_t chance = actor ? actor->GetAbilityTagSum("EnterWrongRoom", false) : 0;
    if (engine::Random::Range(0, 1000) < chance) {
        const std::vector<RoomCell> wrong = GetRooms(
            [pos](const RoomCell& c) { return c.type != RoomType::UpStair && HasDoorOnSide(c, pos); });
        if (!wrong.empty()) {
            const RoomCell& pick = wrong[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(wrong.size())))];
            return EnterRoom(engine::Vector2Int(pick.x, pick.y), true);
        }
    }
    return EnterRoom(engine::Vector2Int(x, y), false);
}

bool GameManager::EnterRoomWithDelay(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || !player || !player->Alive()) return false;
    StartCoroutine(DoEnterRoom(x, y));
    return true;
}

bool GameManager::EnterPreviousRoom() { return EnterRoomWithDelay(preX, preY); }

bool GameManager::EnterRoomOfType(RoomType type) {
    if (!player || !player->Alive()) return false;
    for (const std::vector<RoomCell>& column : cells)
        for (const RoomCell& cell : column)
            if (cell.type == type) {
                StartCoroutine(DoEnterRoom(cell.x, cell.y));
                return true;
            }
    return false;
}

engine::Routine GameManager::DoEnterRoom(int32_t x, int32_t y) {
    co_await engine::WaitForEndOfFrame{};
    engine::Ref<MonsterController> actor = player;
    if (!actor) co_return;
    PlayEffect("Appear", actor->transform()->position());
    actor->Defended(true, false);
    if (Monster* model = actor->monster.get()) {
        model->RemoveBullets();
        model->ResetPose();
    }
    actor->CancelGoto(false);
    actor->ClearForce();
    actor->SetVelocity(engine::Vector2());
    actor->moveDir = engine::Vector3();
    actor->Face(engine::Vector2(0.0f, -1.0f), false, false);
    ShowPlayer(*actor, false);
    // Real time: a hit-stop or pause does not hold the team hidden.
    co_await engine::WaitRealtime{1.0f};
    if (!actor) co_return;
    ShowPlayer(*actor, true);
    EnterRoom(engine::Vector2Int(x, y), false);
    PlayEffect("Appear", actor->transform()->position());
    EmptyInput(*actor);
}

std::vector<GameManager::RoomCell> GameManager::GetRooms(const std::function<bool(const RoomCell&)>& predicate) const {
    std::vector<RoomCell> found;
    size_t height = 0;
    for (const std::vector<RoomCell>& column : cells) height = std::max(height, column.size());
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < cells.size(); ++x) {
            if (y >= cells[x].size()) continue;
            const RoomCell& cell = cells[x][y];
            if (cell.room && (!predicate || predicate(cell))) found.push_back(cell);
        }
    return found;
}

bool GameManager::DiscoverRoom(const engine::Vector2Int& position) {
    if (!IsInside(position) || CellAt(position).discover) return false;
    DiscoverCell(CellAt(position));
    return true;
}

bool GameManager::DiscoverAllRooms() {
    bool any = false;
    for (std::vector<RoomCell>& column : cells)
        for (RoomCell& cell : column)
            if (cell.room && !cell.discover) {
                DiscoverCell(cell);
                any = true;
            }
    return any;
}

} // namespace game
