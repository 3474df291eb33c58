// A new run save as the menu's start builds it, read against the sample settings.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "game/data/DataManager.h"
#include "tests/game/data/SaveFixture.h"
#include "game/data/SaveText.h"
#include "game/settings/GameModel.h"
#include "game/settings/GameSetting.h"
#include "game/support/RunFixture.h"

namespace game::testing {
namespace {

// Adds nothing to the run fixture, which provides the settings object used below.
class NewGameSaveTest : public RunFixture {};

// A developer run without an account: every room kind may appear, the purse
// starts at ten coins, every species may join and the grow counts read the
// level's curves at the species count.
TEST_F(NewGameSaveTest, ADeveloperRunEnablesEveryRoomKindAndCountsEverySpecies) {
    // There is no account to take a seed from, so it is passed as the third argument.
    const auto save = DataManager::NewGameSave(DataManager::StartGameReq(1), nullptr, 7);
    EXPECT_EQ(save->seed, 7);
    EXPECT_TRUE(save->enableLuck);
    EXPECT_TRUE(save->enableSkill);
    EXPECT_TRUE(save->enableGrowAtOddFloor);
    EXPECT_EQ(save->coin, 10);
    ASSERT_TRUE(save->pools.monsters);
    std::vector<int32_t> everyone;
    // Species ids start at 1, and the pool is compared by position, so it must list them in rising
    // order.
    for (int32_t id = 1; id <= static_cast<int32_t>(setting->monsterMap.size()); ++id) everyone.push_back(id);
    EXPECT_EQ(*save->pools.monsters, everyone);
    const auto& levels = setting->levelSetting;
    EXPECT_FLOAT_EQ(save->growMonCount, levels.growMonCountCurve.Evaluate(static_cast<float>(everyone.size())));
    EXPECT_FLOAT_EQ(save->growAbsCount, 1.0f);
    EXPECT_GE(save->growMonCount, 1.0f) << "luck rooms may appear";
}

// The account's run: built from the collection, the level settings and the
// account seed; the riddles drawn from the run's own generator.
class AccountRunTest : public SaveFixture {
protected:
    // Init alone gives the store an account to build runs from; no login takes place, so no
    // services are started.
    void SetUp() override {
        SaveFixture::SetUp();
        store->Init();
    }
    // Some tests edit the shared settings and put them back at their end. A failed ASSERT returns
    // before that, so the instance is dropped here to keep the edit from the next test.
    void TearDown() override {
        GameSetting::ResetInstance();
        SaveFixture::TearDown();
    }
    // Puts a copy of the run into an otherwise default account and writes it with the save's own
    // writer, so two runs can be compared as text. A field the writer leaves out is not compared.
    static std::string Json(const GameData::Save& save) {
        UserData holder;
        holder.game.saves = {std::make_shared<GameData::Save>(save)};
        return SaveText::ToJson(holder);
    }
};

TEST_F(AccountRunTest, ANormalRunReadsTheCollectionTheLevelAndTheAccountSeed) {
    const auto setting = GameSetting::instance();
    const auto save = DataManager::NewGameSave(DataManager::StartGameReq(1), store);
    EXPECT_EQ(save->seed, store->data->seed);
    EXPECT_EQ(save->mode, 1);
    EXPECT_EQ(save->bullet, -1);
    EXPECT_EQ(save->coin, 10);
    EXPECT_EQ(save->ciphertext, -1);
    EXPECT_EQ(save->curRank, 2);
    EXPECT_EQ(save->clearTotalFloor, 15);
    EXPECT_EQ(save->saveTimes, setting->levelSetting.saveTimes);
    EXPECT_EQ(save->reviveTimes, setting->levelSetting.reviveTimes);
    EXPECT_EQ(save->record, "");
    ASSERT_TRUE(save->player);
    // The leader is the first monster the account owns, and the run's monster list starts with
    // that one alone.
    EXPECT_EQ(save->player->id, store->data->monster.monsters.front().monster.id);
    ASSERT_TRUE(save->monsters);
    ASSERT_EQ(save->monsters->size(), 1u);
    EXPECT_EQ((*save->monsters)[0].idx, save->player->id);
    EXPECT_EQ((*save->monsters)[0].variation, save->player->variation);
    // The pools hold what the account collected, not every species.
    std::vector<int32_t> unlocked;
    // The ids are gathered in the collection's own order, and the pool must match it position by
    // position.
    for (const auto& [key, info] : store->data->collect.infos)
        if (info.status == CollectData::Info::Status::Unlocked) unlocked.push_back(std::stoi(key));
    ASSERT_TRUE(save->pools.monsters);
    EXPECT_EQ(*save->pools.monsters, unlocked);
    // Strictly fewer, so this account can tell a pool read from the collection from one that takes
    // in all species.
    EXPECT_LT(save->pools.monsters->size(), setting->monsterMap.size());
    EXPECT_FLOAT_EQ(save->growMonCount, unlocked.empty() ? 0.0f : store->GetPlayerGrowMonCount());
    // Ten riddles of three; only the first of each is unique among them.
    ASSERT_EQ(save->ciphertexts.configs.size(), 10u);
    // A set drops duplicates, so ten entries at the end mean ten different first texts.
    std::set<int32_t> firsts;
    for (size_t v = 0; v < save->ciphertexts.configs.size(); ++v) {
        const auto& config = save->ciphertexts.configs[v];
        EXPECT_EQ(config.variation, static_cast<int32_t>(v));
        EXPECT_FALSE(config.interpreted);
        ASSERT_EQ(config.ciphertexts.size(), 3u);
        // The value is a position among the three texts, hence 0 to 2.
        EXPECT_GE(config.realorder, 0);
        EXPECT_LE(config.realorder, 2);
        firsts.insert(config.ciphertexts[0]);
    }
    EXPECT_EQ(firsts.size(), 10u);
}

TEST_F(AccountRunTest, TheSameSeedGivesTheSameSaveFieldForField) {
    // No worker thread takes part in the build: the seed alone decides it.
    const auto first = DataManager::NewGameSave(DataManager::StartGameReq(1), store);
    // Built from the same store straight after the first, so it also shows that one build leaves
    // nothing behind that changes the next.
    const auto again = DataManager::NewGameSave(DataManager::StartGameReq(1), store);
    EXPECT_EQ(Json(*first), Json(*again));
    store->data->seed = first->seed + 1;
    const auto other = DataManager::NewGameSave(DataManager::StartGameReq(1), store);
    EXPECT_NE(Json(*first).find("\"configs\""), std::string::npos);
    EXPECT_NE(Json(*other), Json(*first)) << "another seed draws other riddles";
}

TEST_F(AccountRunTest, ASpentHeartPointIsWrittenToTheOwnedMonsterAndTheRun) {
    MonsterData::Monster& owned = store->data->monster.monsters.front().monster;
    owned.loyalty = -2;
    // The case needs a heart below Perfect, so this is checked before the run is built.
    ASSERT_NE(DataManager::GetMonsterHeartType(owned.id, owned.intimacy, owned.loyalty), DataManager::HeartType::Perfect);
    const auto save = DataManager::NewGameSave(DataManager::StartGameReq(1), store);
    // One point takes -2 to -1. The account and the run hold their own monster, so both are
    // checked.
    EXPECT_EQ(store->data->monster.monsters.front().monster.loyalty, -1);
    EXPECT_EQ(save->player->loyalty, -1);
    EXPECT_TRUE(save->disableRestart);
}

TEST_F(AccountRunTest, RunFactorsAddTheirStackedAbilityAndScore) {
    const auto setting = GameSetting::instance();
    auto& factor = *setting->simulateBattleSetting->factors.at(0);
    ASSERT_FALSE(setting->abilityMap.size() < 2);
    const auto authored = factor.ability;
    // Two abilities against a stack of three: the stack runs past the end of the array, so the
    // last entry is taken.
    factor.ability = {setting->abilityMap[0], setting->abilityMap[1]};
    DataManager::StartGameReq req(1);
    // Factor index 0, stacked three times, which also makes the score three times the factor's
    // own.
    req.runFactors.push_back({0, 3});
    const auto save = DataManager::NewGameSave(req, store);
    EXPECT_EQ(save->score, factor.score * 3);
    ASSERT_FALSE(save->slots.empty());
    EXPECT_EQ(save->slots.back().id, 2) << "the second ability of the factor, clamped to the array";
    EXPECT_TRUE(save->slots.back().init);

    DataManager::StartGameReq bad(1);
    // Indexes run from 0 to size - 1, so the size itself is the first one out of range.
    bad.runFactors.push_back({static_cast<int32_t>(setting->simulateBattleSetting->factors.size()), 1});
    EXPECT_THROW(DataManager::NewGameSave(bad, store), std::runtime_error);
    factor.ability = authored;
}

TEST_F(AccountRunTest, CiphertextsTooFewOrWithoutATypeAreRefused) {
    auto setting = GameSetting::instance();
    // The untouched settings pass, so the refusals below come from the edits.
    EXPECT_NO_THROW(DataManager::CheckNewRunSettings(*setting));
    auto& texts = setting->ciphertextSetting.ciphertexts;
    const auto all = texts;
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                               [](const auto& c) {
                                   return c->type == GameSetting::CiphertextSetting::Ciphertext::Type::Balanced;
                               }),
                texts.end());
    while (texts.size() < 10) texts.push_back(all.front());
    // The list was filled up to ten again, so the count is enough and the missing type is what
    // gets refused. This holds as long as the first ciphertext, used as filler, is not Balanced
    // itself.
    EXPECT_THROW(DataManager::CheckNewRunSettings(*setting), std::runtime_error) << "no balanced ciphertext";
    texts.assign(all.begin(), all.begin() + 3);
    // Goes through NewGameSave this time, to show that building a run refuses bad settings too.
    EXPECT_THROW(DataManager::NewGameSave(DataManager::StartGameReq(1), store), std::runtime_error) << "three only";
    texts = all;
}

