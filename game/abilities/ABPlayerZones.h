#pragma once
#include <cstdint>
#include <string>

#include "game/abilities/Ability.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Under the sea: the player drifts (no mass, negative drag, impulse moves)
// and the music is muffled.
class ABGVAR001 : public Ability {
public:
    static constexpr float Mass = 0.0f;
    static constexpr float Drag = -5.0f;
    static constexpr float MusicVolume = 0.1f;
    void OnEnter() override;
    void OnExit() override;
    DynamicFloatAttribute::ZonePtr massZone;
    DynamicFloatAttribute::ZonePtr dragZone;
    DynamicMultiplierAttribute::ZonePtr musicZone;
};

class ABSeaWorld : public ABGVAR001 {};

// The player sees farther in the dark.
class ABGVAR009 : public Ability {
public:
    void OnEnter() override;
    void OnExit() override;
    DynamicOrBoolAttribute::ZonePtr zone;
};

class ABNightTravel : public ABGVAR009 {};

// The run's harmful traps hurt enemies too.
class ABTrapsExpert : public Ability {
public:
    void OnEnter() override;
    void OnExit() override;
    DynamicStatusAttribute::ZonePtr zone;
};

// A floor timer: once its limit of play time on a floor passes, it enables
// itself and fires its OnAvaliable triggers; a new floor starts it again.
class ABGVAR002 : public Ability {
public:
    float start = 0.0f;
    std::string format;   // minutes and seconds left
    std::string warning;  // shown blinking once the time is up
    void OnEnter() override;
    void Update() override;
    std::string Title() override;
    void OnPlayerEnterNewFloor();
    // Seconds of play the floor allows.
    virtual float Limit(int32_t totalFloor) const;
    ENGINE_DECLARE_MESSAGES()

private:
    float CurrentLimit() const;
};

class ABTimeBomb : public ABGVAR002 {
public:
    float Limit(int32_t totalFloor) const override;
};

} // namespace game
