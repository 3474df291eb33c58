#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

// A developer's check of the engine's dice: while running, each frame
// throws three dice and counts sums in [min, max) as successes.
class TestLottery : public engine::Component {
public:
    int32_t min = 3;
    int32_t max = 19;
    int32_t running = 0;
    int32_t sucess = 0;
    int32_t failed = 0;
    float probability = 0.0f;

    void Run() { running = 1; }
    void Stop() { running = 0; }
    void Reset();
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("min", min);
        v("max", max);
        v("running", running);
        v("sucess", sucess);
        v("failed", failed);
        v("probability", probability);
    }
};

// A developer's check of grow points: 1000 new monster records, each line
// coloured by the largest sum of two of its attributes.
class TestScene : public engine::Component {
public:
    void GenerateIndividualAttributes();
};

} // namespace game
