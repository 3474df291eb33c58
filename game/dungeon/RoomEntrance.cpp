/*
 * Runs the doors between neighbouring rooms: their looks, their placement and the passage through
 * them. SetOpen switches marker, lock and touch collider together, SetDir fixes the side once, and
 * Enter asks the GameManager to move to the room on that side. The golden, hidden and polluted
 * doors override these steps and call the base versions for the shared work. A door needs its room
 * assigned before SetDir, because the position is computed from that room and a later SetDir call
 * does nothing.
 */
#include "game/dungeon/RoomEntrance.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/io/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/skills/Skill.h"

namespace game {

namespace {

// Given to the spawned guide effect, so that AutoOpen can find it under the door and not add a
// second one.
constexpr const char* kGoEffectName = "GoGoGo";

void TurnAboutViewAxis(engine::Transform* t, float angle) {
    if (!t) return;
    engine::Vector3 e = t->localEulerAngles();
    e.z = angle;
    t->SetLocalEulerAngles(e);
}

} // namespace

// --- plain door ---

void RoomEntrance::SetOpen(bool value) {
    if (_open && *_open == value) return;
    _open = value;
    if (arrow) arrow->SetActive(value);
    if (locker) locker->SetActive(!value);
    if (trigger) trigger->SetEnabled(value);
}

// Each caller passes its own four angles, because the door and the parts on it turn differently.
// An empty result tells the caller to leave the rotation alone.
std::optional<float> RoomEntrance::SideAngle(Dir side, float top, float left, float down, float right) {
    switch (side) {
    case Dir::ToTop: return top;
    case Dir::ToLeft: return left;
    case Dir::ToDown: return down;
    case Dir::ToRight: return right;
    default: return std::nullopt;
    }
}

engine::Vector2Int RoomEntrance::Step(Dir side) {
    switch (side) {
    case Dir::ToTop: return {0, 1};
    case Dir::ToLeft: return {-1, 0};
    case Dir::ToDown: return {0, -1};
    case Dir::ToRight: return {1, 0};
    default: return {0, 0};
    }
}

// The side is recorded before the room is checked, so a door without a room is turned but never
// placed.
void RoomEntrance::SetDir(Dir value) {
    if (_dir != Dir::None || value == _dir) return;
    _dir = value;
    const std::optional<float> angle = SideAngle(value, 0.0f, 90.0f, 180.0f, 270.0f);
    if (!angle) return;
    TurnAboutViewAxis(transform(), *angle);
    const Room* owner = room.get();
    if (!owner) return;
    // The middle cell of the side, on the grid cell the build gave the door.
    const int32_t w = owner->Width(), h = owner->Height();
    int32_t x = 0, y = 0;
    // Integer division picks the lower middle cell: a width of 10 gives x = 4, a width of 9 also
    // gives 4. The default case can only be ToRight, since other values returned when no angle was
    // found.
    switch (value) {
    case Dir::ToTop: x = (w - 1) / 2; y = h - 1; break;
    case Dir::ToLeft: x = 0; y = (h - 1) / 2; break;
    case Dir::ToDown: x = (w - 1) / 2; y = 0; break;
    default: x = w - 1; y = (h - 1) / 2; break;
    }
    // PointToPosition yields a position local to the room, so it fits directly only when the door
    // is the room's immediate child. Under any other parent it is converted to world space first.
    if (transform()->parent() == owner->transform())
        transform()->SetLocalPosition(owner->PointToPosition(x, y, 1));
    else
        transform()->SetPosition(owner->transform()->TransformPoint(owner->PointToPosition(x, y, 1)));
}

void RoomEntrance::Enter(MonsterController*) {
    GameManager* run = GameManager::instance();
    // Only a door of the current room may move the run, because the Enter calls below start from
    // the current room and not from this door's.
    if (!run || !room || run->CurrentRoom() != room.get()) return;
    switch (_dir) {
    case Dir::ToTop: run->EnterTopRoom(); break;
    case Dir::ToLeft: run->EnterLeftRoom(); break;
    case Dir::ToDown: run->EnterDownRoom(); break;
    case Dir::ToRight: run->EnterRightRoom(); break;
    default: break;
    }
}

// Without a guide step the door simply opens. With one, the flag for this side decides, and a door
// with no side yet stays shut.
void RoomEntrance::AutoOpen() {
    const Room* owner = room.get();
    const RoomSetting::Guide* step = owner ? owner->CurGuide() : nullptr;
    if (!step) {
        SetOpen(true);
        return;
    }
    bool allowed = false;
    switch (_dir) {
    case Dir::ToLeft: allowed = step->openLeft; break;
    case Dir::ToTop: allowed = step->openTop; break;
    case Dir::ToRight: allowed = step->openRight; break;
    case Dir::ToDown: allowed = step->openDown; break;
    default: break;
    }
    if (!allowed) {
        SetOpen(false);
        return;
    }
    SetOpen(true);
    if (!step->goEffect || transform()->Find(kGoEffectName)) return;
    const auto setting = GameSetting::instance();
    if (!setting || !setting->specialEffects.guideEntranceEffect) return;
    if (engine::GameObject* go = engine::Instantiate(setting->specialEffects.guideEntranceEffect, transform(), false))
        go->name = kGoEffectName;
}

// SetOpen is virtual, so a hit on a hidden door that is not firm also discovers the room behind
// it.
void RoomEntrance::OnDamage() {
    if (!firm) SetOpen(true);
}

// --- golden door ---

void EntranceGolden::SetDir(Dir value) {
    // This must run before the base call, which sets _dir and would make the test fail. The angles
    // offset the door's own turn: left is 90 + 90 and right is 270 + 270, both 180 after full
    // turns, so a coin directly under the door looks the same on every side.
    if (_dir == Dir::None && value != _dir && coin) {
        if (const std::optional<float> angle = SideAngle(value, 180.0f, 90.0f, 0.0f, 270.0f))
            TurnAboutViewAxis(coin->transform(), *angle);
    }
    RoomEntrance::SetDir(value);
}

namespace {

// Returns the address of the room's own reference, so MakePlain can overwrite it with the
// replacement door.
engine::Ref<RoomEntrance>* DoorField(Room& room, RoomEntrance::Dir side) {
    switch (side) {
    case RoomEntrance::Dir::ToTop: return &room.topEntrance;
    case RoomEntrance::Dir::ToLeft: return &room.leftEntrance;
    case RoomEntrance::Dir::ToDown: return &room.downEntrance;
    case RoomEntrance::Dir::ToRight: return &room.rightEntrance;
    default: return nullptr;
    }
}

RoomEntrance::Dir Opposite(RoomEntrance::Dir side) {
    switch (side) {
    case RoomEntrance::Dir::ToTop: return RoomEntrance::Dir::ToDown;
    case RoomEntrance::Dir::ToLeft: return RoomEntrance::Dir::ToRight;
    case RoomEntrance::Dir::ToDown: return RoomEntrance::Dir::ToTop;
    case RoomEntrance::Dir::ToRight: return RoomEntrance::Dir::ToLeft;
    default: return RoomEntrance::Dir::None;
    }
}

} // namespace

// A missing room or an empty side yields null and changes nothing, so Enter can pass a neighbour
// without checking it. The room is assigned before SetDir because SetDir places the door from the
// room's size.
RoomEntrance* RoomEntrance::MakePlain(Room* room, Dir side,
                                      const std::vector<std::shared_ptr<FloorSetting::Theme>>* themes) {
    if (!room) return nullptr;
    engine::Ref<RoomEntrance>* field = DoorField(*room, side);
    if (!field || !*field) return nullptr;
    RoomEntrance* plain = room->ChangeEntrance(field->get(), themes);
    *field = plain;
    if (!plain) return nullptr;
    plain->room = room;
    plain->SetOpen(true);
    plain->SetDir(side);
    return plain;
}

void EntranceGolden::Enter(MonsterController* monster) {
    GameManager* run = GameManager::instance();
    if (!run || !room || run->CurrentRoom() != room.get()) return;
    // Side, step and skill are copied to locals because MakePlain replaces this door, after which
    // its members must not be read.
    const Dir side = _dir;
    const engine::Vector2Int step = Step(side);
    if (step.x == 0 && step.y == 0) return;
    std::vector<std::shared_ptr<FloorSetting::Theme>> themes;
    if (auto theme = run->GetCurrentFloorTheme()) themes.push_back(theme);
    // This object is replaced now; what follows reads only copies.
    const AssetRef<Settings::SkillSetting> passed = skill;
    Room* here = room.get();
    MakePlain(here, side, &themes);
    // The neighbour is looked up before the move, while curX and curY still name this room.
    // Leaving (3, 2) to the left has step (-1, 0), so the right door of the room at (2, 2) becomes
    // plain.
    MakePlain(run->RoomAt(run->curX + step.x, run->curY + step.y), Opposite(side), &themes);
    switch (side) {
    case Dir::ToTop: run->EnterTopRoom(); break;
    case Dir::ToLeft: run->EnterLeftRoom(); break;
    case Dir::ToDown: run->EnterDownRoom(); break;
    default: run->EnterRightRoom(); break;
    }
    // Applied after the room change, at the position the monster has by then.
    if (monster) Skill::ApplySkill(passed, monster, nullptr, monster->transform()->position());
}

// --- hidden door ---

void EntranceHidden::SetOpen(bool value) {
    RoomEntrance::SetOpen(value);
    if (!open() || !room) return;
    // Discovery needs the side to be set: with Dir::None the step is (0, 0) and the target is the
    // room's own cell. It runs on every call that leaves the door open, not just on a change.
    const engine::Vector2Int step = Step(_dir);
    if (GameManager* run = GameManager::instance())
        run->DiscoverRoom(engine::Vector2Int(room->position.x + step.x, room->position.y + step.y));
}

// --- polluted door ---

int32_t EntrancePolluted::DamageTaken() {
    GameManager* run = GameManager::instance();
    if (!run || !run->save) return 0;
    const auto& floors = run->save->damageTakenFloors;
    const int32_t total = run->save->totalFloor;
    // Floors count from 1 and the list from 0, so floor 3 reads index 2. A list that has no entry
    // for the floor yet counts as no damage.
    if (floors.empty() || total < 1 || static_cast<int32_t>(floors.size()) < total) return 0;
    return floors[static_cast<size_t>(total - 1)];
}

// Also writes both numbers to the door's texts. The curve value is rounded down and the limit is
// inclusive: 4.8 becomes 4, so 4 damage opens the door and 5 does not. Without a save it stays
// shut.
bool EntrancePolluted::MeetOpenCondition() {
    GameManager* run = GameManager::instance();
    if (!run || !run->save) return false;
    const int32_t require = static_cast<int32_t>(std::floor(
        run->GetLevelSetting().pollutedEntranceOpenRequireCurve.Evaluate(static_cast<float>(run->save->totalFloor))));
    const int32_t taken = DamageTaken();
    if (damageTakenText) damageTakenText->SetText(std::to_string(taken));
    if (damageRequireText) damageRequireText->SetText(std::to_string(require));
    return taken <= require;
}

void EntrancePolluted::SetDir(Dir value) {
    // Cancels the door's own turn, for example 90 + 270 = 360 on the left, so lock info directly
    // under the door stays upright. It has to precede the base call, which sets _dir.
    if (_dir == Dir::None && value != _dir && lockInfoRoot) {
        if (const std::optional<float> angle = SideAngle(value, 0.0f, 270.0f, 180.0f, 90.0f))
            TurnAboutViewAxis(lockInfoRoot->transform(), *angle);
    }
    RoomEntrance::SetDir(value);
}

// Tests the condition afresh on activation, so the door can also close again here. Update only
// refreshes the damage text.
void EntrancePolluted::OnActive() {
    RoomEntrance::OnActive();
    SetOpen(MeetOpenCondition());
}

void EntrancePolluted::Update() {
    if (damageTakenText) damageTakenText->SetText(std::to_string(DamageTaken()));
    // The flag is set once and not cleared here, so closing and reopening the door does not repeat
    // the sound.
    if (opened || !open()) return;
    opened = true;
    GameManager* run = GameManager::instance();
    if (run && run->audio) run->audio->PlayUIEffect(openClip.shared(), 1.0f, 1.0f);
}

ENGINE_REGISTER_COMPONENT(RoomEntrance)
ENGINE_REGISTER_COMPONENT(EntranceGolden)
ENGINE_REGISTER_COMPONENT(EntranceHidden)
ENGINE_REGISTER_COMPONENT(EntrancePolluted)

} // namespace game
