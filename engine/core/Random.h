#pragma once
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The engine's random source: Xorshift128 seeded as the engine seeds it.
// Copyable, so a sequence can be snapshotted and replayed.
class RandomSource {
public:
    struct State {
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    explicit RandomSource(int seed = 0) { InitState(seed); }

    void InitState(int seed);
    State state() const { return state_; }
    void SetState(const State& state) { state_ = state; }

    std::uint32_t NextUInt();
    // [min, max); max <= min gives min without drawing.
    int Range(int min, int max);
    // [min, max], both ends reachable.
    float Range(float min, float max);
    // [0, 1], both ends reachable.
    float value();
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();
    // A uniformly distributed rotation.
    Quaternion rotation();

private:
    State state_;
};

// The engine's global random facade over one current source, for the main
// thread. Worker threads take their own RandomSource or SeededRandom.
class Random {
public:
    static constexpr int kDefaultSeed = 0;

    static void InitState(int seed) { Current().InitState(seed); }
    static RandomSource::State state() { return Current().state(); }
    static void SetState(const RandomSource::State& state) { Current().SetState(state); }

    static int Range(int min, int max) { return Current().Range(min, max); }
    static float Range(float min, float max) { return Current().Range(min, max); }
    static float value() { return Current().value(); }
    static Vector2 insideUnitCircle() { return Current().insideUnitCircle(); }
    static Vector3 insideUnitSphere() { return Current().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return Current().onUnitSphere(); }
    static Quaternion rotation() { return Current().rotation(); }

    // The source the facade draws from right now.
    static RandomSource& Current();

    // Swaps in a source for its lifetime and restores the previous one after.
    // Scopes nest; destroy them in reverse order of creation.
    class Scope {
    public:
        // A fresh source with this seed, owned by the scope.
        explicit Scope(int seed);
        // The caller's source; it advances as the facade draws.
        explicit Scope(RandomSource& source);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RandomSource owned_;
        RandomSource* previous_;
    };

private:
    static RandomSource*& CurrentPointer();
};

} // namespace engine
