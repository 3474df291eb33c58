#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/common/DynamicAttribute.h"
#include "game/common/EnumTraits.h"

namespace game {

// The nested types of MonsterController, which derives from this so that
// MonsterController::Stand and the others name them. The values are stored
// in the settings and the run save.
struct MonsterControllerTypes {
    // Only Help and Harm are opposite.
    enum class Stand : int32_t {
        Undefined = 0,
        Neutral = 1,
        Help = 2,  // the player's side
        Harm = 3,
    };

    // The actor's rank; indexes GameSetting.monTypeSetting.
    enum class Type : int32_t {
        Default = 0,
        Baby = 1,
        Wild = 2,
        Elite = 3,
        Boss = 4,
    };

    enum class AbilityQuality : int32_t {
        Undefined = -1,
        Bad = 0,
        Good = 1,
        Excellent = 2,
    };

    // Which learn triggers fire.
    enum class LearnTrigger : int32_t {
        None = 0,
        OnLearn = 1,
        OnLearnAbilities15 = 2,
        OnLearnAbilitiesEvery5 = 4,
        All = 7,
    };

    // Single kinds are bits; groups are negative; the old combined masks are
    // still read from older settings.
    enum class BuffType : int32_t {
        None = 0,
        Cold = 1,
        Frozen = 2,
        Dizzy = 4,
        Blow = 8,
        Burn = 16,
        Palsy = 32,
        Poison = 64,
        Sleep = 128,
        Penetrate = 256,
        Harden = 512,
        Inspired = 1024,
        Rage = 2048,
        FastMove = 4096,
        Stealth = 8192,
        Purify = 16384,
        Durance = 32768,
        QuickAttack = 65536,
        Recover = 131072,
        Invulnerable = 262144,
        DifficultyUp = 524288,
        FrequencyUp = 1048576,
        Disturbed = 2097152,
        Pestilence = 4194304,

        All = -1,
        Buff = -2,
        Debuff = -3,
        Contrl = -4,
        Guard = -5,
        Risk = -6,
        Crazy = -7,
        Sniping = -8,
        Angry = -9,
        SpeedUp = -10,
        DisturbedForce = -11,

        SpeedUpDeprecated = 69632,
        AngryDeprecated = 1572864,
        SnipingDeprecated = 525568,
        CrazyDeprecated = 1116160,
        RiskDeprecated = 1040,
        GuardDeprecated = 18944,
        ContrlDeprecated = 32943,
        DebuffDeprecated = 33023,
        BuffDeprecated = 2064128,
        AllDeprecated = 2097151,
    };

    // What an actor drops; entry i of bullets serves the i-th quarter of health lost.
    struct DropInfo {
        struct Bullet {
            int32_t probability = 0;  // per mille
            int32_t count = 0;        // per mille of the player's bullet stat
            bool operator==(const Bullet&) const = default;
        };
        int32_t coin = 0;
        std::vector<Bullet> bullets;
        bool operator==(const DropInfo&) const = default;
    };

    // Attack and move speed: (base + zones) x multiplier (rank) x attMultiplier
    // (modifier bundles: abilities, growth) x buffMultiplier (buffs). The two
    // factors start at 1 and combine by sum, so a zone of -0.3 makes 0.7.
    class DynamicSpeedAttribute : public DynamicFloatMultiplierAttribute {
    public:
        DynamicSpeedAttribute();

        float AttMultiplier();
        void AttMultiplier(float value);
        float BuffMultiplier();
        void BuffMultiplier(float value);
        ZonePtr GetAttMultiplierModifyZone() { return attMultiplier.GetModifyZone(); }
        ZonePtr GetBuffMultiplierModifyZone() { return buffMultiplier.GetModifyZone(); }

        bool Dirty() const override {
            return DynamicFloatMultiplierAttribute::Dirty() || attMultiplier.Dirty() ||
                   buffMultiplier.Dirty();
        }
        float Update() override;

        DynamicFloatAttribute attMultiplier;
        DynamicFloatAttribute buffMultiplier;

