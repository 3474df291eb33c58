#pragma once
#include "game/skills/Skill.h"

namespace game {

// Named effects on the player and its summons.
class SEElectrotherapy : public Skill::Effect {
public:
    static constexpr int32_t BulletCost = 40;
    static constexpr int32_t HealthValue = 25;
    bool Apply() override;
};

// The argument of the message "TakeInDrops": the ability that takes in drops sets `applied`.
struct TakeInDropsArgs {
    bool applied = false;
};

class SETakeInDrops : public Skill::Effect {
public:
    bool Apply() override;
};

class SETradeIn : public Skill::Effect {
public:
    bool Apply() override;
};

class SEEscape : public Skill::Effect {
public:
    bool Apply() override;
};

class SKGreenBubble : public Skill::TargetEffect {
public:
    bool Apply() override;
};

} // namespace game
