#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "game/settings/BuffTypes.h"
#include "game/settings/MonsterControllerTypes.h"

namespace game {

class Monster;
class MonsterController;

// The fields of a held buff that the holder's frame walk reads, kept by the
// holder side by side with the other held buffs' so a frame with nothing due
// reads none of the buffs themselves.
struct BuffClock {
    float elapsed = 0.0f;
    float interval = -1.0f;
    float duration = 0.0f;
    BuffTypes::RemoveType removeType = BuffTypes::RemoveType::Never;
    bool toRemove = false;
};

// One such field as the buff shows it: its own value, or the holder's copy
// while held. The buff never moves, so pointing at its own value is safe.
template <class T>
class BuffField {
public:
    explicit BuffField(T value) : own_(value) {}
    BuffField(const BuffField&) = delete;
    BuffField& operator=(const BuffField&) = delete;

    operator T() const { return *at_; }
    BuffField& operator=(T value) {
        *at_ = value;
        return *this;
    }
    BuffField& operator+=(T value) {
        *at_ += value;
        return *this;
    }

private:
    friend class Buff;
    // Takes the value along to a new home (null: the buff's own).
    void MoveTo(T* at) {
        const T value = *at_;
        Rebind(at);
        *at_ = value;
    }
    // Points at a home that already holds the value.
    void Rebind(T* at) { at_ = at ? at : &own_; }
    bool AtHome() const { return at_ == &own_; }

    T own_;
    T* at_ = &own_;
};

// One timed status effect held by an actor, at most one per single kind.
// The kinds derive from this and override the hooks; the base hooks do
// nothing except OnStack, which applies the common stacking rules.
//
// Buffs are shared: the container holds one reference, and whoever stashed a
// buff (the team switching monsters, for instance) holds another
// until it restores it.
class Buff : public BuffTypes {
public:
    using BuffType = MonsterControllerTypes::BuffType;

    Buff(MonsterController* source, RemoveType removeType, float duration, int32_t rooms,
         int32_t stack, MonsterController* origin);
    Buff(const Buff&) = delete;
    Buff& operator=(const Buff&) = delete;
    virtual ~Buff() = default;

    // What the actor's frame walk reads of every held buff: the timers, how
    // it ends, whether marked. While held they live in the holder's clock.
    // Seconds held; advanced by the Duration update.
    BuffField<float> elapsed{0.0f};
    // Seconds between periodic ticks; -1 means no ticks.
    BuffField<float> interval{-1.0f};
    // Seconds after which a Duration buff ends.
    BuffField<float> duration{0.0f};
    BuffField<RemoveType> removeType{RemoveType::Never};
    BuffField<bool> toRemove{false};
    // A detonation may end it; false when it was inserted by force.
    bool detonatable = true;
    // The single kind the container holds it under.
    BuffType type = BuffType::None;
    // Rooms left for a Rooms buff.
    int32_t rooms = 0;
    int32_t stack = 0;
    // The actor holding it.
    engine::Ref<MonsterController> source;
    // The actor that caused it; only the kinds that act on their causer keep one.
    engine::Ref<MonsterController> origin;
    // This kind's own rule when an insertion asks for Auto.
    StackType stackType = StackType::Auto;
    int32_t maxStack = 5;
    int32_t minStack = 1;

    // Put into the container (also when restored after a stash).
    virtual void OnInsert(Monster* mon);
    // Taken out of the container.
    virtual void OnRemove(Monster* mon);
    // A periodic tick while Duration updates run, and each room count-down.
    virtual void OnUpdate(Monster* mon);
    // How much of an incoming hit the buff absorbs.
    virtual int32_t OnProtect(int32_t damage);
    // A further insertion of the held kind; true when the caller should count
    // the buff as (re)applied.
    virtual bool OnStack(Monster* mon, RemoveType removeType, StackType stackType,
                         float duration, int32_t rooms, int32_t stack);

    // A marked buff stays in the container, reads as absent and ends at the
    // next update of any kind; a later insertion of its kind revives it.
    void MarkAsRemove() { toRemove = true; }
    void MarkAsUnRemove() { toRemove = false; }
    bool ToRemove() const { return toRemove; }

    // The stack clamped to minStack..maxStack.
    int32_t ClampStack(int32_t value) const;

    // The walk's fields move into a holder's clock (null: back into the buff).
    void MoveClockTo(BuffClock* clock);
    // The holder's clock moved with the values in it.
    void RebindClock(BuffClock* clock);
    // Whether a holder's clock has the walk's fields.
    bool Clocked() const { return !elapsed.AtHome(); }
};

using BuffPtr = std::shared_ptr<Buff>;

} // namespace game
