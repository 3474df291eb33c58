/*
 * Loads the sample game settings, damages the purchase formula table in one place at a time and
 * checks that FormulaTableProblems reports that place and nothing else. The settings are a shared
 * instance, so the fixture resets it around the test and restores the resource root. Within the
 * test, a saved copy of the table is put back before a case spoils it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/io/Resources.h"
#include "game/settings/CheckFormulaSettings.h"
#include "game/settings/GameSetting.h"

namespace game {
namespace {

using Formula = GameSettingShopTypes::PurchaseSetting::Formula;

// The sample settings, loaded afresh and dropped afterwards.
class CheckFormulaSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(engine::Application::AssetsRoot());
        // Dropping the instance after the root is set makes the next instance() call load from the
        // sample assets, whatever an earlier test had loaded.
        GameSetting::ResetInstance();
        ASSERT_TRUE(GameSetting::instance());
    }
    void TearDown() override {
        GameSetting::ResetInstance();
        engine::Resources::SetRoot(previousRoot);
    }
    engine::Application app;
    std::string previousRoot;
};

// Each row spoils the sample table one way; the problem names where. A table
// left out altogether (no shop) reads nothing by index and passes.
TEST_F(CheckFormulaSettingsTest, TablesTheGameWouldIndexPastOrDereferenceAreRefused) {
    auto& formulas = GameSetting::instance()->purchaseSetting.formulas;
    // Copies the vector, but the parameters behind its shared pointers are still the sample's own
    // objects.
    const std::vector<Formula> kept = formulas;
    EXPECT_TRUE(FormulaTableProblems(*GameSetting::instance()).empty()) << "the sample table";
    ASSERT_GE(kept[8].output.size(), 64u) << "the account formula pays by 64 outputs";
    struct Case {
        const char* name;
        std::function<void(std::vector<Formula>&)> spoil;
        const char* path;
    };
    const std::vector<Case> cases{
        {"fewer than 24", [](auto& f) { f.resize(23); }, "purchaseSetting.formulas: 23 formulas"},
        {"only one", [](auto& f) { f.resize(1); }, "purchaseSetting.formulas: 1 formulas"},
        {"an empty output", [](auto& f) { f[3].output.push_back(nullptr); }, "purchaseSetting.formulas[3].output[1]"},
        {"a product without a name", [](auto& f) { f[13].input[0]->iap[0].identifier.clear(); },
         "purchaseSetting.formulas[13].input[0].iap[0]"},
        {"a formula outside the table", [](auto& f) {
             // Index 99 lies beyond the sample table, and the resize leaves a single entry, so the
             // problem path ends in fml[0].
             f[5].output[0]->fml.resize(1);
             f[5].output[0]->fml[0].idx = 99;
         }, "purchaseSetting.formulas[5].output[0].fml[0]"},
        {"an empty promotion input", [](auto& f) { f[17].promotion.periods[0].input.push_back(nullptr); },
         "purchaseSetting.formulas[17].promotion.periods[0].input[1]"},
    };
    for (const Case& c : cases) {
        // Deep copies of the entries a case changes, so the sample stays as it was.
        formulas = kept;
        // Some rows write through input[0] or output[0]; without new Param objects those changes
        // would reach kept and add problems to later cases.
        for (auto& f : formulas) {
            for (auto* list : {&f.input, &f.output})
                for (auto& p : *list)
                    if (p) p = std::make_shared<Formula::Param>(*p);
        }
        c.spoil(formulas);
        const std::vector<std::string> problems = FormulaTableProblems(*GameSetting::instance());
        ASSERT_EQ(problems.size(), 1u) << c.name;
        // With position 0, rfind is a prefix test: the problem must begin with the path, and more
        // text may follow.
        EXPECT_EQ(problems[0].rfind(c.path, 0), 0u) << c.name << ": " << problems[0];
    }
    formulas.clear();
    EXPECT_TRUE(FormulaTableProblems(*GameSetting::instance()).empty()) << "no table at all";
    formulas = kept;
}

} // namespace
} // namespace game
