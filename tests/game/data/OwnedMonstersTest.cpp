/*
 * Checks the rules for monsters an account owns: releasing, blessing, taking in, buying hearts,
 * upgrading, comparing, unlocking and changing looks. A test shapes the store's data directly,
 * asks the store for an operation, runs frames where the operation is queued, and then looks at
 * memory, the saved file or both. Loyalty carries two things through these tests: below zero it
 * counts recovered heart points, above zero it is the points of a Perfect heart, and 0 is a heart
 * with nothing recovered. A queued operation that is refused shows as a success callback that was
 * not called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/Localization.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "game/settings/GameSetting.h"
#include "tests/game/data/OwnedMonstersFixture.h"
#include "tests/game/settings/SettingsFixture.h"

namespace game::testing {
namespace {

class OwnedMonstersTest : public OwnedMonstersFixture {
protected:
    // The bless and game settings are shared by the tests in a process, so both go back to their
    // defaults before the base class takes down the rest.
    void TearDown() override {
        DataManager::monsterBlessSetting = MonsterBlessSetting{};
        GameSetting::ResetInstance();
        OwnedMonstersFixture::TearDown();
    }
    bool Release(int32_t index) {
        bool ok = false;
        store->ReleaseMonster(index, [&](int32_t, int32_t) { ok = true; });
        Frames(3);
        return ok;
    }
    std::shared_ptr<DataManager::BlessMonRet> Bless(int32_t index) {
        std::shared_ptr<DataManager::BlessMonRet> ret;
        store->BlessMonster(index, [&](std::shared_ptr<DataManager::BlessMonRet> r) { ret = std::move(r); });
        Frames(3);
        return ret;
    }
};

TEST_F(OwnedMonstersTest, TheLastMonsterCannotBeReleased) {
    Own(1, -1);
    EXPECT_FALSE(Release(0));
    EXPECT_EQ(store->data->monster.monsters.size(), 1u);
}

TEST_F(OwnedMonstersTest, TheOnlyPerfectHeartCannotBeReleasedOneOfTwoCan) {
    Own(1, 2);
    Own(1, -1);
    // Index 0 holds the one Perfect heart (2); the monster at -1 does not count as a second. With
    // the 3 added below there are two, and the same release goes through.
    EXPECT_FALSE(Release(0));
    Own(1, 3);
    EXPECT_TRUE(Release(0));
    EXPECT_EQ(store->data->monster.monsters.size(), 2u);
}

TEST_F(OwnedMonstersTest, AReleaseYieldsItsValueAndKeepsTheSelectionInRange) {
    Own(1, -2);
    Own(3);
    // The selection names the monster about to be released. With one monster left, index 1 would
    // be out of range, so it falls back to 0.
    store->data->monster.select = 1;
    const int32_t ai = store->data->elements.ai;
    EXPECT_TRUE(Release(1));
    EXPECT_EQ(Saved().elements.ai - ai, 40 + 20 * 0);  // Purple base, no point recovered
    EXPECT_EQ(store->data->monster.select, 0);
    Own(1, -2);
    EXPECT_TRUE(Release(0));
    // The first release gave 40; this one gives 40 for Purple plus 20 for each of two recovered
    // points, 120 in all.
    EXPECT_EQ(Saved().elements.ai - ai, 40 + 40 + 20 * 2);
    EXPECT_EQ(store->data->monster.select, 0);
    EXPECT_TRUE(store->data->blesses.monsters.empty());  // Gift species give no charges
}

// The bless cards handed up: species and charges.
class BlessCards : public DataPresenter {
public:
    void ShowMessage(const std::string&, const std::string&, const std::string&, std::function<void()>, bool) override {}
    void SetNextGameMode(int32_t) override {}
    void ShowBless(int32_t id, int32_t count, const std::string&) override { cards.emplace_back(id, count); }
    std::vector<std::pair<int32_t, int32_t>> cards;
};

TEST_F(OwnedMonstersTest, AKingSpeciesReleaseGivesBlessCharges) {
    BlessCards shown;
    DataPresenter* const previous = DataManager::Presenter();
    DataManager::SetPresenter(&shown);
    const std::vector<std::tuple<std::vector<int32_t>, int32_t, int32_t>> cases{
        {{10, 20, 40}, 25, 3},  // floor(25 / 10) + 1
        {{0, 20, 40}, 25, 1},   // a gain of 0 divides nothing
        {{}, 25, 1},
    };
    for (const auto& [gains, intimacy, charges] : cases) {
        DataManager::monsterBlessSetting.blessIntimacy = gains;
        store->data->blesses.monsters.clear();
        store->data->monster.monsters.clear();
        Own(1);
        Own(4);
        store->data->monster.monsters[1].monster.intimacy = intimacy;
        ASSERT_TRUE(Release(1));
        EXPECT_EQ(store->GetMonsterBlessCount(4), charges) << gains.size();
        // Charges are stored by species id less one, so a charge for species 4 makes the list four
        // long.
        EXPECT_EQ(Saved().blesses.monsters.size(), 4u);
        ASSERT_FALSE(shown.cards.empty());
        EXPECT_EQ(shown.cards.back(), std::make_pair(4, charges)) << "the card shows what was given";
    }
    DataManager::SetPresenter(previous);
}

TEST_F(OwnedMonstersTest, BlessingSpendsAChargeAndRaisesIntimacy) {
    Own(4);
    store->data->blesses.monsters = {0, 0, 0, 2};
    // The line runs from 0 to 80 over 8 points, 10 of intimacy a point, so a blessing that lifts
    // intimacy from 0 to 10 yields one.
    DataManager::monsterBlessSetting.initialAttUpgradeCurve = Curve::Linear(0, 0, 8, 80);
    const auto ret = Bless(0);
    ASSERT_TRUE(ret);
    EXPECT_EQ(Mon(0).intimacy, 10);
    EXPECT_EQ(store->GetMonsterBlessCount(4), 1);
    EXPECT_EQ(ret->properties.size(), 1u);  // the curve gives one point at 10
    // At the cap a blessing is refused and the charge is kept. Further down, with intimacy back at
    // 0, the refusal comes from having no charges.
    store->data->monster.monsters[0].monster.intimacy = DataManager::monsterBlessSetting.maxIntimacy;
    EXPECT_FALSE(Bless(0));
    EXPECT_EQ(store->GetMonsterBlessCount(4), 1);
    store->data->blesses.monsters = {};
    store->data->monster.monsters[0].monster.intimacy = 0;
    EXPECT_FALSE(Bless(0));
}

// Owned index 0 is a monster: a heart that becomes Respect while monster 0
// sleeps leaves the bed as it is.
TEST_F(OwnedMonstersTest, AHeartBecomingRespectDrawsASleeperOnlyForAnEmptyBed) {
    auto upgrade = std::make_shared<MonsterBlessSetting::HeartTypeUpgrade>();
    upgrade->intimacy = 10;
    upgrade->heartType = HeartType::Respect;
    DataManager::monsterBlessSetting.kingHeartUpgrade = {upgrade};
    Own(1, -3);  // in bed with every point back: never drawn
    Own(4);
    store->data->blesses.monsters = {0, 0, 0, 5};
    store->data->monster.sleep = 0;
    ASSERT_TRUE(Bless(1));
    EXPECT_EQ(store->data->monster.sleep, 0);
    // Back to 0, so that the second blessing reaches 10 again and counts as an upgrade, this time
    // with an empty bed.
    store->data->monster.monsters[1].monster.intimacy = 0;
    store->data->monster.sleep = -1;
    const auto ret = Bless(1);
    ASSERT_TRUE(ret);
    EXPECT_TRUE(ret->heartUpgraded);
    EXPECT_EQ(store->data->monster.sleep, 1);
}

TEST_F(OwnedMonstersTest, AVariantRollOfASpeciesWithoutVariationsStoresNone) {
    GameSetting::instance()->eggSetting.variationProbability = 1000;
    auto varied = King();
    varied->variationCount = 2;
    MonsterBook::Set({King(), varied});
    // The variation is rolled, so both species are tried 20 times. The weights {1, 0} and {0, 1}
    // leave only the first or only the second species to pick, and a variation of 0 means none.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(store->GenNewMonster(std::vector<int32_t>{1, 0}, 0, true).variation, 0);
        const int32_t v = store->GenNewMonster(std::vector<int32_t>{0, 1}, 0, true).variation;
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 2);
    }
}

TEST_F(OwnedMonstersTest, TakingAMonsterInFillsDefaultsAndRecords) {
    MonsterData::Monster none;
    EXPECT_EQ(store->InsertMyMonster(none, false), nullptr);
    MonsterData::Monster m;
    m.id = 4;
    m.colorB = 3;
    m.health = 10;
    const MonsterData::MyMonster* mine = store->InsertMyMonster(m, false);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->monster.colorA, 5);
    EXPECT_EQ(mine->monster.colorB, 3);
    EXPECT_EQ(mine->birthday, kStart);
    EXPECT_EQ(store->GetMonsterCollectStatus(4), CollectData::Info::Status::Discover);
    // One monster of each attribute total from 8 up to its own (10).
    std::vector<int32_t> expected(8, 0);
    // The index is the attribute total: health 10 alone makes a total of 10, so places 8, 9 and 10
    // count one each and the list ends there.
    expected.insert(expected.end(), {1, 1, 1});
    EXPECT_EQ(store->GetRecordData("MonsterCountOfAttributeCount"), expected);
}

TEST_F(OwnedMonstersTest, PendingMonstersAreTakenInLastFirst) {
    for (const int32_t id : {1, 3, 4}) {
        MonsterData::PendingMonster p;
        p.monster.id = id;
        store->InsertPendingMonster(p);
    }
    std::vector<int32_t> order;
    // Taking in starts at the end of the pending list, so 1, 3, 4 are handed up as 4, 3, 1.
    // Afterwards all three are owned and none is pending.
    store->GetPendingMonsters([&](auto list) {
        for (const auto& p : *list) order.push_back(p.monster.id);
    });
    Frames(3);
    EXPECT_EQ(order, (std::vector<int32_t>{4, 3, 1}));
    EXPECT_EQ(store->GetPendingMonsterCount(), 0);
    EXPECT_EQ(Saved().monster.monsters.size(), 3u);
}

TEST_F(OwnedMonstersTest, AHeartIsRecoveredForAIOrBoughtWhole) {
    auto priced = King();
    priced->genePrice = 30;
    priced->recoverLoyaltyCost = 4;
    MonsterBook::Set({Species(3600, HeartType::Respect), priced});
    Own(2, 0);  // White: one point to recover
    Own(1, 2);
    store->data->elements.ai = 10;
    store->data->gene = 40;
    store->Save();
    // ai and gene were written directly, outside the queue, so the checksum has to be brought up
    // to date before a purchase runs.
    store->UpdateChecksum();
    bool ok = false;
    store->BuyMonsterHeart(1, [&] { ok = true; });  // already Perfect
    Frames(3);
    EXPECT_FALSE(ok);
    // The whole heart is on sale only once its points are recovered; at loyalty 0 the single point
    // is still open.
    EXPECT_FALSE(store->MonsterCanBuyPerfectHeart(0));
    // With a point still open, the call recovers it for 4 ai: ai goes from 10 to 6 and loyalty
    // from 0 to -1.
    store->BuyMonsterHeart(0, [&] { ok = true; });
    Frames(3);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Mon(0).loyalty, -1);
    EXPECT_EQ(Saved().elements.ai, 6);
    EXPECT_TRUE(store->MonsterCanBuyPerfectHeart(0));
    ok = false;
    // The same call now buys the heart: 30 of the 40 genes go, and loyalty jumps from -1 to 1, the
    // first point of a Perfect heart.
    store->BuyMonsterHeart(0, [&] { ok = true; });
    Frames(3);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Mon(0).loyalty, 1);
    EXPECT_EQ(Saved().gene, 10);
}

TEST_F(OwnedMonstersTest, AnUpgradeLeavesThePerfectHeartOnePoint) {
    auto capped = King();
    capped->mhealth = {2};
    capped->mattack = {2};
    MonsterBook::Set({capped});
    GameSetting::instance()->attSetting.indGrowLoyaltyCurve = Curve::Constant(0, 10, 3);
    // An upgrade costs 3 loyalty here. Loyalty 3 would drop to 0 and is refused, 4 pays and keeps
    // 1, and 0 is no Perfect heart to pay from.
    const std::vector<std::tuple<int32_t, bool, int32_t>> cases{{3, false, 3}, {4, true, 1}, {0, false, 0}};
    for (const auto& [loyalty, held, after] : cases) {
        store->data->monster.monsters.clear();
        Own(1, loyalty);
        bool ok = false;
        store->UpgradeMonster(0, [&] { ok = true; });
        Frames(3);
        EXPECT_EQ(ok, held) << loyalty;
        EXPECT_EQ(Mon(0).loyalty, after) << loyalty;
        const MonsterData::Monster& m = Mon(0);
        EXPECT_EQ(m.health + m.attack + m.speed + m.trade, held ? 1 : 0);
    }
}

TEST_F(OwnedMonstersTest, ACandidateIsComparedWithTheOwnedOfItsSpecies) {
    MonsterData::Monster candidate;
    candidate.id = 4;
    candidate.health = 3;
    const DataManager::MonComparision none = store->CompareMonster(candidate);
    EXPECT_EQ(none.powerChanges + none.healthChanges + none.attackChanges + none.speedChanges + none.tradeChanges, 5);
    Own(4);
    store->data->monster.monsters[0].monster.health = 3;
    const DataManager::MonComparision same = store->CompareMonster(candidate);
    EXPECT_EQ(same.powerChanges, 0);
    EXPECT_EQ(same.healthChanges, 0);
    EXPECT_EQ(same.tradeChanges, 0);
    candidate.health = 1;
    // Health 1 against an owned 3 gives -1, not -2: a change is a direction, not a distance.
    EXPECT_EQ(store->CompareMonster(candidate).healthChanges, -1);
}

TEST_F(OwnedMonstersTest, UnlockingASpeciesRecordsEachRiseOnce) {
    const auto records = [&] {
        std::map<std::string, std::vector<int32_t>> out;
        for (const auto& [name, r] : store->data->task.records) out[name] = r.record;
        return out;
    };
    std::map<std::string, std::vector<int32_t>> expected = records();
    // A Purple species also enters the Blue record, and coming from Unknown it enters the Discover
    // one as well, so a single unlock appends id 3 to four records.
    for (const char* name :
         {"DiscoverMonsterSet", "UnlockedMonsterSet", "UnlockedBlueMonsterSet", "UnlockedPurpleMonsterSet"})
        expected[name].push_back(3);
    store->UnlockMonster(3, false);  // Purple, from Unknown
    EXPECT_EQ(records(), expected);
    store->UnlockMonster(3, false);
    EXPECT_EQ(records(), expected) << "a second unlock records nothing";
    EXPECT_EQ(store->GetCollectedMonCount(), 1);
}

// Species 4 with two variant looks: the task of the first is achieved, the
// second's is not.
TEST_F(OwnedMonstersTest, ASkinMustBeEarnedAndANewOneCostsGenes) {
    auto king = King();
    king->variationCount = 2;
    MonsterStart::Task first;
    first.variation = 1;
    MonsterStart::Task second;
    second.variation = 2;
    king->tasks = {MonsterStart::Task{}, first, second};
    MonsterBook::Set({Species(3600, HeartType::Respect), Species(0, HeartType::Respect),
                      Species(3600, HeartType::Weak), king});
    store->data->collect.infos["4"].taskHistory = {1};
    GameSetting::instance()->changeSkinColorGeneCost = 7;
    store->data->gene = 10;
    Own(4);
    store->UpdateChecksum();  // the genes were set around the queue
    // One flag for each variant look, without the base look; a species outside the book gives an
    // empty list.
    EXPECT_EQ(store->GetSkinInfos(4), (std::vector<bool>{true, false}));
    EXPECT_TRUE(store->GetSkinInfos(99).empty());
    struct Case {
        int32_t skin;
        bool held;
        int32_t genes;  // after
    };
    // The cases run in order on one monster and share its genes: changing to look 1 leaves 10 - 7
    // = 3, too little for the 7 that going back to 0 would cost.
    const Case cases[] = {
        {0, true, 10},   // the look it has: free
        {2, false, 10},  // the second variant look is not earned
        {3, false, 10},  // past the species' looks
        {-1, false, 10},
        {1, true, 3},
        {0, false, 3},  // back to the base look: too few genes
    };
    for (const Case& c : cases) {
        bool held = false;
        store->SetSkinForMyMonster(0, c.skin, [&] { held = true; });
        Frames(3);
        EXPECT_EQ(held, c.held) << c.skin;
        EXPECT_EQ(store->data->gene, c.genes) << c.skin;
    }
    EXPECT_EQ(Mon(0).variation, 1);
}

TEST_F(OwnedMonstersTest, TheDeveloperMonsterWaitsAmongThePending) {
    store->GetNewMonster(1, 0);
    Frames(3);
    ASSERT_EQ(Saved().monster.pendingMonsters.size(), 1u);
    EXPECT_EQ(Saved().monster.pendingMonsters[0].monster.loyalty, DataManager::MaxRecoverTimes(1));
}

// A release and the two team indexes: one that named the released monster
// becomes none (the leader's first), later ones move down, earlier ones stay.
TEST_F(OwnedMonstersTest, TheReleaseIndexFixUpTable) {
    struct Case {
        int32_t released, leader, member, leaderAfter, memberAfter;
    };
    // In the first row index 2 is released: the leader was 2 and becomes -1, the member was 3 and
    // moves down to 2. An index of -1 stays -1 whatever is released.
    const Case cases[] = {
        {2, 2, 3, -1, 2}, {2, 3, 2, 2, -1}, {2, 1, 4, 1, 3}, {2, -1, 2, -1, -1}, {2, 2, 2, -1, -1},
        {0, 0, -1, -1, -1}, {0, 1, 0, 0, -1}, {4, 0, 4, 0, -1}, {4, 3, 1, 3, 1}, {1, 4, 2, 3, 1},
    };
    for (const Case& c : cases) {
        int32_t leader = c.leader, member = c.member;
        DataManager::TeamIndexesAfterRelease(c.released, leader, member);
        EXPECT_EQ(leader, c.leaderAfter) << c.released << " " << c.leader << " " << c.member;
        EXPECT_EQ(member, c.memberAfter) << c.released << " " << c.leader << " " << c.member;
        // The store's own team follows a release the same way.
        store->data->monster.monsters.clear();
        // Five monsters, so that indexes up to 4 exist. Loyalty -1 keeps the rule on the only
        // Perfect heart out of it.
        for (int i = 0; i < 5; ++i) Own(1, -1);
        store->data->monster.leader = c.leader;
        store->data->monster.member = c.member;
        ASSERT_TRUE(Release(c.released));
        EXPECT_EQ(Saved().monster.leader, c.leaderAfter) << c.released;
        EXPECT_EQ(Saved().monster.member, c.memberAfter) << c.released;
    }
}

TEST_F(OwnedMonstersTest, AMonsterTaskIsAchievedByTheTemplateOfItsSpecies) {
    const std::string previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(ProjectAssetsRoot());
    // The settings must be reset after the root is changed, so that the next instance() is built
    // from the project assets.
    GameSetting::ResetInstance();
    // Drops the fixture's species, so that Of(1) below does not return the made-up species 1.
    MonsterBook::Set({});
    const auto setting = GameSetting::instance();
    ASSERT_TRUE(setting);
    const auto slime = setting->GetMonsterTemplate(1);
    ASSERT_TRUE(slime);
    const MonsterFacts* facts = MonsterBook::Of(1);
    ASSERT_TRUE(facts && !facts->tasks.empty());
    const auto type = facts->tasks[0].type;
    EXPECT_EQ(store->IsMonsterTaskAchieved(slime.get(), type), store->IsTaskOfTypeAchieved(1, type));
    EXPECT_FALSE(store->IsMonsterTaskAchieved(nullptr, type));
    const auto stray = engine::Template::FromText(R"({"$type": "Template", "name": "Stray"})", "Stray.json");
    EXPECT_FALSE(store->IsMonsterTaskAchieved(stray.get(), type)) << "a template outside the map";
    engine::Resources::SetRoot(previousRoot);
}

} // namespace
} // namespace game::testing
