#pragma once
#include "engine/math/Vector3.h"

namespace game {

// The party an actor is interacting with (the player's actor): the actor
// turns to face it while it interacts, and can end the interaction.
class Interactor {
public:
    Interactor() = default;
    Interactor(const Interactor&) = delete;
    Interactor& operator=(const Interactor&) = delete;
    virtual ~Interactor() = default;

    virtual void StopInteract() = 0;
    virtual bool Interacting() = 0;
    virtual engine::Vector3 Position() = 0;
};

} // namespace game
