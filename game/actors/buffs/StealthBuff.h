/*
 * Declares a buff that opens a stealth zone and listens for the moment the carrier stops being
 * hidden.
 */
#pragma once
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"

namespace game {

// Hidden until the stealth breaks, for whatever reason.
class StealthBuff : public Buff {
public:
    StealthBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
                int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

    static constexpr int32_t kSound = 16;

private:
    // Undoes what OnInsert set up, without the Act call of OnRemove; a second call finds nothing
    // left.
    void Release();
    void OnStealthingChanges(bool to, bool from);

    DynamicOrBoolAttribute::ZonePtr stealthZone;
    bool listening = false;
};

} // namespace game
