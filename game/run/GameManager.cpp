/*
 * Spawns effects and loot bursts into the running scene, keeps the burst tallies and tracks which
 * room is current. The named forms look a template up, and the template forms end in one overload
 * that instantiates under a parent and shifts the result. Room effects and bursts hang on the
 * current room's effect node, found through curX, curY and cells, so they yield nothing while no
 * room is current.
 */
#include "game/run/GameManager.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Instantiate.h"
#include "engine/events/EventQueue.h"
#include "game/projectiles/AreaBullet.h"
#include "game/projectiles/CurveEffect.h"
#include "engine/io/Template.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/data/DataManager.h"
#include "game/dungeon/Room.h"
#include "game/run/CameraController.h"

namespace game {

void GameManager::Update() { TickTime(); }

// Columns may differ in length, so y is checked against its own column, and only once x is known
// to be in range. The pointer leads into cells and must not be kept across a rebuild of the grid.
const GameManager::RoomCell* GameManager::CurrentCell() const {
    if (curX < 0 || curY < 0) return nullptr;
    const auto x = static_cast<size_t>(curX);
    const auto y = static_cast<size_t>(curY);
    if (x >= cells.size() || y >= cells[x].size()) return nullptr;
    return &cells[x][y];
}

// Null stands both for a position off the grid and for a cell that has no room, so callers need
// one check.
Room* GameManager::CurrentRoom() const {
    const RoomCell* cell = CurrentCell();
    return cell ? cell->room.get() : nullptr;
}

// The first entry with a usable template wins: one with the right name but an empty template is
// passed over, and a later duplicate can still serve.
const engine::Template* GameManager::FindEffect(const std::string& name) const {
    for (const NamedEffect& entry : effects)
        if (entry.name == name && entry.effect.get()) return entry.effect.get();
    return nullptr;
}

// The position becomes a local offset under the effect root, so it equals a world position only
// while that root sits unrotated and unscaled at the origin.
engine::GameObject* GameManager::PlayEffect(const std::string& name, const engine::Vector3& position,
                                            float randomOffset, bool randomRotation, float randomScale) {
    return PlayEffect(name, effect.get(), position, randomOffset, randomRotation, randomScale);
}

engine::GameObject* GameManager::PlayEffect(const std::string& name, engine::Transform* parent,
                                            const engine::Vector3& offset, float randomOffset,
                                            bool randomRotation, float randomScale) {
    const engine::Template* found = FindEffect(name);
    if (!found) return nullptr;
    return PlayEffect(*found, parent, offset, randomOffset, randomRotation, randomScale);
}

engine::GameObject* GameManager::PlayEffect(const engine::Template& effectTemplate, const engine::Vector3& offset,
                                            float randomOffset, bool randomRotation, float randomScale) {
    return PlayEffect(effectTemplate, effect.get(), offset, randomOffset, randomRotation, randomScale);
}

// The random arguments are the callers' wish, not used by the game.
engine::GameObject* GameManager::PlayEffect(const engine::Template& effectTemplate, engine::Transform* parent,
                                            const engine::Vector3& offset, float, bool, float) {
    // Built under the parent keeping the template's own local pose, then
    // moved by the offset.
    engine::GameObject* made = engine::Instantiate(effectTemplate, parent, false);
    if (!made) return nullptr;
    engine::Transform* t = made->transform();
    // The offset adds to the template's own placement: a template at (0, 5, 0) with offset (10, 0,
    // 0) ends at (10, 5, 0).
    t->SetLocalPosition(offset + t->localPosition());
    return made;
}

engine::GameObject* GameManager::PlayEffect(engine::GameObject* original, const engine::Vector3& offset, float, bool,
                                            float) {
    if (!original) return nullptr;
    engine::Transform* from = original->transform();
    engine::GameObject* made = engine::Instantiate(original, effect.get(), false);
    if (!made) return nullptr;
    engine::Transform* t = made->transform();
    // The pose is copied from the original's local values, whatever parent it has. Under a
    // different parent the copy can therefore stand elsewhere in the world, even with a zero
    // offset.
    t->SetLocalPosition(offset + from->localPosition());
    t->SetLocalRotation(from->localRotation());
    t->SetLocalScale(from->localScale());
    return made;
}

// Subtracting the node's position makes a local offset, which is exact for a node without rotation
// or scale: a node at x = 100 and a position at x = 130 give 30. The template's own local position
// is still added on top.
engine::GameObject* GameManager::PlayEffectInRoom(const std::string& name, const engine::Vector3& position,
                                                  float randomOffset, bool randomRotation, float randomScale) {
    Room* current = CurrentRoom();
    engine::Transform* node = current ? current->effect.get() : nullptr;
    if (!node) return nullptr;
    // The named form takes a world position.
    return PlayEffect(name, node, position - node->position(), randomOffset, randomRotation, randomScale);
}

// Unlike the named form, this one passes the position on untouched, so the caller gives an offset
// from the room's effect node. Handing it a world position would count the node's position twice.
engine::GameObject* GameManager::PlayEffectInRoom(const engine::Template& effectTemplate,
                                                  const engine::Vector3& position, float randomOffset,
                                                  bool randomRotation, float randomScale) {
    Room* current = CurrentRoom();
    engine::Transform* node = current ? current->effect.get() : nullptr;
    if (!node) return nullptr;
    return PlayEffect(effectTemplate, node, position, randomOffset, randomRotation, randomScale);
}

void GameManager::OnDestroy() {
    AreaTargetGroup::ClearAll();
    // Only the registered instance may clear inGame; another manager being destroyed must not end
    // the state of the one in force.
    if (instance() == this)
        if (DataManager* store = DataManager::instance()) store->inGame = false;
    SingletonComponent<GameManager>::OnDestroy();
}

void GameManager::RoomDidClear(Room* room) {
    RoomCell* cell = CurrentCell();
    // A report from a room that is no longer current changes nothing. The test of room itself
    // matters too, as a null would otherwise match a cell without a room.
    if (room && cell && cell->room.get() == room) cell->cleared = true;
}

void GameManager::SendTEvent(const std::string& name, const std::map<std::string, std::string>& data) {
    if (DataManager* manager = DataManager::instance()) manager->SendTEventLater(name, data);
}

// --- loot ---

engine::ParticleSystem* GameManager::PlayBurst(const TemplateRef& emitter, const engine::Vector3& position,
                                               int32_t count, bool collected) {
    Room* const current = CurrentRoom();
    engine::Transform* const node = current ? current->effect.get() : nullptr;
    const engine::Template* const made = emitter.get();
    if (!node || !made) return nullptr;
    // The offset is zero because the world position set below replaces the placement made here,
    // the template's own included.
    engine::GameObject* const burst = PlayEffect(*made, node, engine::Vector3());
    if (!burst) return nullptr;
    // In front of the position, towards the camera.
    burst->transform()->SetPosition(engine::Vector3(position.x, position.y, position.z - 12.0f));
    engine::ParticleSystem* const ps = burst->GetComponent<engine::ParticleSystem>();
    if (!ps) return nullptr;
    // Equal minimum and maximum make the first burst exactly count particles. GetBurst's result is
    // edited as a local copy, so it has to be written back with SetBurst. A template without
    // bursts keeps its emission as authored, and count has no effect on it.
    if (ps->emission.burstCount() > 0) {
        engine::ParticleSystem::Burst first = ps->emission.GetBurst(0);
        first.minCount = count;
        first.maxCount = count;
        ps->emission.SetBurst(0, first);
    }
    if (collected && playerTrigger) ps->trigger.SetCollider(0, playerTrigger.get());
    return ps;
}

void GameManager::PlayCoinEffect(const engine::Vector3& position, int32_t count) {
    // PlayBurst checks the room as well, but testing it here first keeps the tally from rising
    // when there is no room to burst in.
    if (count <= 0 || !CurrentRoom()) return;
    burstCoins += count;
    PlayBurst(coinDrop, position, count, true);
}

void GameManager::PlayPowerEffect(const engine::Vector3& position, int32_t count) {
    if (count <= 0 || !CurrentRoom()) return;
    burstPower += count;
    PlayBurst(powerDrop, position, count, true);
}

CurveEffect* GameManager::PlayCurveEffect(const engine::Template& effectTemplate, const engine::Vector3& start,
                                          engine::Transform* target) {
    engine::GameObject* const made = PlayEffect(effectTemplate, start);
    CurveEffect* const curve = made ? made->GetComponent<CurveEffect>() : nullptr;
    // An object without a CurveEffect would stay where it was made with nothing to fly it, so it
    // is destroyed and the error logged. A failed instantiation returns null without a log entry.
    if (!curve) {
        if (made) {
            engine::Destroy(made);
            engine::Log::Error("invalid curve effect template: it has no CurveEffect");
        }
        return nullptr;
    }
    curve->Play(start, target);
    return curve;
}

CurveEffect* GameManager::PlayCurveEffect(const std::string& name, const engine::Vector3& start,
                                          engine::Transform* target) {
    const engine::Template* const found = FindEffect(name);
    return found ? PlayCurveEffect(*found, start, target) : nullptr;
}

// The loss is counted even without a current room, unlike in PlayPowerEffect; only the burst is
// left out then. Passing false keeps the pick-up trigger off these particles.
void GameManager::PlayLostPowerEffect(const engine::Vector3& position, int32_t count) {
    if (count <= 0) return;
    lostPower += count;
    PlayBurst(powerLost, position, count, false);
}

ENGINE_REGISTER_COMPONENT(GameManager)

} // namespace game
