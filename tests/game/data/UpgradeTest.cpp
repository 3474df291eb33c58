/*
 * Logs into account files of older versions and checks which upgrade steps ran. A test writes a
 * file with WriteVersion, calls LogIn, then compares the saved file, the store and what the
 * presenter recorded. Version 13 is current and runs no step; an older file ends at 13 with the
 * changes of its steps saved together, or stays untouched when one of them fails. The steps read
 * species and formulas that are shared beyond one test, so the fixture replaces them first and
 * puts them back at the end.
 */
#include <gtest/gtest.h>

#include <climits>

#include <memory>
#include <string>
#include <vector>

#include "game/data/MonsterBook.h"
#include "game/settings/GameSetting.h"
#include "tests/game/data/LoginFixture.h"

namespace game::testing {
namespace {

using Rarity = MonsterFacts::Rarity;
using FormulaStatus = CollectData::Formula::Status;

// Files of older versions logged into. Species 1 to 3 are free (White, Blue,
// Purple; 2 sleeps), 4 costs medals. Lab formula 8 pays output b as b AI
// and one medal, over 64 outputs; the sample settings hold fewer formulas,
// so the fixture lends its own and gives the sample's back.
class UpgradeTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        MonsterBook::Set({Species(Rarity::White, 0), Species(Rarity::Blue, 3600), Species(Rarity::Purple, 0),
                          Species(Rarity::White, 0, 10)});
        setting = GameSetting::instance();
        // Copied before LendFormulas changes the list, because TearDown restores from this copy.
        sampleFormulas = setting->purchaseSetting.formulas;
        LendFormulas();
    }
    // May be called again after a test has shortened the list: resize brings back indexes 0 to 23,
    // and clearing the output keeps it at 64 bundles instead of growing to 128.
    void LendFormulas() {
        setting->purchaseSetting.formulas.resize(24);
        auto& output = setting->purchaseSetting.formulas[8].output;
        output.clear();
        for (int32_t b = 0; b < 64; ++b) {
            auto bundle = std::make_shared<GameSettingShopTypes::PurchaseSetting::Formula::Param>();
            bundle->ai = {Resource(b)};
            bundle->medal = {Resource(1)};
            output.push_back(bundle);
        }
    }
    // The setting object outlives the test, so the sample formulas go back before the base fixture
    // is torn down.
    void TearDown() override {
        setting->purchaseSetting.formulas = sampleFormulas;
        MonsterBook::Set({});
        LoginFixture::TearDown();
    }
    // A species has no id of its own here; its place in the list given to MonsterBook::Set decides
    // it, counted from 1.
    static std::shared_ptr<MonsterFacts> Species(Rarity rarity, int32_t sleep, int32_t medalPrice = 0) {
        auto s = std::make_shared<MonsterFacts>();
        s->rarity = rarity;
        s->sleepRecoverTime = sleep;
        s->medalPrice = medalPrice;
        s->available = true;
        return s;
    }
    static GameData::Save::Reward::Resource Resource(int32_t count) {
        GameData::Save::Reward::Resource r;
        r.count = count;
        return r;
    }
    static MonsterData::MyMonster Owned(int32_t id, int32_t loyalty) {
        MonsterData::MyMonster mine;
        mine.monster.id = id;
        mine.monster.loyalty = loyalty;
        mine.monster.chealth = mine.monster.cattack = mine.monster.cspeed = mine.monster.ctrade = 2;
        return mine;
    }
    // An account of the version with the three free species owned.
    void WriteVersion(int32_t version, const std::function<void(UserData&)>& change = {}) {
        WriteAccount([&](UserData& d) {
            d.version = version;
            d.monster.monsters = {Owned(1, 5), Owned(2, 5), Owned(3, 5)};
            // Runs last, so a test can replace the three monsters or any other default set above.
            if (change) change(d);
        });
    }

    std::shared_ptr<GameSetting> setting;
    std::vector<GameSettingShopTypes::PurchaseSetting::Formula> sampleFormulas;
};

