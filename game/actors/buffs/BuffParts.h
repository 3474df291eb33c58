#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "game/actors/Buff.h"
#include "game/actors/Buffs.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"

namespace game {

// Small pieces the buff kinds share: giving zones and effects back, and the
// carrier's own handle on a buff while a callback may remove it.
namespace buffparts {

// The stack most kinds scale by.
inline int32_t Scale(int32_t stack) { return std::clamp(stack, 1, 5); }

template <class Zone>
void Drop(std::shared_ptr<Zone>& zone) {
    if (zone) zone->Clear();
    zone.reset();
}

inline void Drop(engine::Ref<engine::GameObject>& effect, float delay = 0.0f) {
    if (engine::GameObject* const shown = effect.get()) engine::Destroy(shown, delay);
    effect.reset();
}

inline engine::Ref<engine::GameObject> OnRoot(Monster* mon, const std::string& name) {
    return engine::Ref<engine::GameObject>(mon ? mon->PlayEffectOnRoot(name) : nullptr);
}

inline engine::Ref<engine::GameObject> OnBody(Monster* mon, const std::string& name) {
    return engine::Ref<engine::GameObject>(mon ? mon->PlayEffectOnBody(name) : nullptr);
}

// The container's reference to this very buff, so a handler that removes it
// (or kills the carrier) finishes on a live object; null when not held.
inline BuffPtr Held(MonsterController* carrier, const Buff* buff) {
    if (!carrier || !buff) return nullptr;
    const BuffPtr* held = carrier->buffs.TryGet(buff->type);
    return held && held->get() == buff ? *held : nullptr;
}

// The single kinds of a group.
inline int32_t Group(MonsterControllerTypes::BuffType group) {
    return static_cast<int32_t>(BuffMap::ParseBuffIntoSingle(group));
}

} // namespace buffparts
} // namespace game
