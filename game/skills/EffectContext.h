#pragma once
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/actors/MonsterController.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/skills/Skill.h"

namespace game::skills {

// What the effect families share: the run, its player and the current room.
inline GameManager* Run() { return GameManager::instance(); }
inline PlayerController* Player() {
    GameManager* run = Run();
    return run ? dynamic_cast<PlayerController*>(run->player.get()) : nullptr;
}
inline Room* CurrentRoom() {
    GameManager* run = Run();
    return run ? run->CurrentRoom() : nullptr;
}
inline engine::Vector3 PositionOf(const MonsterController* actor) {
    return actor ? actor->transform()->position() : engine::Vector3();
}
// An integer from min up to but excluding max, engine random; min when the range is empty.
int32_t RangeExclusive(int32_t min, int32_t max);

} // namespace game::skills