TEST_F(UpgradeTest, AFileOfTheCurrentVersionRunsNoStep) {
    // The step from version 12 replaces the creation time with the login time, so a surviving 123
    // shows that it did not run.
    WriteVersion(13, [](UserData& d) { d.accountCreateTime = 123; });
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(store->data->accountCreateTime, 123);
    EXPECT_EQ(store->data->gene, 0);
    EXPECT_TRUE(presenter.functions.empty());
    EXPECT_TRUE(presenter.boxes.empty());
}

TEST_F(UpgradeTest, AFileOfVersion12RunsOnlyTheLastStep) {
    WriteVersion(12, [](UserData& d) {
        d.accountCreateTime = 123;
        // Taken out so that the step has to put both back as Collected.
        d.collect.formulaCollects.erase("22");
        d.collect.formulaCollects.erase("23");
        d.task.records["ReleaseMonsterCount"].record = {0, 1, 0, 2, 0};
        d.blesses.monsters = {3};
    });
    ASSERT_TRUE(LogIn());
    const UserData saved = Saved();
    EXPECT_EQ(saved.version, 13);
    // A list of one entry comes out with four: the 3 keeps its place and zeros fill the rest.
    EXPECT_EQ(saved.blesses.monsters, (std::vector<int32_t>{3, 0, 0, 0}));
    EXPECT_EQ(saved.collect.formulaCollects.at("22").status, FormulaStatus::Collected);
    EXPECT_EQ(saved.collect.formulaCollects.at("23").status, FormulaStatus::Collected);
    EXPECT_EQ(saved.accountCreateTime, kLoginNow);
    // Loyalty is still 5, so the steps that lower hearts were skipped.
    EXPECT_EQ(saved.monster.monsters[0].monster.loyalty, 5);
    EXPECT_TRUE(presenter.functions.empty());
}

// The step that lowers every recovering heart by a point stops at the
// lowest loyalty of a hand-edited file instead of overflowing.
TEST_F(UpgradeTest, TheHeartStepKeepsTheLowestLoyaltyOfAHandEditedFile) {
    // One less than INT32_MIN would overflow, which is undefined for a signed integer. The second
    // monster shows that the step did run: its 0 becomes -1.
    WriteVersion(5, [](UserData& d) { d.monster.monsters = {Owned(1, INT32_MIN), Owned(1, 0)}; });
    ASSERT_TRUE(LogIn());
    const UserData saved = Saved();
    EXPECT_EQ(saved.monster.monsters[0].monster.loyalty, INT32_MIN);
    EXPECT_EQ(saved.monster.monsters[1].monster.loyalty, -1);
}

TEST_F(UpgradeTest, AFileOfVersion2PaysGenesForFreeMonstersAndLowersTheirHearts) {
    WriteVersion(2, [](UserData& d) {
        // Appended behind the three free ones, so it is index 3 in the checks below. It adds
        // nothing to the genes.
        d.monster.monsters.push_back(Owned(4, 5));
        d.rank = 7;
    });
    ASSERT_TRUE(LogIn());
    const UserData saved = Saved();
    EXPECT_EQ(saved.version, 13);
    EXPECT_EQ(saved.gene, 35) << "20 Purple, 10 Blue, 5 White";
    EXPECT_EQ(presenter.genes, std::vector<int32_t>{35});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(saved.monster.monsters[i].monster.loyalty, -1) << i;
    EXPECT_EQ(saved.monster.monsters[3].monster.loyalty, 1) << "a priced species keeps a Perfect heart";
    // The same rank in a file of version 0 ends at 2, so that step belongs to older files only.
    EXPECT_EQ(saved.rank, 7) << "the first step is not run";
    EXPECT_EQ(presenter.functions.size(), 1u) << "the bed's card (no ability 20 in the sample)";
    // The formula 8 was never used: a box says so and no AI is paid.
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(saved.elements.ai, 0);
    // Gene rises from 0 to 35 during the login. With a checksum still made for 0, the queue would
    // refuse its next work as edited.
    EXPECT_TRUE(QueueRuns()) << "the checksum covers the paid genes";
}

