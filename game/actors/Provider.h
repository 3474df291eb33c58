#pragma once
#include <cstdint>
#include <string>

#include "game/settings/SkillInfo.h"

namespace game {

class MonsterController;

// What an actor offers the player: its talk and its carried skill. The player
// and the in-run interface reach traders and talkers only through this.
class Provider {
public:
    Provider() = default;
    Provider(const Provider&) = delete;
    Provider& operator=(const Provider&) = delete;
    virtual ~Provider() = default;

    // The line to say now; empty when there is nothing to say.
    virtual std::string ProvideTalk() = 0;
    virtual void Talk() = 0;
    // The skill on offer; none without one, or used up unless includeUsed.
    virtual SkillTypes::Info* ProvideSkill(bool includeUsed) = 0;
    // Fires the skill at target (its effects only when apply).
    virtual bool UseSkill(MonsterController* target, bool apply) = 0;
    virtual int32_t SkillCooldownReduce() = 0;
};

} // namespace game