    protected:
        void OnPlaced() override {
            DynamicFloatMultiplierAttribute::OnPlaced();
            Nest(attMultiplier);
            Nest(buffMultiplier);
        }
    };
};

template <>
struct EnumTraits<MonsterControllerTypes::Stand>
    : EnumTraitsBase<MonsterControllerTypes::Stand, EnumKind::Plain> {
    using E = MonsterControllerTypes::Stand;
    static constexpr std::array<EnumEntry<E>, 4> entries{{
        {E::Undefined, "Undefined"},
        {E::Neutral, "Neutral"},
        {E::Help, "Help"},
        {E::Harm, "Harm"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<MonsterControllerTypes::Type>
    : EnumTraitsBase<MonsterControllerTypes::Type, EnumKind::Plain> {
    using E = MonsterControllerTypes::Type;
    static constexpr std::array<EnumEntry<E>, 5> entries{{
        {E::Default, "Default"},
        {E::Baby, "Baby"},
        {E::Wild, "Wild"},
        {E::Elite, "Elite"},
        {E::Boss, "Boss"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<MonsterControllerTypes::AbilityQuality>
    : EnumTraitsBase<MonsterControllerTypes::AbilityQuality, EnumKind::Plain> {
    using E = MonsterControllerTypes::AbilityQuality;
    static constexpr std::array<EnumEntry<E>, 4> entries{{
        {E::Undefined, "Undefined"},
        {E::Bad, "Bad"},
        {E::Good, "Good"},
        {E::Excellent, "Excellent"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

template <>
struct EnumTraits<MonsterControllerTypes::LearnTrigger>
    : EnumTraitsBase<MonsterControllerTypes::LearnTrigger, EnumKind::Flags> {
    using E = MonsterControllerTypes::LearnTrigger;
    static constexpr std::array<EnumEntry<E>, 5> entries{{
        {E::None, "None"},
        {E::OnLearn, "OnLearn"},
        {E::OnLearnAbilities15, "OnLearnAbilities15"},
        {E::OnLearnAbilitiesEvery5, "OnLearnAbilitiesEvery5"},
        {E::All, "All"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

// A stored buff mask is valid when it is a group value, an old combined mask
// or any OR of single-kind bits; it is kept as it stands (the buff container
// expands groups and masks).
template <>
struct EnumTraits<MonsterControllerTypes::BuffType>
    : EnumTraitsBase<MonsterControllerTypes::BuffType, EnumKind::Flags> {
    using E = MonsterControllerTypes::BuffType;
    static constexpr std::array<EnumEntry<E>, 45> entries{{
        {E::None, "None"},
        {E::Cold, "Cold"},
        {E::Frozen, "Frozen"},
        {E::Dizzy, "Dizzy"},
        {E::Blow, "Blow"},
        {E::Burn, "Burn"},
        {E::Palsy, "Palsy"},
        {E::Poison, "Poison"},
        {E::Sleep, "Sleep"},
        {E::Penetrate, "Penetrate"},
        {E::Harden, "Harden"},
        {E::Inspired, "Inspired"},
        {E::Rage, "Rage"},
        {E::FastMove, "FastMove"},
        {E::Stealth, "Stealth"},
        {E::Purify, "Purify"},
        {E::Durance, "Durance"},
        {E::QuickAttack, "QuickAttack"},
        {E::Recover, "Recover"},
        {E::Invulnerable, "Invulnerable"},
        {E::DifficultyUp, "DifficultyUp"},
        {E::FrequencyUp, "FrequencyUp"},
        {E::Disturbed, "Disturbed"},
        {E::Pestilence, "Pestilence"},
        {E::All, "All"},
        {E::Buff, "Buff"},
        {E::Debuff, "Debuff"},
        {E::Contrl, "Contrl"},
        {E::Guard, "Guard"},
        {E::Risk, "Risk"},
        {E::Crazy, "Crazy"},
        {E::Sniping, "Sniping"},
        {E::Angry, "Angry"},
        {E::SpeedUp, "SpeedUp"},
        {E::DisturbedForce, "DisturbedForce"},
        {E::SpeedUpDeprecated, "SpeedUpDeprecated"},
        {E::AngryDeprecated, "AngryDeprecated"},
        {E::SnipingDeprecated, "SnipingDeprecated"},
        {E::CrazyDeprecated, "CrazyDeprecated"},
        {E::RiskDeprecated, "RiskDeprecated"},
        {E::GuardDeprecated, "GuardDeprecated"},
        {E::ContrlDeprecated, "ContrlDeprecated"},
        {E::DebuffDeprecated, "DebuffDeprecated"},
        {E::BuffDeprecated, "BuffDeprecated"},
        {E::AllDeprecated, "AllDeprecated"},
    }};
    static constexpr auto values = EnumValuesOf(entries);
};

} // namespace game
