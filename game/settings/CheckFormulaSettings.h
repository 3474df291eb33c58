#pragma once
#include <string>
#include <vector>

namespace game {

class GameSetting;

// What the lab's formula table would break on: fewer formulas than the
// indexes the game reads (0 to 23; none at all is a build without the lab),
// an empty entry in an input, output or
// promotion list, a purchase entry without a product, a collected formula
// outside the table. One text per problem, its path first.
std::vector<std::string> FormulaTableProblems(const GameSetting& setting);

} // namespace game
