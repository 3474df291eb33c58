// Entering rooms: the move itself, the floor's first entry, moves through
// doors, delayed moves and the grid queries around them.
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/RoomEntrance.h"
#include "game/dungeon/RoomGenerator.h"
#include "game/player/GameInput.h"
#include "game/player/PlayerController.h"
#include "game/run/CameraController.h"
#include "game/run/GameManager.h"
#include "game/ui/hud/FollowedHeadBar.h"
#include "game/ui/hud/GameUI.h"
#include "game/ui/hud/HeadBar.h"

namespace game {

namespace {

// Only the four door sides can match; Auto, Center and the random positions give false, so a
// caller filtering rooms with them finds none.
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

using P = GameManager::EnterInitPos;

// Shows or hides the player's model and head bar and switches its actor and touch collider.
void ShowPlayer(MonsterController& actor, bool shown) {
    if (Monster* model = actor.monster.get()) {
        model->gameObject()->SetActive(shown);
        if (FollowedHeadBar* bar = model->headBar.get()) {
            bar->gameObject()->SetActive(shown);
            if (HeadBar* widget = bar->ui.get()) widget->gameObject()->SetActive(shown);
        }
    }
    actor.SetEnabled(shown);
    if (actor.colliderBody) actor.colliderBody->SetEnabled(shown);
}

// A floor's entry shows the team again; false for a beaten one (none: a scene without a player).
bool ShowLivePlayer(MonsterController* actor) {
    if (!actor) return true;
    if (!actor->Alive()) return false;
    actor->gameObject()->SetActive(true);
    ShowPlayer(*actor, true);
    return true;
}

// Drops what the input holds, so that presses made before a move do not act after it. A plain
// actor has no such input and is left as it is.
void EmptyInput(MonsterController& actor) {
    if (auto* p = dynamic_cast<PlayerController*>(&actor))
        if (GameInput* input = p->gameInput.get()) input->inputs.clear();
}

// A player actor of its own kind answers by its fighting monster; a plain
// actor standing in for the player by its own life.
bool CanMove(MonsterController& actor) {
    if (auto* p = dynamic_cast<PlayerController*>(&actor)) return p->HasAliveFightingMonster();
    return actor.Alive();
}

// Where the team lands and which way it looks. With face false the actor keeps its current facing.
struct Spot {
    engine::Vector3 position;
    engine::Vector2 facing;
    bool face = true;
};

// The spot lies 10 units inward from the door, looking away from it: a left door at (50, 20) gives
// (60, 20) facing (1, 0). The down door is the default case, and a null door counts from the world
// origin.
Spot EntranceSpot(const RoomEntrance* door, P side) {
    engine::Vector3 at = door ? door->transform()->position() : engine::Vector3();
    // The door stands on the wall layer below the floor; the team lands on the
    // actors' plane, where shots and bodies meet.
    at.z = 0.0f;
    switch (side) {
    case P::LeftEntrance: return {at + engine::Vector3(10.0f, 0.0f, 0.0f), engine::Vector2(1.0f, 0.0f)};
    case P::TopEntrance: return {at + engine::Vector3(0.0f, -10.0f, 0.0f), engine::Vector2(0.0f, -1.0f)};
    case P::RightEntrance: return {at + engine::Vector3(-10.0f, 0.0f, 0.0f), engine::Vector2(-1.0f, 0.0f)};
    default: return {at + engine::Vector3(0.0f, 10.0f, 0.0f), engine::Vector2(0.0f, 1.0f)};
    }
}

// 20 units below the room's own position, looking down.
Spot CenterSpot(const Room& room) {
    return {room.transform()->position() + engine::Vector3(0.0f, -20.0f, 0.0f), engine::Vector2(0.0f, -1.0f)};
}

// A door drawn from the generator's flags (left, top, right, down) with the
// engine's random source; the centre without doors.
P RandomDoor(Room& room) {
    const RoomGenerator* g = room.GetGenerator();
    std::vector<P> doors;
    if (g && g->toLeft) doors.push_back(P::LeftEntrance);
    if (g && g->toTop) doors.push_back(P::TopEntrance);
    if (g && g->toRight) doors.push_back(P::RightEntrance);
    if (g && g->toDown) doors.push_back(P::DownEntrance);
    if (doors.empty()) return P::Center;
    // The bound passed is the list's size, so this relies on Range leaving its upper end out.
    return doors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(doors.size())))];
}

