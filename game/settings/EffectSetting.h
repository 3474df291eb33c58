#pragma once
#include <array>
#include <cstdint>

#include "game/settings/MonsterTypes.h"
#include "game/common/EnumTraits.h"
#include "game/settings/SettingRefs.h"

namespace game::Settings {

// A visual effect to play, where, and how it is placed.
struct EffectSetting {
    ENGINE_ENUM(Position, int32_t, Names,
        Source = 0,
        Target = 1,
        Center = 2,
    );

    TemplateRef effect;
    Position position = Position::Source;
    MonsterTypes::EffectMode mode = MonsterTypes::EffectMode::Root;

    template <class V>
    void Fields(V& v) {
        v("effect", effect);
        v("position", position);
        v("mode", mode);
    }
};

} // namespace game::Settings

namespace game {

} // namespace game
