/*
 * Holds abilities that act on a stat zone or on a clock. The zone kind raises a value on entry and
 * drops it on exit, so the stat is changed only while the ability is held. The timer kind measures
 * play time from a start mark, uses the enabled flag to remember that it has gone off, and clears
 * both when a new floor begins.
 */
#include "game/abilities/ABPlayerZones.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/io/Localization.h"
#include "game/player/PlayerController.h"
#include "game/run/AudioManager.h"
#include "game/run/GameManager.h"

namespace game {

namespace {
// Gives null for an owner that is gone or is not a player, which is how the player-only zones are
// skipped.
PlayerController* AsPlayer(const engine::Ref<MonsterController>& owner) {
    return dynamic_cast<PlayerController*>(owner.get());
}
// A zone of the stat holding value; the ability keeps it until Drop.
template <class Stat, class T>
void Raise(typename Stat::ZonePtr& zone, Stat& stat, T value) {
    zone = stat.GetModifyZone();
    zone->Attribute(value);
}
template <class Z>
void Drop(Z& zone) {
    // A zone that was not raised is null and is passed over, so an exit may drop zones its entry
    // skipped.
    if (zone) zone->Clear();
    zone.reset();
}
} // namespace

void ABGVAR001::OnEnter() {
    if (PlayerController* player = AsPlayer(source)) {
        Raise(massZone, player->mass, Mass);
        Raise(dragZone, player->drag, Drag);
    }
    // Any owner drifts and muffles the music.
    if (MonsterController* owner = source.get()) owner->moveForceMode = engine::ForceMode::Impulse;
    if (AudioManager* audio = AudioManager::instance()) Raise(musicZone, audio->bmgvolume, MusicVolume);
    Ability::OnEnter();
}

void ABGVAR001::OnExit() {
    Drop(massZone);
    Drop(dragZone);
    Drop(musicZone);
    // The force mode is a plain field, not a zone, so it is written back by hand to a fixed value
    // and not to a remembered one.
    if (MonsterController* owner = source.get()) owner->moveForceMode = engine::ForceMode::VelocityChange;
    Ability::OnExit();
}

void ABGVAR009::OnEnter() {
    if (PlayerController* player = AsPlayer(source)) Raise(zone, player->nightVisionRange, true);
    Ability::OnEnter();
}

void ABGVAR009::OnExit() {
    Drop(zone);
    Ability::OnExit();
}

void ABTrapsExpert::OnEnter() {
    GameManager* run = GameManager::instance();
    // Naming the type stops the helper from deducing it from the second argument, so the zone
    // comes from that attribute type.
    if (run && AsPlayer(source)) Raise<DynamicOrBoolAttribute>(zone, run->negativeTrapsAffectEnemies, true);
    Ability::OnEnter();
}

void ABTrapsExpert::OnExit() {
    Drop(zone);
    Ability::OnExit();
}

// --- floor timers ---

void ABGVAR002::OnEnter() {
    const GameManager* run = GameManager::instance();
    start = run ? run->GetPlayTime() : 0.0f;
    format = engine::Localization::Instance().Get("100394");
    warning = engine::Localization::Instance().Get("100395");
    Ability::OnEnter();
    // Comes after the base, which may have enabled the ability; Update would take that for a timer
    // already gone off.
    SetEnabled(false);
}

float ABGVAR002::Limit(int32_t totalFloor) const {
    // Both ends are included: floor 8 allows five minutes, floor 12 six, and floors 5 and 17 fall
    // through to four.
    if (totalFloor >= 6 && totalFloor <= 10) return 300.0f;
    if (totalFloor >= 11 && totalFloor <= 15) return 360.0f;
    return 240.0f;
}

float ABTimeBomb::Limit(int32_t totalFloor) const {
    if (totalFloor == 16) return 720.0f;
    return ABGVAR002::Limit(totalFloor);
}

float ABGVAR002::CurrentLimit() const {
    const GameManager* run = GameManager::instance();
    return Limit(run && run->save ? run->save->totalFloor : 0);
}

void ABGVAR002::Update() {
    const GameManager* run = GameManager::instance();
    MonsterController* owner = source.get();
    if (isenabled || !run || !owner) return;
    if (run->GetPlayTime() - start >= CurrentLimit()) {
        SetEnabled(true);
        // Forced, because SetEnabled may just have started a cooldown that would hold the triggers
        // back. Enabling first also keeps later updates from firing again.
        ApplyPassiveAbility(owner, nullptr, this, When::OnAvaliable, true);
    }
}

std::string ABGVAR002::Title() {
    const GameManager* run = GameManager::instance();
    const float played = run ? run->GetPlayTime() - start : 0.0f;
    const float remaining = CurrentLimit() - played;
    if (remaining >= 0.0f) {
        // With 125.7 seconds left this gives 2 minutes and 5 seconds, padded to 02 and 05.
        const auto minutes = static_cast<int32_t>(std::floor(remaining / 60.0f));
        const auto seconds = static_cast<int32_t>(std::floor(std::fmod(remaining, 60.0f)));
        return engine::Format(format, engine::FormatValue(minutes, "D2"), engine::FormatValue(seconds, "D2"));
    }
    // Blinks: the second half of every second of game time.
    const float now = engine::Time::time();
    const float fraction = now - std::floor(now);
    return std::floor(2.0f * fraction) > 0.0f ? warning : std::string();
}

void ABGVAR002::OnPlayerEnterNewFloor() {
    const GameManager* run = GameManager::instance();
    // Both resets are needed: the old mark would set the timer off at once, and a flag left on
    // would keep Update from firing.
    start = run ? run->GetPlayTime() : 0.0f;
    SetEnabled(false);
}

ENGINE_REGISTER_COMPONENT(ABGVAR001)
ENGINE_REGISTER_COMPONENT(ABSeaWorld)
ENGINE_REGISTER_COMPONENT(ABGVAR009)
ENGINE_REGISTER_COMPONENT(ABNightTravel)
ENGINE_REGISTER_COMPONENT(ABTrapsExpert)
ENGINE_MESSAGES(ABGVAR002, Ability, ENGINE_RECEIVER(ABGVAR002, "OnPlayerEnterNewFloor", OnPlayerEnterNewFloor))
ENGINE_REGISTER_COMPONENT(ABGVAR002)
ENGINE_REGISTER_COMPONENT(ABTimeBomb)

} // namespace game
