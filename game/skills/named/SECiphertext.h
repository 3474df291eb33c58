#pragma once
#include "game/skills/Skill.h"

namespace game {

// The riddle items of a run: a riddle entry is bound to one of these skills.
class SECiphertext000 : public Skill::Effect {
public:
    bool Apply() override { return true; }
};
class SECiphertext004 : public Skill::TargetEffect {
public:
    bool Apply() override;
};
class SECiphertext006 : public Skill::TargetEffect {
public:
    bool Apply() override;
};
class SECiphertext008 : public Skill::TargetEffect {
public:
    bool Apply() override;
};
class SECiphertext009 : public Skill::TargetEffect {
public:
    bool Apply() override;
};
class SECiphertext010 : public Skill::TargetEffect {
public:
    bool Apply() override;
};
class SECiphertext012 : public Skill::TargetEffect {
public:
    bool Apply() override;
};
class SECiphertext013 : public Skill::Effect {
public:
    bool Apply() override;
};
class SECiphertext015 : public Skill::Effect {
public:
    bool Apply() override;
};

} // namespace game
