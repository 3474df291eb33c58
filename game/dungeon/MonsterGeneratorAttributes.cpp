#include <array>
#include <vector>

#include "engine/core/Random.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/settings/GameSetting.h"

namespace game {

int32_t MonsterGenerator::GenerateGrowAttribute(int32_t& health, int32_t& attack, int32_t& speed, int32_t& trade) {
    return GenerateGrowAttribute(GameSetting::instance()->attSetting.growAtt, health, attack, speed, trade);
}

int32_t MonsterGenerator::GenerateGrowAttribute(int32_t count, int32_t& health, int32_t& attack, int32_t& speed,
                                                int32_t& trade) {
    std::array<int32_t, 4> placed{};
    int32_t total = 0;
    std::vector<size_t> candidates;
    for (int32_t left = count; left > 0; --left) {
        candidates.clear();
        for (size_t i = 0; i < placed.size(); ++i)
            if (placed[i] <= total - placed[i]) candidates.push_back(i);
        const auto pick = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
        ++placed[pick];
        ++total;
    }
    health += placed[0];
    attack += placed[1];
    speed += placed[2];
    trade += placed[3];
    return total;
}

} // namespace game
