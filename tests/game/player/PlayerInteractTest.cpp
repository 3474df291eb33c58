/*
 * Follows the player's dealings with a trader, from walking into reach to paying, being refused or
 * learning, and then the choice of whose skill the button uses. In the first fixture a trigger
 * collider finds the trader, and the trader's carried skill holds the price. Tests either walk
 * there with the stick or set the target directly when only the deal matters. The second fixture
 * has summons that carry skills, and the player picks one of them or itself as the active source.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/input/InputFeed.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerFixture.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"
#include "game/support/SkillFixture.h"
#include "game/ui/hud/GameUI.h"
#include "tests/game/ui/HudParts.h"

namespace game::testing {
namespace {

using Stand = MonsterController::Stand;
using Kind = Skill::Kind;
using PriceType = Settings::SkillSettingTypes::PriceType;

// A skill that always applies (it sends a message), tagged "Fire".
SkillSettingPtr Goods(PriceType priceType = PriceType::Coin) {
    // The heal goes to the source of the skill and is small, so it does not disturb the shares and
    // coins the tests compare.
    SkillEffectPtr heal = Fx(Kind::Health, Skill::Target::Source);
    heal->health.value = 1;
    SkillSettingPtr s = MakeSkill({heal});
    s->message = "Sold";
    s->priceType = priceType;
    // The tag ends up in the run's save after a purchase, which is how the tests see that a sale
    // was recorded.
    s->tags = {"Fire"};
    return s;
}

// The player's object carries its interaction trigger; a trader stands 40
// units to the right, out of its reach.
class PlayerInteractTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        engine::GameObject* object = player->gameObject();
        reach = object->AddComponent<engine::SphereCollider>();
        // As a trigger it reports overlaps without pushing the trader away.
        reach->SetIsTrigger(true);
        // The trader stands at 40, so with a radius of 15 the player has to walk before they
        // touch.
        reach->SetRadius(15.0f);
        object->layer = engine::LayerMask::NameToLayer("Help");
        player->interact = reach;
        ui = engine::GameObject::CreateWith<engine::RectTransform>("GameUI")->AddComponent<GameUI>();
        // Fills in the widgets the tests read later, such as the coin counter and the player
        // panel.
        testing::HudParts::Build(*ui);
        player->gameUI = ui;
        trader = Spawn(kSlime, Stand::Neutral, MonsterController::Type::Default, engine::Vector3(40, 0, 0));
        app.Frame();
    }
    // The trader offers the skill at that price and trade.
    void Offer(const SkillSettingPtr& s, int32_t price, int32_t trade = 1000) {
        // Price and trade are set after LearnSkill, so that the given numbers are the ones in
        // force. The trade is in thousandths: 1000 asks the full price, 500 half of it and 0
        // nothing.
        ASSERT_TRUE(trader->LearnSkill(AssetRef<Settings::SkillSetting>(s), nullptr, 0, false, false, false));
        trader->skill.trade = trade;
        trader->skill.price = price;
        trader->skill.priceType = s->priceType;
    }
    // Walks the team right or left for that many frames, as the stick is held.
    void Walk(float x, int frames) {
        engine::InputFeed::SetAxis("Horizontal", x);
        for (int i = 0; i < frames; ++i) app.Frame();
        engine::InputFeed::SetAxis("Horizontal", 0.0f);
        // One more frame with the stick at rest, so the player has read the stop before the test
        // looks.
        app.Frame();
    }
    // Walks right until the trader is the interact target (at most 5 s).
    void WalkToTrader() {
        engine::InputFeed::SetAxis("Horizontal", 1.0f);
        // Stops as soon as there is a target, so the player stands at the edge of reach and not on
        // top of the trader.
        for (int i = 0; i < 300 && !player->InteractTarget(); ++i) app.Frame();
        engine::InputFeed::SetAxis("Horizontal", 0.0f);
        app.Frame();
        // Also catches the loop running out of its 300 frames without a contact.
        ASSERT_EQ(player->InteractTarget(), trader);
    }
    // Holds the button for one frame and runs another after the release, so the next call counts
    // as a new press.
    void PressSkillButton() {
        engine::InputFeed::PressButton("Act4");
        app.Frame();
        engine::InputFeed::ReleaseButton("Act4");
        app.Frame();
    }

    engine::SphereCollider* reach = nullptr;
    GameUI* ui = nullptr;
    MonsterController* trader = nullptr;
};

TEST_F(PlayerInteractTest, WalkingOntoATraderMakesItTheTargetAndWalkingAwayDropsIt) {
    Offer(Goods(), 10);
    EXPECT_FALSE(player->InteractTarget()) << "out of reach at first";
    // Compared as a difference, because SetUp may already have raised guide triggers.
    const int guides = player->guideTriggers;
    WalkToTrader();
    // The link has two ends, the player's provider and the trader's interactor. They are set
    // together and, as the end of the test checks, cleared together.
    EXPECT_EQ(player->provider(), static_cast<Provider*>(trader));
    EXPECT_EQ(trader->interactor.get(), static_cast<Interactor*>(player));
    EXPECT_TRUE(player->Interacting());
    EXPECT_GT(player->guideTriggers, guides) << "the Interact guide trigger";
    // The trader turns to face the player while it interacts.
    app.Frame();
    // The player came from the left, so facing it means a negative x.
    EXPECT_LT(trader->faceDir.x, 0.0f);

    // Two seconds back to the left are enough to leave the reach.
    Walk(-1.0f, 120);
    EXPECT_FALSE(player->InteractTarget());
    EXPECT_FALSE(player->provider());
    EXPECT_FALSE(trader->interactor);
}

TEST_F(PlayerInteractTest, NothingToOfferIsNoTargetAndAFightSwitchesTheTriggerOff) {
    // One second to the right brings the player into contact with the trader, which has nothing to
    // offer yet.
    Walk(1.0f, 60);
    EXPECT_FALSE(player->InteractTarget()) << "no skill and no talk: nothing to interact with";
    Offer(Goods(), 10);
    // The player does not move here, so the target can only come from testing the standing contact
    // again.
    app.Frame();
    EXPECT_EQ(player->InteractTarget(), trader) << "a contact that lasts is tested again";
    player->OnStartFight();
    // With the collider off, no contact can set a target during the fight. The current target has
    // to be dropped as well.
    EXPECT_FALSE(reach->enabled());
    EXPECT_FALSE(player->InteractTarget());
    player->OnClearFight();
    EXPECT_TRUE(reach->enabled());
}

TEST_F(PlayerInteractTest, TheSkillButtonBuysForCoinsWithTheDiscount) {
    SkillSettingPtr once = Goods();
    once->times = 1;  // sold once: afterwards the trader has nothing to offer
    Offer(once, 100);
    player->shopDiscount.Attribute(200);
    // The 90 coins cover the discounted 80 but not the full 100, so the discount has to count when
    // the purse is checked and not only when it is charged.
    player->coin = 90;
    WalkToTrader();
    PressSkillButton();
    EXPECT_EQ(player->coin, 10) << "100 x 1000/1000 x 800/1000 = 80";
    EXPECT_FALSE(player->InteractTarget()) << "a purchase ends the interaction";
    // The skill is allowed one use, so this also explains why the trader is no target any more.
    EXPECT_EQ(trader->skill.timesused, 1);
    ASSERT_EQ(run->save->skillTags.size(), 1u);
    EXPECT_EQ(run->save->skillTags[0], "Fire");
    EXPECT_EQ(player->interactions, 1);
}

TEST_F(PlayerInteractTest, PricesAndRefusalsByPriceType) {
    // For health and shield the price is a percentage of the maximum, scaled by the trade. A
    // shield price of 40 at a trade of 500 asks 20 %, which leaves 0.8, and a health price of 30
    // at 1000 leaves 0.7.
    struct Case {
        PriceType type;
        int32_t price, trade, coins;
        float share;  // the share of maximum health or shield left
        bool bought;
        int32_t coinsAfter;
        float shareAfter;
    } cases[] = {
        {PriceType::Coin, 100, 0, 0, 1.0f, true, 0, 1.0f},        // a trade of 0 is free
        {PriceType::Coin, 50, 1000, 49, 1.0f, false, 49, 1.0f},    // too few coins
        {PriceType::MaxHealth, 30, 1000, 0, 1.0f, true, 0, 0.7f},
        {PriceType::MaxHealth, 30, 1000, 0, 0.25f, false, 0, 0.25f},  // 25 % left of 30 asked
        {PriceType::MaxShield, 40, 500, 0, 1.0f, true, 0, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The trader carries one skill at a time, so the offer of the last round goes first.
        trader->ForgetSkill();
        Offer(Goods(c.type), c.price, c.trade);
        // The uses are compared as a difference, so the check does not depend on the count
        // starting at 0.
        const int32_t used = trader->skill.timesused;
        player->coin = c.coins;
        // Coin rows watch the health multiplier too, where it has to stay at 1: paying with coins
        // must not touch health.
        auto& zone = c.type == PriceType::MaxShield ? player->pollutedShieldMultiplier : player->pollutedHealthMultiplier;
        zone->Attribute(c.share);
        // Sets the target directly, because the walk is covered elsewhere and would only cost
        // frames.
        player->SetInteractTarget(trader);
        // True means the press was dealt with, not that something was bought. Refused rows return
        // true as well, so the use count tells them apart.
        EXPECT_TRUE(player->InteractWithProvider(true));
        EXPECT_EQ(player->coin, c.coinsAfter);
        EXPECT_FLOAT_EQ(zone->Attribute(), c.shareAfter);
        EXPECT_EQ(trader->skill.timesused - used, c.bought ? 1 : 0);
        // Both multipliers start each round whole and without a target. The health one is shared
        // by several rows, so a share left over would spoil the next.
        zone->Attribute(1.0f);
        player->SetInteractTarget(nullptr);
    }
}

TEST_F(PlayerInteractTest, ATalkerTalksBeforeItSells) {
    trader->SetTalk({"100001"}, {});
    Offer(Goods(), 5);
    // Exactly the price, so an unchanged purse shows that the press went to the talk and not that
    // the money was short.
    player->coin = 5;
    player->SetInteractTarget(trader);
    EXPECT_TRUE(player->InteractWithProvider(true));
    EXPECT_EQ(player->coin, 5) << "the first press talks";
    EXPECT_EQ(trader->talking, 1);
}

TEST_F(PlayerInteractTest, PayingCoinsShowsTheCountAndAnEmptyPurseTellsTheAbilities) {
    TriggerRecorder* recorder = AddRecorder(player);
    struct Case {
        int32_t coins, count;
        bool force, paid;
        int32_t left;
        int outOfGold;  // OnPlayerOutOfGold fired so far
    } cases[] = {
        {9, 10, false, false, 9, 0},  // short and not forced: nothing changes
        {9, 0, true, false, 9, 0},    // nothing to pay
        {20, 5, false, true, 15, 0},
        {9, 10, true, true, 0, 1},    // forced past the purse: empty, and the abilities hear of it
    };
    for (const Case& c : cases) {
        // Each row sets its own coins and does not build on the row before. Only the trigger count
        // runs on through the table.
        player->coin = c.coins;
        // False covers both a short purse without force and a count of 0, which is refused even
        // when forced.
        EXPECT_EQ(player->DecCoin(c.count, c.force), c.paid) << c.coins << " " << c.count;
        EXPECT_EQ(player->coin, c.left);
        // The counter is compared only after a payment, because a refusal leaves the coins as they
        // were.
        if (c.paid) {
            EXPECT_EQ(ui->coinNum->number(), c.left) << "the counter shows it";
        }
        // The trigger fires when the purse becomes empty, here only in the last row: 9 coins
        // forced to pay 10 leave 0, not -1.
        EXPECT_EQ(recorder->Count(Ability::When::OnPlayerOutOfGold), c.outOfGold);
    }
}

// With no target there is nothing to deal with, which is the case where the call returns false.
TEST_F(PlayerInteractTest, WithoutAProviderTheButtonRefuses) { EXPECT_FALSE(player->InteractWithProvider(true)); }

TEST_F(PlayerInteractTest, ARefusedLessonOpensThePanelAndARecycleTakesNoCoinsForARefusedUse) {
    auto lesson = Fx(Kind::LearnAbility, Skill::Target::Target);
    lesson->abilityToLearn.ability = AssetRef<Settings::AbilitySetting>(TaggedSetting({}));
    SkillSettingPtr teach = MakeSkill({lesson});
    teach->rooms = 3;
    Offer(teach, 50);
    player->coin = 40;
    player->SetInteractTarget(trader);
    // The purse is checked first: 40 coins do not reach the price of 50, and nothing is used or
    // charged.
    EXPECT_FALSE(player->RecycleLearnAbilitySkill(PlayerController::PropertyType::Health)) << "short of coins";
    EXPECT_EQ(player->coin, 40);

    player->coin = 60;
    trader->skill.rooms = 2;  // on its room cooldown: the use is refused
    // Now the 60 coins would do, but the use itself is refused. The coins may only be taken after
    // the use has succeeded.
    EXPECT_FALSE(player->RecycleLearnAbilitySkill(PlayerController::PropertyType::Health));
    EXPECT_EQ(player->coin, 60) << "a refused use costs nothing";

    trader->skill.rooms = 0;
    const int32_t learned = static_cast<int32_t>(player->abilities.size());
    // With coins and cooldown both in order the price is taken, 60 - 50 = 10, and the interaction
    // ends.
    EXPECT_TRUE(player->RecycleLearnAbilitySkill(PlayerController::PropertyType::Health));
    EXPECT_EQ(player->coin, 10);
    // The recycle path pays but must not add the ability, or the panel would add it a second time.
    EXPECT_EQ(static_cast<int32_t>(player->abilities.size()), learned) << "the panel applies the lesson itself";
    EXPECT_FALSE(player->InteractTarget());
}

TEST_F(PlayerInteractTest, ALessonTheTargetRefusesOpensThePlayerPanel) {
    // The player holds the ability already, so the lesson is refused.
    auto held = TaggedSetting({});
    ASSERT_TRUE(player->LearnCertainAbility(held, false, 1 << 30, false, MonsterController::LearnTrigger::None));
    auto lesson = Fx(Kind::LearnAbility, Skill::Target::Target);
    lesson->abilityToLearn.ability = AssetRef<Settings::AbilitySetting>(held);
    Offer(MakeSkill({lesson}), 30);
    // The 99 coins cover the price of 30, so the refusal comes from the lesson and not from the
    // purse.
    player->coin = 99;
    const int32_t opened = ui->playerInfoOpened;
    player->SetInteractTarget(trader);
    // The refused lesson still counts as dealt with, because the panel opened in its place.
    EXPECT_TRUE(player->InteractWithProvider(true));
    EXPECT_EQ(player->coin, 99);
    EXPECT_EQ(ui->playerInfoOpened, opened + 1);
    EXPECT_TRUE(ui->playerInfo.offers);
    // The panel gets the same setting object the trader offered, together with its price, so that
    // the deal can be finished there.
    EXPECT_EQ(ui->playerInfo.offered.ability.get(), held.get());
    EXPECT_EQ(ui->playerInfo.price, 30);
    EXPECT_EQ(player->InteractTarget(), trader) << "a refusal keeps the interaction";
}

// --- the skill button's sources ---

class PlayerSkillSourceTest : public PlayerFixture {
protected:
    // A plain GameUI without its parts is enough here, because these tests do not touch coins or
    // panels.
    void SetUp() override {
        PlayerFixture::SetUp();
        player->gameUI = engine::GameObject::Create("GameUI")->AddComponent<GameUI>();
    }
    // A summon following the player, carrying a skill when asked.
    MonsterController* Follower(bool carries) {
        // Placed 20 units to the left, on the player's side, as Help.
        MonsterController* m = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, engine::Vector3(-20, 0, 0));
        // Learned before the summoning, so the player can see the skill as soon as the summon
        // joins.
        if (carries) m->LearnSkill(AssetRef<Settings::SkillSetting>(Goods()), nullptr, 0, false, false, false);
        auto info = std::make_shared<SummonInfo>();
        info->depand = true;
        info->distance = 0.0f;
        info->monsters.emplace_back(m->Monster());
        // Adds the monster to player->summons. The order of these calls sets the order in which
        // the sources are cycled.
        player->Summon(info, m->transform()->position(), -1);
        return m;
    }
};

TEST_F(PlayerSkillSourceTest, ThePreferredSourceWrapsToTheFirstSummonCarryingASkill) {
    MonsterController* a = Follower(true);
    MonsterController* b = Follower(false);
    ASSERT_EQ(player->summons.size(), 2u);
    EXPECT_EQ(player->GetActiveSkillSource(), a) << "without a skill of its own the first source becomes active";
    // Source 0 is the player itself and the summons follow from 1, so 2 means the second summon.
    player->skillSource = 2;
    EXPECT_EQ(player->GetActiveSkillSource(), a) << "the second carries none: wraps to the first";
    player->skillSource = 0;
    // Asking for the player itself is honoured even though it carries no skill: only an unusable
    // summon starts a search.
    EXPECT_EQ(player->GetActiveSkillSource(), player);
    const std::vector<MonsterController*> sources = player->GetAvailableSkillSources();
    // Only sources that carry a skill are listed, which leaves out both the player and the second
    // summon.
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0], a);
    (void)b;
}

TEST_F(PlayerSkillSourceTest, NextAndMainSkillButtonsCycleTheSources) {
    player->LearnSkill(AssetRef<Settings::SkillSetting>(Goods()), nullptr, 0, false, false, false);
    MonsterController* a = Follower(true);
    MonsterController* b = Follower(true);
    EXPECT_EQ(player->GetActiveSkillSource(), player) << "a skill of its own stays active";
    // Act6 steps through the summons and wraps from the last to the first without stopping at the
    // player. Act7 goes back to the player and, pressed again, stays there.
    const struct {
        const char* button;
        MonsterController* after;
    } presses[] = {{"Act6", a}, {"Act6", b}, {"Act6", a}, {"Act7", player}, {"Act7", player}};
    for (const auto& p : presses) {
        engine::InputFeed::PressButton(p.button);
        // One frame takes the press and the one after the release lets the same button count again
        // in the next row.
        app.Frame();
        engine::InputFeed::ReleaseButton(p.button);
        app.Frame();
        EXPECT_EQ(player->GetActiveSkillSource(), p.after) << p.button;
    }
    // A used source's summon released: the search moves on.
    player->SetActiveSkillSource(b);
    // The removed summon was the active one, so the stored choice no longer leads to a source and
    // the first one with a skill takes over.
    player->RemoveSummon(b->Monster(), false, false);
    EXPECT_EQ(player->GetActiveSkillSource(), a);
}

TEST_F(PlayerSkillSourceTest, TheSkillButtonUsesTheActiveSourcesSkill) {
    MonsterController* a = Follower(true);
    // The player has no skill of its own, so the summon is active without a button being pressed.
    ASSERT_EQ(player->GetActiveSkillSource(), a);
    engine::InputFeed::PressButton("Act4");
    app.Frame();
    EXPECT_TRUE(a->skill.timesused == 1) << "the summon's carried skill was used";
    // The command is used up within the frame, so a held button does not spend the skill twice.
    EXPECT_TRUE(input->inputs.empty());
}

} // namespace
} // namespace game::testing
