/*
 * Fills a grid with layered Perlin noise in two passes. The first pass sums the octaves of each
 * cell and records the lowest and highest sum; the second rescales the stored sums in place, so it
 * can start only once the whole map is filled. The octave offsets come from a generator seeded by
 * the caller, so equal arguments give an equal map.
 */
#include "game/dungeon/Noise.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/SeededRandom.h"
#include "engine/math/Mathf.h"

namespace game {

void Noise::GenerateNoiseMap(RoomGrid<float>& noiseMap, int32_t mapWidth, int32_t mapHeight, int32_t seed, float scale,
                             int32_t octaves, float persistance, float lacunarity, const engine::Vector2& offset,
                             NormalizeMode normalizeMode) {
    engine::SeededRandom prng(seed);
    // A negative count would turn into a huge size in the reserve below.
    octaves = std::max(octaves, 0);
    std::vector<engine::Vector2> octaveOffsets;
    octaveOffsets.reserve(static_cast<std::size_t>(octaves));
    float maxPossibleHeight = 0.0f;
    float amplitude = 1.0f;
    for (int32_t i = 0; i < octaves; ++i) {
        const float ox = offset.x + static_cast<float>(prng.Next(-100000, 100000));
        const float oy = static_cast<float>(prng.Next(-100000, 100000)) - offset.y;
        octaveOffsets.emplace_back(ox, oy);
        maxPossibleHeight += amplitude;
        amplitude *= persistance;
    }
    // The samples divide by scale, so zero or less becomes a tiny positive value.
    if (scale <= 0.0f) scale = 0.0001f;
    const float halfWidth = static_cast<float>(mapWidth) * 0.5f;
    const float halfHeight = static_cast<float>(mapHeight) * 0.5f;
    // Both ends of the range are tracked from the first cell on, so a map
    // whose heights only rise still has its true minimum.
    float maxHeight = std::numeric_limits<float>::lowest();
    float minHeight = std::numeric_limits<float>::max();
    for (int32_t y = 0; y < mapHeight; ++y) {
        for (int32_t x = 0; x < mapWidth; ++x) {
            float frequency = 1.0f;
            amplitude = 1.0f;
            float h = 0.0f;
            for (const engine::Vector2& o : octaveOffsets) {
                const float sampleX = (static_cast<float>(x) - halfWidth + o.x) / scale * frequency;
                const float sampleY = (static_cast<float>(y) - halfHeight + o.y) / scale * frequency;
                // Recentres the noise around zero: 0.5 adds nothing, 0.75 adds half the amplitude.
                h += (2.0f * engine::Mathf::PerlinNoise(sampleX, sampleY) - 1.0f) * amplitude;
                amplitude *= persistance;
                frequency *= lacunarity;
            }
            maxHeight = std::max(maxHeight, h);
            minHeight = std::min(minHeight, h);
            noiseMap.at(x, y) = h;
        }
    }
    for (int32_t y = 0; y < mapHeight; ++y) {
        for (int32_t x = 0; x < mapWidth; ++x) {
            float& h = noiseMap.at(x, y);
            if (normalizeMode == NormalizeMode::Local) {
                // A flat map would divide by zero here, so it becomes 0.
                h = minHeight == maxHeight ? 0.0f : std::clamp((h - minHeight) / (maxHeight - minHeight), 0.0f, 1.0f);
            } else {
                // Scales by the octave amplitudes, not by this map's extremes, so separately made
                // maps stay comparable. Three octaves at persistance 0.5 give 1.75, and a sum of 0
                // becomes about 0.51.
                h = std::clamp((h + 1.0f) / (maxPossibleHeight / 0.9f), 0.0f, 2147483648.0f);
            }
        }
    }
}

} // namespace game
