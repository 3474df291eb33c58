#pragma once
#include <array>
#include <cstdint>

#include "game/settings/MonsterTypes.h"
#include "game/common/EnumTraits.h"
#include "game/settings/SettingRefs.h"

namespace game::Settings {

// A visual effect to play, where, and how it is placed.
struct EffectSetting {
    enum class Position : int32_t {
        Source = 0,
        Target = 1,
        Center = 2,
    };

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

template <>
struct EnumTraits<Settings::EffectSetting::Position>
    : EnumTraitsBase<Settings::EffectSetting::Position, EnumKind::Plain> {
    using E = Settings::EffectSetting::Position;
    static constexpr std::array<EnumEntry<E>, 3> entries{{
        {E::Source, "Source"},
        {E::Target, "Target"},
        {E::Center, "Center"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
