#pragma once
#include <memory>

#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "game/settings/DefendTypes.h"

namespace game {

class MonsterController;

// An actor's defend action behind one interface: monsters dodge, the
// player's team has its own kinds.
class IDefend {
public:
    IDefend() = default;
    IDefend(const IDefend&) = delete;
    IDefend& operator=(const IDefend&) = delete;
    virtual ~IDefend() = default;

    // Releases what the action holds on its owner.
    virtual void Dispose() = 0;
    // Starts the action when it is valid now.
    virtual bool Press(const engine::Vector2& direction, float distance, float speed) = 0;
    // The press ends (hold-type actions).
    virtual void Release() = 0;
    virtual engine::Routine Do(engine::Vector2 direction, float distance, float speed) = 0;
    virtual bool Valid() = 0;
    virtual bool Doing() = 0;
    // Whether the owner may steer while the action holds.
    virtual bool CanMove() = 0;
    virtual bool Interrupt() = 0;
    virtual bool ResetCooldown() = 0;
    virtual bool CooldownElapse(float dt) = 0;
    // 1 = ready.
    virtual float CooldownPercentage() = 0;
};

class IDefendFactory : public IDefendFactoryTypes {
public:
    // None for None and for the kinds of the player's team, which their own
    // actor creates.
    static std::unique_ptr<IDefend> Create(Type type, MonsterController* controller);
};

} // namespace game