bool AnyDoor(Room& room) {
    const RoomGenerator* g = room.GetGenerator();
    return g && (g->toLeft || g->toTop || g->toRight || g->toDown);
}

} // namespace

// Moves the team in a fixed order: checks, landing spot, placing the actor, leaving the old room,
// then entering the new one. Every refusal comes before the first change, so false means that
// nothing has moved.
bool GameManager::EnterRoom(int32_t x, int32_t y, EnterInitPos initPos, bool force) {
    // Force matters only here: it lets the team enter the cell it already stands in. The checks
    // below hold for forced moves too.
    if (!force && x == curX && y == curY) return false;
    MonsterController* actor = player.get();
    if (actor && !CanMove(*actor)) return false;
    if (!IsInside(engine::Vector2Int(x, y))) return false;
    if (cells.empty() || cells.front().empty()) return false;
    RoomCell& cell = CellAt(engine::Vector2Int(x, y));
    Room* room = cell.room.get();
    if (!room || !room->ready) return false;

    // The spot: Auto resolves to one of the others by the move's direction.
    P pos = initPos;
    if (pos == P::Auto) {
        // Negative coordinates mean that no room has been entered yet, so there is no direction to
        // go by. A floor of a single cell starts at one of its doors, any other at the centre.
        if (curX < 0 && curY < 0) {
            pos = cells.size() == 1 && cells.front().size() == 1 && AnyDoor(*room) ? RandomDoor(*room) : P::Center;
        } else if (x < curX && room->rightEntrance) {
            pos = P::RightEntrance;
        } else if (curX < x && room->leftEntrance) {
            pos = P::LeftEntrance;
        } else if (y < curY && room->topEntrance) {
            pos = P::TopEntrance;
        } else if (curY < y && room->downEntrance) {
            pos = P::DownEntrance;
        } else {
            pos = RandomDoor(*room);
        }
    } else if (pos == P::RandomEntrance) {
        pos = RandomDoor(*room);
    }
    Spot spot;
    switch (pos) {
    case P::Center: spot = CenterSpot(*room); break;
    case P::LeftEntrance: spot = EntranceSpot(room->leftEntrance.get(), pos); break;
    case P::TopEntrance: spot = EntranceSpot(room->topEntrance.get(), pos); break;
    case P::RightEntrance: spot = EntranceSpot(room->rightEntrance.get(), pos); break;
    case P::DownEntrance: spot = EntranceSpot(room->downEntrance.get(), pos); break;
    case P::RandomValidPos: spot = {room->GetRandomValidPositionInWorldSpace(), engine::Vector2(0.0f, -1.0f)}; break;
    default: spot = {engine::Vector3(), engine::Vector2(), false}; break;
    }

    Monster* model = actor ? actor->monster.get() : nullptr;
    if (actor) {
        if (spot.face) actor->Face(spot.facing, false, false);
        // The team stops where it stood and lands on the spot.
        actor->Interrupt(true, false);
        actor->Defended(true, false);
        actor->Move(engine::Vector3());
        EmptyInput(*actor);
        actor->SetVelocity(engine::Vector2());
        actor->ClearForce();
        // The model is placed first and the controller's own transform follows it further down, so
        // both end on the same point before the camera gets its target.
        if (model) model->transform()->SetPosition(spot.position);
        actor->Aggregate(model ? model->transform()->position() : spot.position);
    }
    // The old room is left while curX and curY still name it. On a forced entry into the same cell
    // this removes the model before AddMonster puts it back.
    if (curX >= 0 && curY >= 0)
        if (Room* old = CurrentRoom()) {
            if (model) old->RemoveMonster(model);
            old->active = false;
            old->Update();
        }
    if (actor) {
        if (model) actor->transform()->SetPosition(model->transform()->position());
        if (auto* p = dynamic_cast<PlayerController*>(actor)) {
            if (GameInput* input = p->gameInput.get()) input->gameObject()->SetActive(true);
            p->SetInteractable(true);
        }
        // A glide to the player, or a jump after a wrong-room move or onto the centre.
        if (CameraController* rig = camera.get()) {
            rig->sizeScale = 1.0f;
            rig->SetTarget(actor->transform(), !actor->HasAbilityTag("EnterWrongRoom", false) && pos != P::Center);
        }
    }

    // Only the last cell is remembered: after (1, 0) to (2, 0), going back leads to (1, 0), and
    // going back again leads to (2, 0).
    preX = curX;
    preY = curY;
    curX = x;
    curY = y;
    DiscoverNeighbors(cell);
    DiscoverCell(cell);
    // The old value is kept because the flag is set at once, while the first-visit abilities
    // further down still need to know whether the cell was new.
    const bool explored = cell.explored;
    cell.explored = true;
    room->active = true;
    room->Update();
    if (model) room->AddMonster(model);
    // Entering the same cell by force is no change of room. The first entry, coming from negative
    // coordinates, counts as one.
    if (actor && (preX != curX || preY != curY))
        Ability::ApplyPassiveAbilities(actor, nullptr, Ability::When::OnPlayerChangeRoom);
    if (actor && !explored) {
        if (cell.type == RoomType::Skill)
            Ability::ApplyPassiveAbilities(actor, nullptr, Ability::When::OnPlayerExploredSkillRoom);
        else if (cell.type == RoomType::Grow)
            Ability::ApplyPassiveAbilities(actor, nullptr, Ability::When::OnPlayerExploredGrowRoom);
    }
    return true;
}

