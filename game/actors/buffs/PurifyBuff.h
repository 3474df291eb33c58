#pragma once
#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/common/DynamicAttribute.h"
#include "game/actors/MonsterController.h"

namespace game {

// Purified: every debuff is shed and refused. At stack 2 the refused ones
// are turned on the carrier's target instead.
class PurifyBuff : public Buff {
public:
    PurifyBuff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
               int32_t stack, MonsterController* origin);

    void OnInsert(Monster* mon) override;
    void OnRemove(Monster* mon) override;

    static constexpr int32_t kReflectStack = 2;

private:
    void OnImmueBuff(Monster* mon, const MonsterController::ImmueBuffEventArgs& refused);

    DynamicMaskBitAttribute::ZonePtr immueZone;
    engine::Ref<engine::GameObject> effect;
    bool listening = false;
    // Two reflecting carriers aimed at each other would bounce a debuff forever.
    bool reflecting = false;
};

} // namespace game
