#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/settings/MonsterStart.h"

namespace game {

class GameSetting;

// What the account's rules read of a species: its authored record, read
// from the species template of monsterMap without building the model, and
// the count of the model's colour variations.
struct MonsterFacts : MonsterStart {
    int32_t variationCount = 0;  // entries of the model's variations
};

// The species facts by id (monsterMap index + 1), read once per settings
// instance; a test may set its own list.
class MonsterBook {
public:
    // The facts of species id; none for an id outside the map or a template
    // without a species record.
    static const MonsterFacts* Of(int32_t id);
    static int32_t Count();
    // Replaces the book (tests); an empty list reads the settings again.
    static void Set(std::vector<std::shared_ptr<MonsterFacts>> species);

private:
    static void Refresh();
    static inline std::vector<std::shared_ptr<MonsterFacts>> species_;
    static inline const GameSetting* readFrom_ = nullptr;
    static inline bool fixed_ = false;
};

} // namespace game
