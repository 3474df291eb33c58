#pragma once
#include <array>

#include "engine/bt/SharedVariable.h"
#include "game/behaviour/GameTask.h"
#include "game/common/EnumTraits.h"

namespace game::tasks {

struct StatTaskTypes {
    // The stat SetAttribute writes the base of.
    ENGINE_ENUM(SetAttributeType, int32_t, Names,
        DamageRateFloat = 0,
        DamageResistFloat = 1,
        DifficultyUpFloat = 2,
        FrequencyUpFloat = 3,
        FixedBool = 4,
        IgnoreInterruptBool = 5,
        PersistBool = 6,
        MoveableBool = 7,
    );
    ENGINE_ENUM(GetAttributeType, int32_t, Names, Health = 0, Attack = 1, Speed = 2, Trade = 3, AttackBulletCost = 4);
    // How Health computes its amount: fixed, per cent of the maximum, or by a curve of the missing health.
    ENGINE_ENUM(HealthType, int32_t, Names, Fix = 0, Per = 1, Curve = 2);
};

} // namespace game::tasks

namespace game {

} // namespace game

namespace game::tasks {

// Removes buffs of a kind, or marks the listed ones for removal.
class RemoveBuff : public GameAction {
public:
    SharedMonsterController source;
    SharedBuffType buff;
    SharedBuffList buffs;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("buff", buff);
        v("buffs", buffs);
    }
    TaskStatus OnUpdate() override;
};

// Sets the base value of one stat of the source; lasts until something else sets it.
class SetAttribute : public GameAction {
public:
    using Type = StatTaskTypes::SetAttributeType;
    SharedMonsterController source;
    Type type = Type::DamageRateFloat;
    engine::bt::SharedInt intValue;
    engine::bt::SharedFloat floatValue;
    engine::bt::SharedBool boolValue;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("type", type);
        v("intValue", intValue);
        v("floatValue", floatValue);
        v("boolValue", boolValue);
    }
    TaskStatus OnUpdate() override;
};

// Authored in trees but reads nothing: it always fails.
class GetAttribute : public GameAction {
public:
    using Type = StatTaskTypes::GetAttributeType;
    SharedMonsterController source;
    engine::bt::SharedInt storeValue;
    Type type = Type::Health;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("storeValue", storeValue);
        v("type", type);
    }
    TaskStatus OnUpdate() override { return TaskStatus::Failure; }
};

// Heals the source by a fixed amount, a share of its maximum, or by a curve of its missing health.
class Health : public GameAction {
public:
    using Type = StatTaskTypes::HealthType;
    SharedMonsterController source;
    Type type = Type::Fix;
    engine::bt::SharedInt value;
    SharedCurve curve;

    template <class V>
    void Fields(V& v) {
        v("source", source);
        v("type", type);
        v("value", value);
        v("curve", curve);
    }
    TaskStatus OnUpdate() override;
};

} // namespace game::tasks