TEST_F(AccountRunTest, TheStartResumesAClaimedRunAndARunLeftByAKill) {
    store->Save();
    // No login is made here, so the queue that StartGame's answer waits for has to be started by
    // hand.
    store->StartWorking();
    // Starts a game and runs up to three frames until the callback hands over a save; the result
    // is null if none came.
    const auto run = [&] {
        std::shared_ptr<GameData::Save> got;
        store->StartGame(DataManager::StartGameReq(1), [&](std::shared_ptr<GameData::Save> s) { got = s; });
        for (int i = 0; i < 3 && !got; ++i) app.Frame();
        return got;
    };
    const auto first = run();
    ASSERT_TRUE(first);
    EXPECT_TRUE(store->inGame);
    first->totalFloor = 4;
    store->data->game.claim = true;
    EXPECT_TRUE(store->HasGameSave(1));
    // Pointers are compared: the start must hand back the very same run, not an equal copy.
    EXPECT_EQ(run(), first) << "claimed: returned unchanged";
    // The claim is used up by one start, so the next call meets a run that nothing claimed.
    EXPECT_FALSE(store->data->game.claim);
    // Nothing claimed it: the run was killed. It goes on with what it marked given.
    const auto again = run();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->totalFloor, 4);
    // A run whose leader the settings no longer hold would block every start.
    again->player->id = 9999;
    const auto fresh = run();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, again);
    // The replacement is led by the account's first monster again, not by the id that was refused.
    EXPECT_EQ(fresh->player->id, store->data->monster.monsters.front().monster.id);
}

} // namespace
} // namespace game::testing
