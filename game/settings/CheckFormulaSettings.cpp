/*
 * Checks the purchase formula table for gaps and dangling indexes and returns one text per
 * problem. The table's size is judged first; then every formula's input and output, and those of
 * its promotion periods, go through the same parameter check, which appends to the caller's list.
 */
#include "game/settings/CheckFormulaSettings.h"

#include "game/settings/GameSetting.h"

namespace game {
namespace {
// The formula indexes the game reads by number: the starting set, the
// account formula, the ability-unlock templates, the daily purchase and the
// online reward.
constexpr std::size_t kFormulasRead = 24;

std::string At(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// The path names the list being checked and prefixes each text; formulas is the size of the whole
// table, against which collected formula indexes are tested.
void CheckParams(const std::vector<std::shared_ptr<GameSettingShopTypes::PurchaseSetting::Formula::Param>>& params,
                 const std::string& path, std::size_t formulas, std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        const auto& param = params[i];
        if (!param) {
            problems.push_back(At(path, i) + ": an empty entry");
            continue;
        }
        // One entry can hold purchases and formulas side by side, so both lists are checked
        // whatever the other contains.
        for (std::size_t k = 0; k < param->iap.size(); ++k)
            if (param->iap[k].identifier.empty())
                problems.push_back(At(At(path, i) + ".iap", k) + ": a purchase without a product identifier");
        for (std::size_t k = 0; k < param->fml.size(); ++k) {
            const int32_t idx = param->fml[k].idx;
            // With 24 formulas, index 23 passes and 24 is reported. The negative test comes first,
            // so the cast to an unsigned type only sees values it keeps.
            if (idx < 0 || static_cast<std::size_t>(idx) >= formulas)
                problems.push_back(At(At(path, i) + ".fml", k) + ": no formula " + std::to_string(idx) + " in the table");
        }
    }
}
} // namespace

std::vector<std::string> FormulaTableProblems(const GameSetting& setting) {
    std::vector<std::string> problems;
    const auto& formulas = setting.purchaseSetting.formulas;
    // No table at all is a build without the lab: nothing is read by index then.
    if (!formulas.empty() && formulas.size() < kFormulasRead)
        problems.push_back("purchaseSetting.formulas: " + std::to_string(formulas.size()) +
                           " formulas; the game reads formulas 0 to " + std::to_string(kFormulasRead - 1));
    for (std::size_t f = 0; f < formulas.size(); ++f) {
        const std::string path = At("purchaseSetting.formulas", f);
        CheckParams(formulas[f].input, path + ".input", formulas.size(), problems);
        CheckParams(formulas[f].output, path + ".output", formulas.size(), problems);
        const auto& periods = formulas[f].promotion.periods;
        // Each period carries its own input and output lists, which need the same checks as the
        // formula's regular ones.
        for (std::size_t p = 0; p < periods.size(); ++p) {
            CheckParams(periods[p].input, At(path + ".promotion.periods", p) + ".input", formulas.size(), problems);
            CheckParams(periods[p].output, At(path + ".promotion.periods", p) + ".output", formulas.size(), problems);
        }
    }
    return problems;
}

} // namespace game
