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
    ENGINE_ENUM(Stand, int32_t, Names,
        Undefined = 0,
        Neutral = 1,
        Help = 2,  // the player's side
        Harm = 3,
    );

    // The actor's rank; indexes GameSetting.monTypeSetting.
    ENGINE_ENUM(Type, int32_t, Names,
        Default = 0,
        Baby = 1,
        Wild = 2,
        Elite = 3,
        Boss = 4,
    );

    ENGINE_ENUM(AbilityQuality, int32_t, Names,
        Undefined = -1,
        Bad = 0,
        Good = 1,
        Excellent = 2,
    );

    // Which learn triggers fire.
    ENGINE_ENUM(LearnTrigger, int32_t, Flags,
        None = 0,
        OnLearn = 1,
        OnLearnAbilities15 = 2,
        OnLearnAbilitiesEvery5 = 4,
        All = 7,
    );

    // Single kinds are bits; groups are negative; the old combined masks are
    // still read from older settings. A stored buff mask is valid when it is
    // a group value, an old combined mask or any OR of single-kind bits; it is
    // kept as it stands (the buff container expands groups and masks).
    ENGINE_ENUM(BuffType, int32_t, Flags,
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
    );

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

} // namespace game