// The team is shown before the move, which undoes an earlier HidePlayerTeam. The move is forced,
// so it goes through even if the current coordinates already equal the source point. The result
// tells only whether that move succeeded.
bool GameManager::EnterSourceRoom() {
    MonsterController* actor = player.get();
    if (!ShowLivePlayer(actor)) return false;
    auto* p = dynamic_cast<PlayerController*>(actor);
    if (p) p->TrimMirrorBullets();
    const bool single = cells.size() == 1 && cells.front().size() == 1;
    const bool entered = EnterRoom(sourcePoint.x, sourcePoint.y, single ? P::RandomEntrance : P::Center, true);
    if (actor) EmptyInput(*actor);
    if (p) {
        p->EnterNewFloor();
        // Floor 1 opens a level, so there the level's hook runs right after the floor's.
        if (save->curFloor == 1) p->EnterNewLevel();
    }
    if (GameUI* ui = GameUI::instance()) {
        const auto level = GetCurrentLevelSetting();
        // Level 2, floor 3 is shown as "2-3"; without a level setting the name stays empty.
        ui->PlayEffectScene(level ? level->name : std::string(), fmt::format("{0}-{1}", save->curLevel, save->curFloor));
    }
    if (camera) camera->UseSkyBox(false);
    return entered;
}

// Not forced, so it returns false when the team already stands in the target cell. The effect and
// the input reset follow whether or not the move succeeded.
bool GameManager::EnterTargetRoom() {
    MonsterController* actor = player.get();
    if (!ShowLivePlayer(actor)) return false;
    const bool entered = EnterRoom(targetPoint.x, targetPoint.y, P::Auto, false);
    if (actor) {
        PlayEffect("Appear", actor->transform()->position());
        EmptyInput(*actor);
    }
    return entered;
}

bool GameManager::BackToPrevRoom() { return EnterRoom(preX, preY, P::Auto, true); }

// A negative source coordinate means that no source is set, which gives null.
Room* GameManager::SourceRoom() const {
    return sourcePoint.x < 0 || sourcePoint.y < 0 ? nullptr : RoomAt(sourcePoint.x, sourcePoint.y);
}

GameManager::RoomType GameManager::GetTypeOfRoomAt(const engine::Vector2Int& position) const {
    // The check has to come first: cast to size_t, a coordinate of -1 would become a huge index.
    if (!IsInside(position)) return RoomType::None;
    return cells[static_cast<size_t>(position.x)][static_cast<size_t>(position.y)].type;
}