TEST_F(UpgradeTest, TheFormula8CompensationPaysTheUsesMadeOfIt) {
    struct Case {
        int32_t times;
        int32_t ai;     // listed AI outputs below times, plus the AI of the bundles paid
        int32_t medal;  // one per bundle paid
    };
    // The sums are 49 AI without a medal for 20 uses, and 337 AI with five medals for 50 uses, so
    // five bundles were paid in the second case.
    for (const Case c : {Case{20, 2 + 4 + 10 + 15 + 18, 0},
                         Case{50, 2 + 4 + 10 + 15 + 18 + 28 + 35 + 41 + 43 + 45 + 47 + 49, 5}, Case{0, 0, 0}}) {
        // Files, store and recorded boxes are all renewed, or the box count of one case would
        // carry over into the next.
        std::filesystem::remove_all(folder);
        Restart();
        presenter = BoxPresenter{};
        WriteVersion(8, [&](UserData& d) { d.collect.formulaCollects["8"].times = c.times; });
        ASSERT_TRUE(LogIn()) << c.times;
        EXPECT_EQ(store->data->elements.ai, c.ai) << c.times;
        EXPECT_EQ(store->data->medal, c.medal) << c.times;
        // Only a formula that was never used is answered with a box instead of a payment.
        EXPECT_EQ(presenter.boxes.size(), c.times == 0 ? 1u : 0u) << c.times;
    }
}

TEST_F(UpgradeTest, AFileOfTheFirstReleaseIsRepairedByEveryStep) {
    WriteVersion(0, [](UserData& d) {
        d.rank = 7;
        d.streaks = 4;
        d.seed = 0;
        d.game.clear = true;
        d.collect.scenes = {2, 3};
        // Only negative entries are raised to 0: {-3, 2} becomes {0, 2}.
        d.task.records["PurchaseHeartCount"].record = {-3, 2};
        d.task.records["ClearGameCount"].record = {-1};
    });
    ASSERT_TRUE(LogIn());
    const UserData saved = Saved();
    EXPECT_EQ(saved.version, 13);
    EXPECT_EQ(saved.rank, 2);
    EXPECT_EQ(saved.streaks, 0);
    // Derived from the clear flag set in the old file.
    EXPECT_TRUE(saved.game.firstClear);
    // A seed of 0 is replaced during the upgrade.
    EXPECT_NE(saved.seed, 0);
    EXPECT_TRUE(saved.collect.scenes.empty());
    EXPECT_EQ(saved.task.records.at("PurchaseHeartCount").record, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(saved.task.records.at("ClearGameCount").record, std::vector<int32_t>{0});
    EXPECT_EQ(saved.gene, 35);
}

// A step that fails ends the login: the file stays as it was, nothing of
// the steps before it is shown, and the next login runs every step once.
TEST_F(UpgradeTest, AFailingStepLeavesTheFileAsItWasAndTheNextLoginRunsTheStepsOnce) {
    WriteVersion(2);
    // The raw text is kept, so the comparison below would notice even a rewrite with equal
    // content.
    const std::string file = ReadFile("data.txt");
    // Eight formulas are indexes 0 to 7, so index 8 is just out of range. The genes have been
    // worked out by then, which makes this a failure halfway through.
    setting->purchaseSetting.formulas.resize(8);  // step 9 reads formula 8
    EXPECT_FALSE(LogIn());
    EXPECT_EQ(ReadFile("data.txt"), file);
    EXPECT_FALSE(Exists("data.bak.txt"));
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_NE(presenter.boxes[0].title.find("formula 8"), std::string::npos) << presenter.boxes[0].title;
    EXPECT_TRUE(presenter.genes.empty()) << "the unsaved compensation is not announced";
    // Saving is refused after the failed login, so half-upgraded data cannot replace the old file.
    EXPECT_THROW(store->Save(), SaveFileError);

    LendFormulas();
    Restart();
    ASSERT_TRUE(LogIn());
    EXPECT_EQ(Saved().gene, 35);
    EXPECT_EQ(Saved().version, 13);
    // The presenter was not reset between the logins, so a single 35 proves that the genes were
    // announced once over both.
    EXPECT_EQ(presenter.genes, std::vector<int32_t>{35});
}

} // namespace
} // namespace game::testing
