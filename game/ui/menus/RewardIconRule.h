#pragma once
#include <cstdint>
#include <memory>

#include "game/data/GameDataTypes.h"

namespace engine {
class Sprite;
}

namespace game {

// How the daily screens draw a reward bundle in one icon: the species icon of
// its first monster, else the element icon and count of its first resource
// (medal, gene, H, O, AI in that order). A bundle of neither has no icon.
struct RewardIconRule {
    std::shared_ptr<engine::Sprite> icon;
    int32_t count = 0;
    bool monster = false;

    static RewardIconRule Of(const GameDataTypes::SaveTypes::Reward& reward);
};

} // namespace game
