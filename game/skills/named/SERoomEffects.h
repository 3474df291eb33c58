#pragma once
#include "game/skills/Skill.h"

namespace game {

// Named effects on the current room and its actors.
class SEEnemy049GenWall : public Skill::Effect {
public:
    bool Apply() override;
};

class SETransport : public Skill::Effect {
public:
    bool Apply() override;
};

class SEProvocative : public Skill::Effect {
public:
    bool Apply() override;
};

class SEMakeAWish : public Skill::Effect {
public:
    static constexpr float ShowIconInterval = 1.0f;
    bool Apply() override;
};

} // namespace game
