/*
 * Draws one monster from a lottery, parks it switched off on the altar's stand and later hands it
 * to the current room. Release gives contacts back in either case, but frame steps only when the
 * room accepts the monster.
 */
#include "game/actors/MonsterAltar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/Monster.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"

namespace game {

void MonsterAltar::GenerateMonster(const std::shared_ptr<MonsterLotterySetting>& lottery) {
    // The altar holds one monster at a time, so a second draw is refused until the first is
    // released.
    if (mon) return;
    Monster* const drawn = MonsterGenerator::GenerateMonster(lottery, 0, 0, nullptr, false, true);
    if (!drawn) return;
    mon = drawn;
    engine::Transform* const t = drawn->transform();
    t->SetParent(altar ? altar->transform() : transform(), false);
    t->SetLocalScale(engine::Vector3::one);
    t->SetLocalPosition(engine::Vector3::zero);
    // Frozen on the stand: no frame step, no contacts.
    drawn->SetEnabled(false);
    if (engine::Rigidbody* const body = drawn->GetBody()) body->SetDetectCollisions(false);
}

void MonsterAltar::ReleaseMonster() {
    Monster* const held = mon.get();
    if (!held) return;
    GameManager* const gm = GameManager::instance();
    Room* const room = gm ? gm->CurrentRoom() : nullptr;
    // With no current room, or one that refuses the monster, it stays disabled.
    if (room && room->AddMonster(held)) held->SetEnabled(true);
    if (engine::Rigidbody* const body = held->GetBody()) body->SetDetectCollisions(true);
    mon.reset();
}

ENGINE_REGISTER_COMPONENT(MonsterAltar)

} // namespace game
