/*
 * Two developer checks that write their results to the log. The dice check does its work in
 * Update: while it runs, a frame adds one throw to the tallies and brings the success rate up to
 * date, until it is stopped or reset. The attribute check does everything in a single call and
 * keeps no state between calls.
 */
#include "game/dungeon/TestLottery.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/MonsterData.h"
#include "game/dungeon/MonsterGenerator.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TestLottery)
ENGINE_REGISTER_COMPONENT(TestScene)

void TestLottery::Reset() {
    // Resetting also stops the check; the bounds min and max stay as they were set.
    running = 0;
    sucess = 0;
    failed = 0;
    probability = 0.0f;
}

void TestLottery::Update() {
    if (!running) return;
    // The upper bound is exclusive, so a die shows 1 to 6 and the sum runs from 3 to 18.
    const int a = engine::Random::Range(1, 7);
    const int b = engine::Random::Range(1, 7);
    const int c = engine::Random::Range(1, 7);
    const int sum = a + b + c;
    // With the default bounds 3 and 19 every sum counts as a success.
    if (sum >= min && sum < max) {
        ++sucess;
        engine::Log::Info(engine::Format("<color=green>{0}+{1}+{2}={3}</color>", a, b, c, sum));
    } else {
        ++failed;
        engine::Log::Info(engine::Format("<color=red>{0}+{1}+{2}={3}</color>", a, b, c, sum));
    }
    // One of the tallies has just gone up, so the divisor is at least 1. Three successes and one
    // failure give 75.
    probability = 100.0f * static_cast<float>(sucess) / static_cast<float>(sucess + failed);
}

void TestScene::GenerateIndividualAttributes() {
    constexpr int kCount = 1000;
    int counts[4] = {0, 0, 0, 0};  // above 7, 7, 6, below 6
    for (int i = 1; i <= kCount; ++i) {
        MonsterData::Monster record;
        MonsterGenerator::GenerateGrowAttribute(record.chealth, record.cattack, record.cspeed, record.ctrade);
        const int v[] = {record.chealth, record.cattack, record.cspeed, record.ctrade};
        // The loops try the six pairs once: (1,4,2,3) gives 4+3 = 7, which is purple.
        int best = 0;
        for (int x = 0; x < 4; ++x)
            for (int y = x + 1; y < 4; ++y) best = std::max(best, v[x] + v[y]);
        const char* colour = best > 7 ? "orange" : best == 7 ? "purple" : best == 6 ? "blue" : "white";
        ++counts[best > 7 ? 0 : best == 7 ? 1 : best == 6 ? 2 : 3];
        engine::Log::Info(engine::Format(std::string("NO: {0} ({1},{2},{3},{4}) -> max:<color=") + colour +
                                             ">{5}</color>",
                                         i, v[0], v[1], v[2], v[3], best));
    }
    // Integer division drops the remainder, so 125 records of 1000 show as 12% and the four shares
    // may add up to less than 100.
    engine::Log::Info(engine::Format(
        "DONE: <color=orange>{0}%</color>/<color=purple>{1}%</color>/<color=blue>{2}%</color>/<color=white>{3}%</color>",
        counts[0] * 100 / kCount, counts[1] * 100 / kCount, counts[2] * 100 / kCount, counts[3] * 100 / kCount));
}

} // namespace game