// May lead the team into another room than the one asked for. The ability's sum is a chance in
// thousandths: 250 hits on draws 0 to 249, about one move in four, and 0 never hits.
bool GameManager::EnterEntrance(int32_t x, int32_t y, EnterInitPos pos) {
    MonsterController* actor = player.get();
    const int32_t chance = actor ? actor->GetAbilityTagSum("EnterWrongRoom", false) : 0;
    if (engine::Random::Range(0, 1000) < chance) {
        // Only rooms with a door on the side being entered qualify, so pos stays valid for the
        // replacement, and an up-stair room is never chosen.
        const std::vector<RoomCell> wrong = GetRooms(
            [pos](const RoomCell& c) { return c.type != RoomType::UpStair && HasDoorOnSide(c, pos); });
        if (!wrong.empty()) {
            const RoomCell& pick = wrong[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(wrong.size())))];
            // Forced, because the draw can also pick the cell the team is standing in.
            return EnterRoom(pick.x, pick.y, pos, true);
        }
    }
    return EnterRoom(x, y, pos, false);
}

// True means only that the delayed move has started. EnterRoom can still refuse it when the wait
// is over.
bool GameManager::EnterRoomWithDelay(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || !player || !player->Alive()) return false;
    StartCoroutine(DoEnterRoom(x, y));
    return true;
}

bool GameManager::EnterPreviousRoom() { return EnterRoomWithDelay(preX, preY); }

// Goes to the first match, searching column by column: a cell at (0, 3) wins over one at (1, 0).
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

// Brings the actor to rest before hiding it, so no old force, direction, pose or interaction
// target is left when ShowPlayer brings it back.
void GameManager::HidePlayerTeam() {
    MonsterController* actor = player.get();
    if (!actor) return;
    if (auto* p = dynamic_cast<PlayerController*>(actor)) p->SetInteractTarget(nullptr);
    actor->Defended(true, false);
    if (Monster* model = actor->monster.get()) model->ResetPose();
    actor->ClearForce();
    actor->SetVelocity(engine::Vector2());
    actor->moveDir = engine::Vector3();
    actor->Face(engine::Vector2(0.0f, -1.0f), false, false);
    ShowPlayer(*actor, false);
}

// The coordinates are taken by value and the actor is held in a Ref, since both are used again
// after the coroutine has been suspended.
engine::Routine GameManager::DoEnterRoom(int32_t x, int32_t y) {
    co_await engine::WaitForEndOfFrame{};
    engine::Ref<MonsterController> actor = player;
    if (!actor) co_return;
    PlayEffect("Appear", actor->transform()->position());
    // A delayed move also takes the shots in flight and a teleport under way.
    if (Monster* model = actor->monster.get()) model->RemoveBullets();
    actor->CancelGoto(false);
    HidePlayerTeam();
    // Real time: a hit-stop or pause does not hold the team hidden.
    co_await engine::WaitRealtime{1.0f};
    // The actor may have gone during the wait, so the reference is tested again before use.
    if (!actor) co_return;
    // Shown before the move is tried, so the team reappears where it was even if EnterRoom
    // refuses.
    ShowPlayer(*actor, true);
    EnterRoom(x, y, P::Auto, false);
    PlayEffect("Appear", actor->transform()->position());
    EmptyInput(*actor);
}

// Lists matching cells row by row, unlike the storage, which is by column. Columns of length 2 and
// 1 give (0, 0), (1, 0), (0, 1). The result holds copies, so changing one does not change the
// grid.
std::vector<GameManager::RoomCell> GameManager::GetRooms(const std::function<bool(const RoomCell&)>& predicate) const {
    std::vector<RoomCell> found;
    size_t height = 0;
    for (const std::vector<RoomCell>& column : cells) height = std::max(height, column.size());
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < cells.size(); ++x) {
            if (y >= cells[x].size()) continue;
            const RoomCell& cell = cells[x][y];
            // Cells without a room are dropped before the predicate sees them, and an empty
            // predicate accepts all others.
            if (cell.room && (!predicate || predicate(cell))) found.push_back(cell);
        }
    return found;
}

bool GameManager::DiscoverRoom(const engine::Vector2Int& position) {
    // IsInside must stay first, as it keeps CellAt from being asked for a position off the grid.
    if (!IsInside(position) || CellAt(position).discover) return false;
    DiscoverCell(CellAt(position));
    return true;
}

// True if at least one room was newly revealed. Cells already discovered are passed over, so
// DiscoverCell does not run on them again.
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
