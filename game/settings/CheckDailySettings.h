#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/Json.h"

namespace game {

class GameSetting;
struct SevenDaySignInSetting;
struct TurntableGameSetting;

// What the eggs, the simulated battle's factors and the redeem codes of the
// settings would break on: an egg window outside the sums 3 to 19, a pity
// chance outside 0 to 1000, a medal-egg sequence or a hatchery pool that
// names what is not there, factor draws that cannot succeed, codes no player
// can type. One text per problem, its path first.
std::vector<std::string> EggAndBattleProblems(const GameSetting& setting);

// The same for the sign-in (seven rewards at least) and the wheel (one slot
// at least) authored on the data manager's settings.
std::vector<std::string> SignInAndWheelProblems(const SevenDaySignInSetting& signIn, const TurntableGameSetting& wheel);

// The sign-in's and the wheel's, into the asset check's problems (the
// game settings report theirs when they load).
void CheckDailySettings(const std::vector<std::shared_ptr<engine::Asset>>& checked,
                        std::vector<engine::DataError>& problems);

} // namespace game
