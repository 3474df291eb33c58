#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SeededRandom.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"

// What the lottery engine's sources share of the run: its save, its player,
// the current floor's generator and the level setting, each with the value a
// draw uses when no run is set up (a test scene, a menu).
namespace game::draws {

inline int32_t ClampIndex(int32_t i, size_t count) { return std::clamp(i, 0, static_cast<int32_t>(count) - 1); }

// (offset + 1000) x value / 1000 rounded down, in 64 bits so that large
// stats and offsets cannot overflow before the division.
inline int32_t PerMille(int32_t offset, int32_t value) {
    const int64_t product = (static_cast<int64_t>(offset) + 1000) * value;
    int64_t q = product / 1000;
    if (product % 1000 != 0 && product < 0) --q;
    return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}
inline float PerMille(float offset, float value) { return (offset + 1000.0f) * value / 1000.0f; }

inline GameManager* Run() { return GameManager::instance(); }
inline GameData::Save* RunSave() {
    GameManager* run = Run();
    return run ? run->save.get() : nullptr;
}
inline MonsterController* RunPlayer() {
    GameManager* run = Run();
    return run ? run->player.get() : nullptr;
}
inline const GameSetting::LevelSetting& LevelSettingOfRun() {
    if (const GameManager* run = Run()) return run->GetLevelSetting();
    return GameSetting::instance()->levelSetting;
}
inline int32_t TotalFloorOfRun() {
    const GameData::Save* save = RunSave();
    return save ? save->totalFloor : 0;
}
// The current floor's generator; without a run a fresh one seeded from the engine's random.
inline std::shared_ptr<engine::SeededRandom> CurrentRandom() {
    if (GameManager* run = Run()) return run->GetCurrentRandom();
    return std::make_shared<engine::SeededRandom>(engine::Random::Range(0, 0x7fffffff));
}

// The entries that take part in a pick and their weights; a pick over the
// weights maps back to the entry's own index through `index`.
struct Candidates {
    std::vector<int32_t> weights;
    std::vector<int32_t> index;
    void Clear() {
        weights.clear();
        index.clear();
    }
    void Add(size_t i, int32_t weight) {
        index.push_back(static_cast<int32_t>(i));
        weights.push_back(weight);
    }
    // The original index of pick p, or -1.
    int32_t At(int p) const { return p < 0 ? -1 : index[static_cast<size_t>(p)]; }
};

} // namespace game::draws
