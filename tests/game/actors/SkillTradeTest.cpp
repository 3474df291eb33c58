/*
 * Checks what a skill costs, when it can be used or offered, and how riddles pass between actors.
 * A skill is built in memory, given to an actor through LearnSkill and then used, and the tests
 * read the price, cooldown and counts kept in the actor's skill state. The riddle tests add
 * entries to the run's save and follow one from a seller or ghost to the player, to a companion
 * that carries it, and through a save and load. The fixtures change the global GameSetting, so
 * they must put it back after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/SeededRandom.h"
#include "engine/core/Time.h"
#include "game/abilities/Ability.h"
#include "game/actors/MonsterController.h"
#include "game/actors/controllers/GhostController.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"
#include "tests/game/support/SkillFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Kind = Skill::Kind;
using PriceType = Settings::SkillSetting::PriceType;
using PriceChange = Settings::SkillSetting::PriceChange;
using Rarity = Settings::SkillSettingTypes::Rarity;
using SkillPtr = std::shared_ptr<Settings::SkillSetting>;

// A skill that only sends a message, so it always applies; its one effect
// record tells its key effect.
SkillPtr Goods(std::vector<int32_t> price, PriceChange change = PriceChange::ChangeByFloor) {
    // The single Health record is the one the tests later retype to LearnSkill, JoinTeam or
    // LearnAbility, so effects.front() always exists on these skills.
    auto heal = testing::Fx(Kind::Health, Skill::Target::Source);
    heal->health.value = 1;
    SkillPtr s = testing::MakeSkill({heal});
    s->message = "Sold";
    s->price = std::move(price);
    s->priceChange = change;
    return s;
}

// The run's trade bonus set for every level mode, put back afterwards.
class SkillTradeTest : public testing::SkillFixture {
protected:
    // The base fixture goes first because the run and the settings used below must be ready. A
    // bonus of 1500 means a factor of 1.5, and level 2 selects the second entry of a price table.
    void SetUp() override {
        SkillFixture::SetUp();
        GameSetting& g = *GameSetting::instance();
        kept_ = {g.levelSetting.baseTradePriceBonus, g.guideLevelSetting.baseTradePriceBonus,
                 g.simulatorLevelSetting.baseTradePriceBonus};
        SetBonus(1500);
        run->save->curLevel = 2;
        trader = Foe(4, Stand::Neutral);
    }
    // GameSetting is shared by the whole process, so a bonus left behind would change prices in
    // later tests.
    void TearDown() override {
        GameSetting& g = *GameSetting::instance();
        g.levelSetting.baseTradePriceBonus = kept_[0];
        g.guideLevelSetting.baseTradePriceBonus = kept_[1];
        g.simulatorLevelSetting.baseTradePriceBonus = kept_[2];
        SkillFixture::TearDown();
    }
    // All three modes are set, so the expected prices do not depend on which mode the run is in.
    static void SetBonus(int32_t bonus) {
        GameSetting& g = *GameSetting::instance();
        g.levelSetting.baseTradePriceBonus = bonus;
        g.guideLevelSetting.baseTradePriceBonus = bonus;
        g.simulatorLevelSetting.baseTradePriceBonus = bonus;
    }
    bool Sell(const SkillPtr& s, int32_t trade = 1000) {
        // The trade value is set before the skill is learned, because the price checked afterwards
        // is worked out with it. A value of 0 makes the actor no trader.
        trader->SetTrade(trade);
        return trader->LearnSkill(AssetRef<Settings::SkillSetting>(s), nullptr, 0, false, false, false);
    }
    // Holds the normal, guide and simulator bonuses in that order; TearDown reads them back by
    // index.
    std::vector<int32_t> kept_;
    MonsterController* trader = nullptr;
};

TEST_F(SkillTradeTest, PricesByKeyEffectAsATable) {
    // The three entries differ, so the result shows which one was read: level 2 takes 11, and 11 x
    // 1.5 = 16.5 is cut to 16. The teaching skill's own entry of 1 would give 1.
    auto taught = Goods({7, 11, 13});
    auto learnSkill = Goods({1});
    learnSkill->effects.front()->type = Kind::LearnSkill;
    learnSkill->effects.front()->skillToLearn.skill = AssetRef<Settings::SkillSetting>(taught);
    auto join = Goods({1});
    join->effects.front()->type = Kind::JoinTeam;
    auto ability = TaggedSetting({});
    // The price of a taught ability comes from this record's value, 40 x 1.5 = 60, and not from
    // the skill's own table.
    ability->effects.front()->value = 40;
    auto learnAbility = Goods({1});
    learnAbility->effects.front()->type = Kind::LearnAbility;
    learnAbility->effects.front()->abilityToLearn.ability = AssetRef<Settings::AbilitySetting>(ability);
    auto missingQuality = Goods({1});
    missingQuality->effects.front()->type = Kind::LearnAbility;
    missingQuality->effects.front()->abilityToLearn.ability = AssetRef<Settings::AbilitySetting>(ability);
    // The ability has no record for this quality, so the lookup finds nothing and the price is 0,
    // not a fallback to another quality.
    missingQuality->effects.front()->abilityToLearn.quality = MonsterController::AbilityQuality::Excellent;
    // A price in health ignores both the floor and the bonus: the first entry, 25, is charged as
    // it stands, even by an actor that is no trader.
    auto byHealth = Goods({25, 99});
    byHealth->priceType = PriceType::MaxHealth;
    struct Case {
        const char* name;
        SkillPtr skill;
        int32_t trade;
        int32_t price;
    };
    const Case cases[] = {
        {"by floor, level 2", Goods({10, 20, 30}), 1000, 30},   // 20 x 1.5
        {"by floor, short table", Goods({10}), 1000, 15},        // clamped
        {"empty table", Goods({}), 1000, 0},
        {"teaches a skill", learnSkill, 1000, 16},               // floor(11 x 1.5)
        {"joins the team", join, 1000, 150},
        {"teaches an ability", learnAbility, 1000, 60},
        {"no record of that quality", missingQuality, 1000, 0},
        {"no trader", Goods({10, 20}), 0, 0},
        {"health price, no bonus", byHealth, 0, 25},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Sell(c.skill, c.trade)) << c.name;
        EXPECT_EQ(trader->skill.price, c.price) << c.name;
        EXPECT_EQ(trader->skill.priceType, c.skill->priceType) << c.name;
    }
    // A level that sells at a discount rounds down; the trade factor itself is the buyer's.
    SetBonus(800);
    // 21 x 0.8 = 16.8 is cut to 16. If the trade value of 500 were applied here as well, the price
    // would be 8.
    ASSERT_TRUE(Sell(Goods({10, 21, 30}), 500));
    EXPECT_EQ(trader->skill.price, 16);
}

TEST_F(SkillTradeTest, ByTimesTheSecondSaleCostsTheSecondEntryAndFreesCostNothing) {
    int changes = 0;
    // Subscribed before the sale, so the first pricing can be counted too.
    trader->onPriceChanges.Add([&] { ++changes; });
    ASSERT_TRUE(Sell(Goods({10, 20}, PriceChange::ChangeByTimes)));
    EXPECT_EQ(trader->skill.price, 15);
    trader->SetFrees(1);
    EXPECT_EQ(trader->skill.price, 0) << "a free sale";
    // A free sale still counts as a use. It spends the free one and raises timesused to 1, which
    // moves the price to the second entry, 20 x 1.5 = 30.
    ASSERT_TRUE(trader->UseSkill(player, true));
    EXPECT_EQ(trader->skill.frees, 0);
    EXPECT_EQ(trader->skill.timesused, 1);
    EXPECT_EQ(trader->skill.price, 30) << "the free sale is spent: the second entry, x 1.5";
    ASSERT_TRUE(trader->UseSkill(player, true));
    EXPECT_EQ(trader->skill.price, 30) << "every later sale keeps the last entry";
    // The count matches the three different prices, 15, 0 and 30. The last sale leaves the price
    // at 30 and adds no change.
    EXPECT_EQ(changes, 3);
    trader->SetFrees(-4);
    EXPECT_EQ(trader->skill.frees, 0) << "never below none";
}

TEST_F(SkillTradeTest, SkillUsedAsATable) {
    MonsterController* a = Foe(6);
    EXPECT_FALSE(a->SkillUsed()) << "no skill is not a used skill";
    auto rooms = Goods({});
    rooms->rooms = 2;
    // With the fifth argument true the skill starts in its cooldown, so it counts as used before
    // anyone has used it.
    ASSERT_TRUE(a->LearnSkill(AssetRef<Settings::SkillSetting>(rooms), nullptr, 0, false, true, false));
    EXPECT_TRUE(a->SkillUsed()) << "a full room cooldown";
    EXPECT_FALSE(a->UseSkill(nullptr, true));
    // A charge of 2 covers the whole cooldown of 2 rooms and makes the skill ready.
    a->ChargeSkill(2, false);
    EXPECT_FALSE(a->SkillUsed());
    auto timed = Goods({});
    timed->cooldown = 10.0f;
    ASSERT_TRUE(a->LearnSkill(AssetRef<Settings::SkillSetting>(timed), nullptr, 0, false, false, false));
    app.Frame();
    ASSERT_TRUE(a->UseSkill(nullptr, true));
    EXPECT_TRUE(a->SkillUsed()) << "cooling for 10 s";
    // Moving lastused back by exactly 10 s tests the boundary without running frames: a cooldown
    // that has just elapsed no longer blocks the skill.
    a->skill.lastused = engine::Time::time() - 10.0f;
    EXPECT_FALSE(a->SkillUsed());
    auto once = Goods({});
    once->times = 1;
    ASSERT_TRUE(a->LearnSkill(AssetRef<Settings::SkillSetting>(once), nullptr, 0, false, false, false));
    ASSERT_TRUE(a->UseSkill(nullptr, true));
    EXPECT_EQ(a->skill.times, 0);
    EXPECT_TRUE(a->SkillUsed()) << "no uses left";
}

TEST_F(SkillTradeTest, ANeutralSellerVanishesByTheFloorsSeededDraw) {
    auto s = Goods({});
    s->refreshDisappearProbability = 500;
    // The same draws from a copy of the floor's generator tell what must happen.
    engine::SeededRandom expected = *run->GetCurrentRandom();
    for (int i = 0; i < 8; ++i) {
        MonsterController* seller = Foe(2.0f * static_cast<float>(i), Stand::Neutral);
        ASSERT_TRUE(seller->LearnSkill(AssetRef<Settings::SkillSetting>(s), nullptr, 0, false, false, false));
        ASSERT_TRUE(seller->UseSkill(player, true));
        // The probability is in thousandths, so 500 is an even chance. The draw comes after
        // UseSkill and once per seller, keeping the copy in step with the floor's generator.
        const bool gone = expected.Next(0, 1000) < 500;
        EXPECT_EQ(seller->HP <= 0, gone) << i;
    }
    EXPECT_TRUE(expected == *run->GetCurrentRandom()) << "one draw a use, from the floor's generator";
    // A Harm user never draws.
    MonsterController* foe = Foe(20);
    // The same skill with the same probability is used here, so the unchanged generator is due to
    // the user's stand alone.
    ASSERT_TRUE(foe->LearnSkill(AssetRef<Settings::SkillSetting>(s), nullptr, 0, false, false, false));
    ASSERT_TRUE(foe->UseSkill(player, true));
    EXPECT_TRUE(expected == *run->GetCurrentRandom());
}

TEST_F(SkillTradeTest, WhatIsOfferedAndTheRarityBase) {
    EXPECT_EQ(trader->ProvideSkill(true), nullptr) << "nothing carried";
    EXPECT_FALSE(trader->LotterySkill()) << "no lottery to draw from";
    auto s = Goods({});
    s->rarity = Rarity::Blue;
    s->times = 1;
    ASSERT_TRUE(Sell(s));
    // The argument decides whether a used-up skill is still returned: false gives only one that
    // can be used, true gives it either way.
    EXPECT_EQ(trader->ProvideSkill(false), &trader->skill);
    EXPECT_TRUE(trader->MonBaseShouldShow());
    EXPECT_EQ(trader->MonBaseRarity(), 1);
    // The only use is spent here, which also hides the base and drops its rarity from 1 to 0.
    ASSERT_TRUE(trader->UseSkill(player, true));
    EXPECT_EQ(trader->ProvideSkill(false), nullptr) << "used up";
    EXPECT_EQ(trader->ProvideSkill(true), &trader->skill);
    EXPECT_FALSE(trader->MonBaseShouldShow());
    EXPECT_EQ(trader->MonBaseRarity(), 0);

    MonsterController* foe = Foe(8);
    ASSERT_TRUE(foe->LearnSkill(AssetRef<Settings::SkillSetting>(Goods({})), nullptr, 0, false, false, false));
    EXPECT_EQ(foe->ProvideSkill(true), nullptr) << "a Harm actor offers nothing";
    EXPECT_FALSE(foe->MonBaseShouldShow());

    struct Case {
        Rarity rarity;
        Kind kind;
        int32_t base;
    };
    auto purple = Goods({});
    purple->rarity = Rarity::Purple;
    const Case cases[] = {
        {Rarity::White, Kind::Health, 0},
        {Rarity::Purple, Kind::Health, 2},
        {Rarity::Auto, Kind::Health, 0},
        {Rarity::Auto, Kind::LearnAbility, 2},
        {Rarity::Auto, Kind::LearnSkill, 2},  // the taught skill's Purple, less one
    };
    // A rarity set on the skill wins over its effect. With Auto the effect kind decides: Health
    // gives 0, LearnAbility gives 2, and LearnSkill follows the taught skill. Both references are
    // filled in for every case, so only the kind selects what is read.
    for (const Case& c : cases) {
        auto g = Goods({});
        g->rarity = c.rarity;
        g->effects.front()->type = c.kind;
        g->effects.front()->abilityToLearn.ability = AssetRef<Settings::AbilitySetting>(TaggedSetting({}));
        g->effects.front()->skillToLearn.skill = AssetRef<Settings::SkillSetting>(purple);
        MonsterController* seller = Foe(10, Stand::Neutral);
        ASSERT_TRUE(seller->LearnSkill(AssetRef<Settings::SkillSetting>(g), nullptr, 0, false, false, false));
        EXPECT_EQ(seller->MonBaseRarity(), c.base) << static_cast<int>(c.rarity) << " " << static_cast<int>(c.kind);
        seller->SetTalk({"hello"}, nullptr);
        EXPECT_TRUE(seller->HasTalk());
        EXPECT_FALSE(seller->MonBaseShouldShow()) << "a talker shows no base";
    }
}

// The run's riddles: two settings ciphertexts and one run entry whose real
// skill is the first, with one decoy.
class CiphertextTest : public SkillTradeTest {
protected:
    void SetUp() override {
        SkillTradeTest::SetUp();
        GameSetting& g = *GameSetting::instance();
        // The whole setting is copied before its list is cleared and refilled, so TearDown can
        // restore it in one assignment.
        keptTexts_ = g.ciphertextSetting;
        keptGhost_ = g.specialSummons.ghost;
        real = Goods({});
        decoy = Goods({});
        g.ciphertextSetting.ciphertexts.clear();
        for (const SkillPtr& s : {real, decoy}) {
            auto c = std::make_shared<GameSetting::CiphertextSetting::Ciphertext>();
            c->skill = AssetRef<Settings::SkillSetting>(s);
            g.ciphertextSetting.ciphertexts.push_back(c);
        }
        // Index 0 in ciphertexts is the real skill and index 1 the decoy, while realorder is the
        // place where the real one is shown. Using 1 there makes the shown order differ from the
        // stored order, so a mix-up of the two is caught.
        GameData::Save::Ciphertexts::Config entry;
        entry.variation = 2;
        entry.realorder = 1;
        entry.ciphertexts = {0, 1};
        // Two equal entries make 0 and 1 valid indexes in the run, while 5 and 7 lie outside it.
        run->save->ciphertexts.configs = {entry, entry};
        // The recipe for the companion that the player gets along with a riddle.
        auto recipe = std::make_shared<SummonInfo>();
        recipe->types = {MonsterController::Type::Default};
        g.specialSummons.ghost = recipe;
    }
    void TearDown() override {
        GameSetting& g = *GameSetting::instance();
        g.ciphertextSetting = keptTexts_;
        g.specialSummons.ghost = keptGhost_;
        SkillTradeTest::TearDown();
    }
    GameSetting::CiphertextSetting keptTexts_;
    std::shared_ptr<SummonInfo> keptGhost_;
    SkillPtr real, decoy;
};

TEST_F(CiphertextTest, AnUnreadRiddleShowsItsSkillAmongDecoys) {
    EXPECT_FALSE(trader->BindSkillWithCiphertext(0)) << "no skill to bind";
    ASSERT_TRUE(Sell(real));
    EXPECT_FALSE(trader->BindSkillWithCiphertext(5)) << "an entry the run does not hold";
    // -1 stands for no riddle, and a failed bind must leave it so.
    EXPECT_EQ(trader->skill.ciphertext, -1);
    ASSERT_TRUE(trader->BindSkillWithCiphertext(0));
    // ProvideSkill is called before each look at confuseSkills, both while the riddle is unread
    // and after it has been read, so the list reflects the current state.
    ASSERT_TRUE(trader->ProvideSkill(false));
    ASSERT_EQ(trader->skill.confuseSkills.size(), 2u);
    EXPECT_EQ(trader->skill.confuseSkills[0].get(), decoy.get());
    EXPECT_EQ(trader->skill.confuseSkills[1].get(), real.get()) << "the real one at its authored place";
    run->InterpreteCiphertext(0);
    trader->ProvideSkill(false);
    EXPECT_TRUE(trader->skill.confuseSkills.empty()) << "read: no decoys";
}

TEST_F(CiphertextTest, TheGhostHandsItsRiddleToThePlayerWhoseCompanionCarriesIt) {
    MONGhost* ghost = SpawnAs<MONGhost>(kSlime, Stand::Neutral, MonsterController::Type::Default, engine::Vector3(5, 0, 0));
    // One call fills the index, the run entry, the ciphertext and the ghost's own skill, which the
    // checks below compare with the real skill and not the decoy.
    ghost->SetCiphertext(1);
    EXPECT_EQ(ghost->index, 1);
    ASSERT_TRUE(ghost->config());
    EXPECT_EQ(ghost->ciphertext->skill.get(), real.get());
    EXPECT_EQ(ghost->skill.skill.get(), real.get());
    EXPECT_EQ(ghost->skill.ciphertext, 1);
    const int32_t hp = player->HP;
    // The refusal must leave the ghost's riddle in place, since the player takes it in the next
    // step.
    EXPECT_FALSE(ghost->UseSkill(Foe(9), true)) << "only the player takes a riddle";
    ASSERT_TRUE(ghost->UseSkill(player, true));
    EXPECT_EQ(player->HP, hp) << "the ghost never applies its skill";
    EXPECT_EQ(player->ciphertext, 1);
    MonsterController* companion = player->ghost.get();
    ASSERT_TRUE(companion);
    EXPECT_EQ(companion->skill.skill.get(), real.get());
    EXPECT_EQ(companion->skill.ciphertext, 1);
    // A second request must fail without touching the riddle held, whether it names the same entry
    // or an invalid one.
    EXPECT_FALSE(player->GetCiphertext(1)) << "already held";
    EXPECT_FALSE(player->GetCiphertext(7)) << "an entry the run does not hold";
    EXPECT_EQ(player->ciphertext, 1) << "the riddle held stays";
    // Using the companion's riddle skill reads the riddle.
    ASSERT_TRUE(companion->UseSkill(player, true));
    // Reading is recorded in the run's save, so it outlasts the companion. The player then holds
    // no riddle and the reference to the companion is cleared.
    EXPECT_TRUE(run->save->ciphertexts.configs[1].interpreted);
    EXPECT_EQ(player->ciphertext, -1);
    EXPECT_FALSE(player->ghost);
}

// A resumed run: a fresh player reads the riddle held at the checkpoint.
TEST_F(CiphertextTest, ARiddleHeldAtACheckpointComesBackWithItsCompanion) {
    ASSERT_TRUE(player->GetCiphertext(1));
    GameData::Save save;
    player->Save(save);
    ASSERT_EQ(save.ciphertext, 1);
    struct Case {
        int32_t saved;
        int32_t held;
    } cases[] = {{1, 1}, {-1, -1}, {7, -1}};
    // A saved 1 is restored, -1 means none was held, and 7 names no entry in the run, so it loads
    // as -1 and not as a broken riddle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        PlayerController* fresh = SpawnAs<PlayerController>(kSlime, Stand::Help);
        // The run points at the new player before Load, so anything that asks the run for its
        // player during loading finds this one and not the old one.
        run->player = fresh;
        save.ciphertext = c.saved;
        fresh->Load(save);
        EXPECT_EQ(fresh->ciphertext, c.held);
        EXPECT_EQ(static_cast<bool>(fresh->ghost), c.held >= 0) << "a companion carries the riddle";
        GameData::Save again;
        fresh->Save(again);
        EXPECT_EQ(again.ciphertext, c.held) << "a later save writes what is held";
        // Without a riddle there is no companion to examine, and the lines below would dereference
        // an empty reference.
        if (c.held < 0) continue;
        MonsterController* companion = fresh->ghost.get();
        EXPECT_EQ(companion->skill.skill.get(), real.get());
        EXPECT_EQ(companion->skill.ciphertext, c.held);
        ASSERT_TRUE(companion->UseSkill(fresh, true)) << "the riddle can be taken again";
        EXPECT_TRUE(run->save->ciphertexts.configs[1].interpreted);
        EXPECT_EQ(fresh->ciphertext, -1);
    }
}

TEST_F(CiphertextTest, AFirstReadingGetsTheCompanionsFarewellAndARepeatedOneNone) {
    struct Case {
        bool readBefore;
        bool standsAfterOneSecond;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readBefore);
        // The flag is set before the riddle is taken, because it decides whether the companion
        // stays for a farewell or leaves at once.
        run->save->ciphertexts.configs[0].interpreted = c.readBefore;
        ASSERT_TRUE(player->GetCiphertext(0));
        // The test keeps its own reference because using the skill clears player->ghost. It also
        // tests false once the actor is destroyed, hence the check before Alive.
        const engine::Ref<MonsterController> companion = player->ghost;
        ASSERT_TRUE(companion);
        ASSERT_TRUE(companion->UseSkill(player, true));
        EXPECT_FALSE(player->ghost);
        EXPECT_EQ(player->ciphertext, -1);
        app.RunFor(1.0f);
        // After a first reading the companion still stands at 1.0 s and is gone by 2.5 s. After a
        // repeated one it is already gone at 1.0 s.
        EXPECT_EQ(companion && companion->Alive(), c.standsAfterOneSecond);
        if (c.standsAfterOneSecond) {
            EXPECT_FALSE(companion->summoner) << "released before it talks";
        }
        app.RunFor(1.5f);
        EXPECT_FALSE(companion && companion->Alive()) << "gone after its two seconds";
        // More time runs out here so that nothing timed from this case reaches into the next one.
        app.RunFor(3.0f);
    }
}

} // namespace
} // namespace game
