/*
 * Builds skills of one effect, applies them from a source to a target and checks the returned flag
 * against the state the effect should have changed. The effect records are plain objects that a
 * test edits between calls, so one record is often applied, altered and applied again to show a
 * single rule switching the outcome. Order matters within a test, because later checks rely on the
 * ammunition, skills, abilities or run counters that earlier calls left behind. Where exact losses
 * are compared, true damage is used. A few tests load sample assets to cover skills as they are
 * authored.
 */
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/player/PlayerController.h"
#include "game/run/GameManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SkillSetting.h"
#include "game/skills/Skill.h"
#include "engine/io/Resources.h"
#include "game/settings/LotterySetting.h"
#include "game/support/BombRecipes.h"
#include "game/support/SkillFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Kind = Skill::Kind;
using Target = Skill::Target;
using EffectPtr = testing::SkillEffectPtr;
using SkillPtr = testing::SkillSettingPtr;
using ValueType = Skill::ValueType;
using DamageType = Settings::SkillSetting::Effect::Damage::Type;
using testing::Fx;

// The usual way to turn an effect into a skill here, both for direct ApplySkill calls and for
// skills nested inside other effects.
SkillPtr One(const EffectPtr& e) { return testing::MakeSkill({e}); }

class SkillEffectsTest : public testing::SkillFixture {};

TEST_F(SkillEffectsTest, DamageAmountTypesFollowTheirStat) {
    struct Case {
        DamageType type;
        bool hits;
    };
    // Each amount type is paired with whether the fixture's actors give it something to work with.
    // The last entry is a raw value cast to the enum, to see that such a type is handled without a
    // hit.
    const Case cases[] = {{DamageType::Fixed, true},     {DamageType::SrcDamage, true}, {DamageType::DstHealth, true},
                          {DamageType::DstCurHP, true},  {DamageType::SrcBullet, true}, {DamageType::SrcHealth, true},
                          {DamageType::SrcShield, false}, {DamageType::LevelDamage, false},
                          {static_cast<DamageType>(12), false}};
    for (const Case& c : cases) {
        // A fresh foe for each case, so that health lost to one type does not change the amounts
        // based on health in the next.
        MonsterController* foe = Foe(5);
        const int32_t before = foe->HP;
        EffectPtr e = Fx(Kind::Damage);
        e->damage.type = c.type;
        e->damage.value = 3;
        e->damage.trueDamage = true;
        const bool applied = Apply(e, player, foe);
        // The flag and the loss must agree in both directions: an effect that deals nothing may
        // not claim to have applied. The check after it demands an actual loss for the types
        // marked as hitting.
        EXPECT_EQ(applied, foe->HP < before) << static_cast<int>(c.type);
        if (c.hits) {
            EXPECT_LT(foe->HP, before) << static_cast<int>(c.type);
        }
    }
}

TEST_F(SkillEffectsTest, DamageFromBehindWithTheTagHitsHarder) {
    // The foe stands at x = 0 facing positive x, so a hit from x = 5 comes from the front and one
    // from x = -5 from behind. The side is taken from the position given to ApplySkill; the player
    // does not move.
    const auto damageFrom = [&](float fromX, bool tagged) {
        MonsterController* foe = Foe(0);
        foe->Face(engine::Vector2(1, 0), true, true);
        Ability* tag = tagged ? Ability::CreateAbility(TaggedSetting({{"BackHitDamageUp", 1}}), Ability::AbilityQuality::Bad, player)
                              : nullptr;
        if (tag) Hold(player, tag);  // a bare tag carrier in a slot counts as a learned, enabled ability
        EffectPtr e = Fx(Kind::Damage);
        e->damage.value = 10;
        e->damage.trueDamage = true;
        const int32_t before = foe->HP;
        Skill::ApplySkill(One(e), player, foe, engine::Vector3(fromX, 0, 0));
        // The tag is removed at once and not at the end of a frame, or it would still be on the
        // player in the next measurement and raise the untagged one.
        if (tag) engine::DestroyImmediate(tag);
        return before - foe->HP;
    };
    const int32_t front = damageFrom(5.0f, true);
    const int32_t back = damageFrom(-5.0f, true);
    EXPECT_GT(front, 0);
    EXPECT_GT(back, front);
    // The same hit from behind without the tag costs no more than a frontal one, so the position
    // alone gives no bonus.
    EXPECT_EQ(damageFrom(-5.0f, false), front);
}

TEST_F(SkillEffectsTest, DamageOnAnotherRankDoesNothing) {
    MonsterController* foe = Foe(5);
    EffectPtr e = Fx(Kind::Damage);
    e->damage.value = 10;
    // The list admits bosses only, and this foe is not one. The rank test must come before both
    // parts of the effect, so neither the damage nor the Burn attached to it may land.
    e->damage.monType = {MonsterController::Type::Boss};
    e->damage.buff.type = MonsterController::BuffType::Burn;
    const int32_t before = foe->HP;
    EXPECT_FALSE(Apply(e, player, foe));
    EXPECT_EQ(foe->HP, before);
    EXPECT_FALSE(foe->InBuff(MonsterController::BuffType::Burn));
}

TEST_F(SkillEffectsTest, HealthWithACapHealsUpToItAndNeverInvertsIt) {
    MonsterController* foe = Foe(5);
    const int32_t max = foe->health.Attribute();
    EffectPtr e = Fx(Kind::Health);
    // The value is a share of full health: from 70 per cent, a heal of 50 would reach 120, and the
    // cap stops it at 80.
    e->health.valueType = ValueType::Per;
    e->health.value = 50;
    e->health.maximun = 80;
    foe->SetHP(max * 70 / 100);
    EXPECT_TRUE(Apply(e, player, foe));
    EXPECT_EQ(foe->HP, max * 80 / 100);
    foe->SetHP(max * 90 / 100);  // above the cap: nothing, not a negative heal
    // From 90 per cent the room left under the cap is negative. It must count as no heal at all,
    // or the effect would pull health down to 80.
    EXPECT_FALSE(Apply(e, player, foe));
    EXPECT_EQ(foe->HP, max * 90 / 100);
}

TEST_F(SkillEffectsTest, ShieldRecoveryAndAmmunitionKinds) {
    MonsterController* foe = Foe(5);
    EffectPtr stored = Fx(Kind::StoredBullet);
    stored->storedBullet.count = 3;
    EXPECT_TRUE(Apply(stored, player, foe));
    // The grant is limited by the actor's capacity, so the expected count follows the attribute
    // instead of assuming that 3 fit.
    EXPECT_EQ(foe->storedBullets, std::min(3, foe->bullet.Attribute()));
    EXPECT_TRUE(Apply(Fx(Kind::ClearStoredBullet), player, foe));
    EXPECT_EQ(foe->storedBullets, 0);
    EffectPtr exceed = Fx(Kind::ExceedBullet);
    exceed->exceedBullet.count = 4;
    EXPECT_TRUE(Apply(exceed, player, foe));
    // Unlike stored bullets, the exceeding ones are expected in full, with no limit from the
    // capacity.
    EXPECT_EQ(foe->exceedBullets, 4);
    EXPECT_TRUE(Apply(Fx(Kind::ClearExceedBullet), player, foe));
    EXPECT_EQ(foe->exceedBullets, 0);
    // Clearing counts as applied only when there was something to clear, and the call before has
    // already brought the count to 0.
    EXPECT_FALSE(Apply(Fx(Kind::ClearExceedBullet), player, foe));
}

TEST_F(SkillEffectsTest, KillThresholdsByRank) {
    MonsterController* foe = Foe(5);
    EffectPtr e = Fx(Kind::Kill);
    // The thresholds are in thousandths of full health, so 300 means 30 per cent. A foe at full
    // health survives the effect, and the same foe brought down to 30 per cent is killed.
    e->kill.requireHealthLowerThan = {300, 300, 300, 300, 0};
    EXPECT_FALSE(Apply(e, player, foe));
    EXPECT_TRUE(foe->Alive());
    foe->SetHP(foe->health.Attribute() * 30 / 100);
    EXPECT_TRUE(Apply(e, player, foe));
    EXPECT_FALSE(foe->Alive());
}

TEST_F(SkillEffectsTest, BuffConditionsAndClearBuff) {
    MonsterController* foe = Foe(5);
    EffectPtr buff = Fx(Kind::Buff);
    buff->buff.type = MonsterController::BuffType::Dizzy;
    buff->buff.duration = 5.0f;
    buff->buff.removeType = Buff::RemoveType::Duration;
    buff->buff.stack = 1;
    // Going by the results, this condition holds while the target is under control: it fails on a
    // free foe and passes once Dizzy is on. The two calls around the buff show both sides.
    EXPECT_FALSE(Apply(Fx(Kind::EnsureUnControl), player, foe));
    EXPECT_TRUE(Apply(buff, player, foe));
    EXPECT_TRUE(Apply(Fx(Kind::EnsureUnControl), player, foe));
    EffectPtr clear = Fx(Kind::ClearBuff);
    clear->clearBuff.buffToClear = MonsterController::BuffType::Dizzy;
    // Must come after the buff was applied, since the clear is expected to find a Dizzy to remove.
    EXPECT_TRUE(Apply(clear, player, foe));
    EXPECT_TRUE(Apply(Fx(Kind::EnsureAlive), player, foe));
    EXPECT_TRUE(Apply(Fx(Kind::EnsureNoSummon), player, foe));
    // Nothing in this test starts a battle, so the condition has to fail.
    EXPECT_FALSE(Apply(Fx(Kind::EnsureInBattle), player, foe));
}

TEST_F(SkillEffectsTest, ExchangePositionReadsBothPlacesFirst) {
    MonsterController* foe = Foe(20);
    player->transform()->SetPosition(engine::Vector3(-20, 0, 0));
    // If the second place were read after the first actor had moved, both would end up at the same
    // spot. The mirrored positions of -20 and 20 make that visible.
    EXPECT_TRUE(Apply(Fx(Kind::ExchangePosition), player, foe));
    // Positions are compared after a few frames and with a tolerance of 0.5, so small corrections
    // during those frames are allowed.
    for (int i = 0; i < 3; ++i) app.Frame();
    EXPECT_NEAR(player->transform()->position().x, 20.0f, 0.5f);
    EXPECT_NEAR(foe->transform()->position().x, -20.0f, 0.5f);
}

TEST_F(SkillEffectsTest, CoinsWithoutASourceAndForcedPayment) {
    EffectPtr gain = Fx(Kind::Coin, Target::None);
    // The upper bound is exclusive: a range from 3 to 4 always yields 3, and the one from -5 to -4
    // below always yields -5. That makes the random amount exact.
    gain->coin.min = 3;
    gain->coin.max = 4;
    EXPECT_TRUE(Skill::ApplySkill(One(gain), nullptr, nullptr, engine::Vector3()));
    // With neither source nor target, the coins are seen on the run instead of on an actor.
    EXPECT_EQ(run->burstCoins, 3);
    player->coin = 2;
    EffectPtr pay = Fx(Kind::Coin, Target::None);
    pay->coin.min = -5;
    pay->coin.max = -4;
    EXPECT_TRUE(Apply(pay, player, nullptr));
    // The player holds 2 and is charged 5. The purse stops at 0 and does not go negative, while
    // the run's lostCoins records the full 5 that were asked for.
    EXPECT_EQ(player->coin, 0);
    EXPECT_EQ(run->lostCoins, 5);
}

TEST_F(SkillEffectsTest, WorldKindsReachTheRunController) {
    EXPECT_TRUE(Apply(Fx(Kind::NextFloor, Target::None), player, nullptr));
    EXPECT_EQ(run->floorsLeft, 1);
    EXPECT_FALSE(player->enabled()) << "the team leaves the floor; the next one comes on later frames";
    // Leaving the floor disabled the player, who is the source of everything that follows and
    // therefore has to be switched on again.
    player->SetEnabled(true);
    EXPECT_FALSE(Apply(Fx(Kind::EnsureNotFirstFloor, Target::None), player, nullptr));
    // The condition reads the floor from the run's save, so changing that number is enough to turn
    // the refusal above into a pass.
    run->save->curFloor = 2;
    EXPECT_TRUE(Apply(Fx(Kind::EnsureNotFirstFloor, Target::None), player, nullptr));
    EffectPtr revive = Fx(Kind::IncReviveTimes, Target::None);
    revive->incReviveTimes.count = 2;
    EXPECT_TRUE(Apply(revive, player, nullptr));
    EXPECT_EQ(run->save->reviveTimes, 2);
    {
        // The recipes are scoped to this block, so they are gone before the damage check at the
        // end.
        testing::BombRecipes recipes(1);
        EXPECT_TRUE(Apply(Fx(Kind::AddPlayerBomb, Target::None), player, nullptr));
        EXPECT_EQ(player->BombCount(), 1);
        player->DelBomb(1);  // the carrier's skill is used up: the next bomb is its last
        // The carrier still has this one use although the bomb count is back at 0. The use
        // consumes it, which is why the identical call after it is refused.
        EXPECT_TRUE(Apply(Fx(Kind::UsePlayerBomb, Target::None), player, nullptr));
        EXPECT_FALSE(Apply(Fx(Kind::UsePlayerBomb, Target::None), player, nullptr)) << "no carrier left";
    }
    // A Damage effect with target None damages its own source.
    EffectPtr self = Fx(Kind::Damage, Target::None);
    self->damage.value = 1;
    self->damage.trueDamage = true;
    const int32_t before = player->HP;
    Apply(self, player, nullptr);
    EXPECT_LT(player->HP, before);
}

TEST_F(SkillEffectsTest, DropCountsPerRun) {
    EffectPtr drop = Fx(Kind::Drop, Target::None);
    drop->drop.name = "egg";
    drop->drop.items.resize(1);
    drop->drop.items[0].probability = 1000;
    // This flag alone makes a fruitless drop count as applied; the run's counter must still stay
    // at 0.
    drop->drop.applyOnDropNothing = true;
    EXPECT_TRUE(Apply(drop, player, nullptr));  // no lottery: nothing drops, but applied
    EXPECT_EQ(run->GetDropsCount("egg"), 0);
    // Stands in for a real drop: with one item in the list, a count of 1 means that the list is
    // used up.
    run->CountDrops("egg");
    drop->drop.applyOnDropNothing = false;
    EXPECT_FALSE(Apply(drop, player, nullptr));  // the count reached the items: nothing more
}

TEST_F(SkillEffectsTest, SkillAndAbilityKinds) {
    MonsterController* foe = Foe(5);
    auto carried = std::make_shared<Settings::SkillSetting>();
    carried->rooms = 3;
    foe->LearnSkill(AssetRef<Settings::SkillSetting>(carried), nullptr, 3, false, false, false);
    EffectPtr charge = Fx(Kind::ChargeSkill);
    // -1 is not a step of one. The three rooms of charge go to 0 in a single call, where a plain
    // decrement would leave 2.
    charge->chargeSkill.value = -1;
    EXPECT_TRUE(Apply(charge, player, foe));
    EXPECT_EQ(foe->skill.rooms, 0);
    // The skill moves from the target to the source, leaving the foe without one. Source and
    // target being the same actor is refused.
    EXPECT_TRUE(Apply(Fx(Kind::TransferSkill), player, foe));
    EXPECT_EQ(player->skill.skill.get(), carried.get());
    EXPECT_FALSE(foe->skill.skill);
    EXPECT_FALSE(Apply(Fx(Kind::TransferSkill), player, player));

    EffectPtr learn = Fx(Kind::LearnAbility);
    const auto taught = TaggedSetting({{"X", 1}});
    learn->abilityToLearn.ability = AssetRef<Settings::AbilitySetting>(taught);
    EXPECT_TRUE(Apply(learn, player, foe));
    EXPECT_FALSE(Apply(learn, player, foe)) << "held and not repeatable: not learned again";
    // The effect refers to this same setting, so changing the flag here is enough for the next
    // call to accept a second copy.
    taught->repeat = true;
    EXPECT_TRUE(Apply(learn, player, foe)) << "a repeatable one is";
    EffectPtr forget = Fx(Kind::ForgetAbility);
    // More than can be taken: the foe has learned two copies, and the first slot is never given
    // up. The loop has to stop when no slot is left to pick instead of insisting on 3.
    forget->forgetAbility.count = 3;
    ASSERT_GE(foe->abilities.size(), 2u);
    EXPECT_TRUE(Apply(forget, player, foe));
    EXPECT_EQ(foe->abilities.size(), 1u) << "every slot but the first is forgotten, then none is left to pick";
    EXPECT_FALSE(Apply(forget, player, foe)) << "one slot: nothing to forget";

    EffectPtr talk = Fx(Kind::TalkMore);
    talk->talkMore.talks = {"a", "b"};
    EXPECT_TRUE(Apply(talk, player, foe));
    EXPECT_EQ(foe->talks.size(), 2u);
    // The player has a skill to forget only because the transfer above handed over the foe's, so
    // this check must stay after it.
    EXPECT_TRUE(Apply(Fx(Kind::ForgetSkill), player, player));
    EXPECT_FALSE(player->skill.skill);
}

// A Grow lottery of one select whose items, by weight, hold these abilities;
// the items pass the run save's pools.
std::shared_ptr<AbilityLotterySetting> GrowLottery(
    const std::vector<std::pair<std::shared_ptr<Settings::AbilitySetting>, int32_t>>& items) {
    auto lottery = std::make_shared<AbilityLotterySetting>();
    AbilityLotterySetting::Select select;
    select.probability = 1;
    for (const auto& [ability, weight] : items) {
        // Written into the setting that the caller passed in, so an ability handed to this helper
        // stays in the Grow pool afterwards.
        ability->pool = Settings::AbilitySetting::DropPool::Grow;
        AbilityLotterySetting::Select::Item item;
        item.probability = weight;
        item.ignoreSavePool = true;
        item.setting = AssetRef<Settings::AbilitySetting>(ability);
        select.pool.push_back(item);
    }
    // The select is stored as a copy, so its pool has to be filled before this line; items added
    // later would not reach the lottery.
    lottery->selects.push_back(select);
    return lottery;
}

// Compares addresses, not names or contents, so only the very same setting object counts as held.
bool Holds(const std::vector<AssetRef<Settings::AbilitySetting>>& list, const Settings::AbilitySetting* ability) {
    for (const auto& a : list)
        if (a.get() == ability) return true;
    return false;
}

// The heavy ability is excluded for the run: a draw must skip it, and what
// is drawn is excluded from then on.
TEST_F(SkillEffectsTest, AbilityDrawsSkipTheRunsExcludedAbilitiesAndExtendThem) {
    const auto heavy = TaggedSetting({});
    heavy->name = "heavy";
    const auto light = TaggedSetting({});
    light->name = "light";
    const auto other = TaggedSetting({});
    other->name = "other";
    // The weights make luck negligible: if the exclusion were ignored, heavy would come up in
    // 100000 of 100002 draws. Two light entries leave a choice after one has been drawn and
    // excluded.
    const auto lottery = GrowLottery({{heavy, 100000}, {light, 1}, {other, 1}});

    // The species' own ability in slot 0, which a refresh keeps.
    ASSERT_TRUE(player->LearnCertainAbility(TaggedSetting({}), true, std::numeric_limits<int32_t>::max(), false,
                                            MonsterController::LearnTrigger::None));
    run->ExcludedAbilities = {AssetRef<Settings::AbilitySetting>(heavy)};
    EffectPtr learn = Fx(Kind::LearnRandomAbility);
    learn->learnRandomAbility.lottery = AssetRef<AbilityLotterySetting>(lottery);
    ASSERT_TRUE(Apply(learn, player, player));
    // A newly learned ability goes to the end of the list, so the last slot holds what was just
    // drawn.
    const Settings::AbilitySetting* drawn = player->abilities.back()->ability->setting.get();
    EXPECT_NE(drawn, heavy.get()) << "an excluded ability is never drawn";
    EXPECT_TRUE(Holds(run->ExcludedAbilities, drawn)) << "the drawn ability joins the run's list";

    // A refresh draws from every ability for each slot it forgets.
    auto& special = GameSetting::instance()->specialLotterys.allAbilities;
    // special is a reference into the shared game settings, so the assignment below affects every
    // reader of them. The copy in kept lets the last line put the original back.
    const auto kept = special;
    special = AssetRef<AbilityLotterySetting>(lottery);
    // The list starts over with heavy alone, which makes the ability drawn above available again
    // for the refresh.
    run->ExcludedAbilities = {AssetRef<Settings::AbilitySetting>(heavy)};
    // Two blank rewards, so that the list being empty afterwards proves that the refresh dropped
    // them.
    run->save->rewards.resize(2);
    const size_t slots = player->abilities.size();
    ASSERT_GE(slots, 2u);
    EXPECT_TRUE(Apply(Fx(Kind::RefreshAllAbilities), player, player));
    EXPECT_TRUE(run->save->rewards.empty()) << "the run's rewards are dropped";
    // Each forgotten slot must be filled again, so the number of slots is the same before and
    // after, with slot 0 untouched.
    ASSERT_EQ(player->abilities.size(), slots);
    const Settings::AbilitySetting* refreshed = player->abilities.back()->ability->setting.get();
    EXPECT_NE(refreshed, heavy.get());
    EXPECT_TRUE(Holds(run->ExcludedAbilities, refreshed));
    special = kept;
}

TEST_F(SkillEffectsTest, UseSkillFoldsByItsMergeRule) {
    MonsterController* foe = Foe(5);
    EffectPtr use = Fx(Kind::UseSkill);
    use->useSkill.target = Target::Target;
    // The inner skill succeeds when it runs, so the differing results below come from the merge
    // rule and the repeat count.
    use->useSkill.skill = AssetRef<Settings::SkillSetting>(One(Fx(Kind::Talk)));
    EXPECT_TRUE(Apply(use, player, foe));
    // The fold starts from not applied, so And gives false and true, which is false, even though
    // the inner skill worked.
    use->useSkill.appliedMergeType = Skill::AppliedMergeType::And;
    EXPECT_FALSE(Apply(use, player, foe));
    // The inner result replaces the running one and is turned round: applied becomes false.
    use->useSkill.appliedMergeType = Skill::AppliedMergeType::OverrideReverse;
    EXPECT_FALSE(Apply(use, player, foe));
    use->useSkill.appliedMergeType = Skill::AppliedMergeType::Or;
    // The repeat count comes from the previous floor and is 0 here, so the inner skill never runs
    // and Or has nothing true to take in.
    use->useSkill.times = Settings::SkillSetting::Effect::UseSkill::Times::UnExploredOrClearedRoomCountOfPrevFloor;
    EXPECT_FALSE(Apply(use, player, foe));  // first floor: no rooms left behind
}

TEST_F(SkillEffectsTest, SpatterSplashesEachActorOnce) {
    MonsterController* foe = Foe(3);
    EffectPtr spatter = Fx(Kind::Spatter);
    // Wide enough to take in more than the struck foe, so the player keeping all health is a
    // matter of the rule and not of distance.
    spatter->spatter.radius = 10.0f;
    EffectPtr hit = Fx(Kind::Damage);
    hit->damage.value = 1;
    hit->damage.trueDamage = true;
    spatter->spatter.skill = AssetRef<Settings::SkillSetting>(One(hit));
    app.Frame();
    const int32_t before = foe->HP;
    const int32_t mine = player->HP;
    EXPECT_TRUE(Apply(spatter, player, foe));
    // A loss of exactly 1 means that the foe was splashed once; a second pass over the same actor
    // would show as 2.
    EXPECT_EQ(before - foe->HP, 1);
    EXPECT_EQ(player->HP, mine);  // the source is passed over
}

} // namespace
} // namespace game

namespace game {
namespace {

TEST_F(SkillEffectsTest, LearnSkillLeavesTheSharedAssetAsAuthored) {
    auto oldSkill = std::make_shared<Settings::SkillSetting>();
    auto newSkill = std::make_shared<Settings::SkillSetting>();
    EffectPtr learn = Fx(Kind::LearnSkill);
    learn->skillToLearn.skill = AssetRef<Settings::SkillSetting>(newSkill);
    const SkillPtr masters = One(learn);  // every master carries this one asset
    MonsterController* first = Foe(5);
    MonsterController* second = Foe(6);
    first->LearnSkill(AssetRef<Settings::SkillSetting>(masters), nullptr, 0, false, false, false);
    second->LearnSkill(AssetRef<Settings::SkillSetting>(masters), nullptr, 0, false, false, false);
    // The player starts with the old skill, so each lesson below is visible as a change: first to
    // the new skill, then back to the old one.
    player->LearnSkill(AssetRef<Settings::SkillSetting>(oldSkill), nullptr, 0, false, false, false);

    EXPECT_TRUE(Skill::ApplySkill(masters, first, player, engine::Vector3()));
    EXPECT_EQ(player->skill.skill.get(), newSkill.get());
    EXPECT_EQ(learn->skillToLearn.skill.get(), newSkill.get());  // never written

    // A master's own offer replaces its key effect's skill for it alone.
    auto offer = std::make_shared<SkillTypes::Info>();
    offer->skill = AssetRef<Settings::SkillSetting>(oldSkill);
    // The offer is stored on the actor and not in the asset. That is why the second master can
    // teach something else while the shared effect keeps its authored skill.
    second->offeredSkill = offer;
    EXPECT_TRUE(Skill::ApplySkill(masters, second, player, engine::Vector3()));
    EXPECT_EQ(player->skill.skill.get(), oldSkill.get());
    EXPECT_EQ(learn->skillToLearn.skill.get(), newSkill.get());

    // An empty offer strips the source and applies nothing.
    EffectPtr empty = Fx(Kind::LearnSkill);
    // The first master still carries its skill up to this call. The source loses it although the
    // effect reports false, so the flag alone would hide the change.
    EXPECT_FALSE(Apply(empty, first, player));
    EXPECT_FALSE(first->skill.skill);
}

} // namespace
} // namespace game

namespace game {
namespace {

TEST_F(SkillEffectsTest, RestraintRaisesTheHitAgainstMatchingBuffs) {
    const auto hitOn = [&](bool burning) {
        MonsterController* foe = Foe(5);
        // The buff goes on before health is read, and no frame runs before the second reading, so
        // the difference holds the hit alone and no burn damage over time.
        if (burning) foe->InsertBuff(MonsterController::BuffType::Burn, Buff::RemoveType::Never, Buff::StackType::Auto, 0, 0, 1);
        EffectPtr e = Fx(Kind::Damage);
        e->damage.value = 20;
        e->damage.trueDamage = true;
        const int32_t before = foe->HP;
        Apply(e, player, foe);
        return before - foe->HP;
    };
    // Measured on a burning foe before the ability is learned, so anything that Burn itself does
    // to a hit is already part of the base.
    const int32_t plain = hitOn(true);
    auto setting = TaggedSetting({});
    auto restraint = std::make_shared<Settings::AbilitySetting::Effect::Restraint>();
    restraint->buff = MonsterController::BuffType::Burn;
    restraint->value = 1000;  // +100 per cent
    setting->effects.front()->restraint.push_back(restraint);
    ASSERT_TRUE(player->LearnCertainAbility(setting, false, std::numeric_limits<int32_t>::max(), false,
                                            MonsterController::LearnTrigger::None));
    // A foe without the buff must take the same as before. Only the burning one below takes the
    // bonus, and 1000 thousandths on top double the hit.
    EXPECT_EQ(hitOn(false), plain);
    EXPECT_EQ(hitOn(true), plain * 2);
}

TEST_F(SkillEffectsTest, RecoverShieldByPercent) {
    struct Case {
        int32_t shield, percent, expected;
    };
    // A percent of 0 falls back to a tenth of the full shield: 30 gives 3, and 5 gives 1 where the
    // exact tenth would be 0.5. Otherwise it is a signed share, so 30 at 50 gives 15 and at -50
    // takes 15.
    for (const Case c : {Case{5, 0, 1}, Case{30, 0, 3}, Case{30, 50, 15}, Case{30, -50, -15}}) {
        MonsterController* foe = Foe(5);
        foe->shield.Attribute(c.shield);
        // The negative case is treated differently because it needs shield to take away, while the
        // others need room to recover into.
        foe->Shield(c.percent < 0);
        const int32_t before = foe->SD;
        EffectPtr e = Fx(Kind::RecoverShield);
        e->recoverShield.percent = c.percent;
        Apply(e, player, foe);
        EXPECT_EQ(foe->SD - before, c.expected) << c.shield << " " << c.percent;
    }
}

TEST_F(SkillEffectsTest, AttackFiresARingOrOneShot) {
    MonsterController* foe = Foe(5);
    // The ring must fire even with no stored bullets.
    foe->storedBullets = 0;
    EffectPtr ring = Fx(Kind::Attack);
    ring->attack.bulletCount = 3;
    EXPECT_TRUE(Apply(ring, player, foe));
    EffectPtr once = Fx(Kind::Attack);
    // Set by hand to put the foe in the middle of a shot, which a single attack may not interrupt.
    foe->doingShot = true;
    EXPECT_FALSE(Apply(once, player, foe));  // already in a shot
}

TEST_F(SkillEffectsTest, TheSampleSummonSkillSummonsSlimes) {
    const auto skill = engine::Resources::Load<Settings::SkillSetting>("Settings/Skills/SummonSlime");
    ASSERT_TRUE(skill);
    MonsterController* summoner = Foe(5);
    EXPECT_TRUE(Skill::ApplySkill(skill, summoner, nullptr, At(summoner)));
    // The copying below depends on this: without living summons there would be nothing to copy.
    EXPECT_FALSE(summoner->summons.empty());
    // Copies of the summons come from the recipes they were made from.
    EffectPtr copy = Fx(Kind::CopySummons, Target::Source);
    copy->copySummons.duration = 5.0f;
    // Read after the first summoning, so the growth checked below comes from the copies alone.
    const size_t before = summoner->summons.size();
    EXPECT_TRUE(Apply(copy, summoner, summoner));
    EXPECT_GT(summoner->summons.size(), before);
    // The condition looks at the target, which is the summoner here, and refuses because it has
    // summons.
    EXPECT_FALSE(Apply(Fx(Kind::EnsureNoSummon), player, summoner));
}

TEST_F(SkillEffectsTest, DropPlacesADrawnMonsterAndCountsItForTheRun) {
    EffectPtr drop = Fx(Kind::Drop, Target::None);
    drop->drop.name = "slime";
    drop->drop.applyOnAllDropped = true;
    drop->drop.items.resize(2);
    for (auto& item : drop->drop.items) {
        // Out of 1000, so the drop is certain and the counts below do not depend on luck.
        item.probability = 1000;
        item.lottery = engine::Resources::Load<MonsterLotterySetting>("Settings/Lotteries/Monsters/Fight");
    }
    MonsterController* source = Foe(5);
    const size_t members = room->mons.size();
    // The run's count picks the item, so each call drops one: count 0 takes the first and count 1
    // the second. With applyOnAllDropped set, only the call that takes the last item reports true,
    // even though the first one also placed a monster.
    EXPECT_FALSE(Apply(drop, source, nullptr));  // the first of two: dropped, not all yet
    EXPECT_EQ(run->GetDropsCount("slime"), 1);
    EXPECT_GT(room->mons.size(), members);
    EXPECT_TRUE(Apply(drop, source, nullptr));  // the last one
    EXPECT_EQ(run->GetDropsCount("slime"), 2);
    EXPECT_FALSE(Apply(drop, source, nullptr));  // every item dropped
    // Per monster the counts are the actor's, which keeps none yet.
    drop->drop.permon = true;
    EXPECT_FALSE(Apply(drop, source, nullptr));
    // The earlier drops were counted on the run under the same name, and none of them may show up
    // on the actor.
    EXPECT_EQ(source->GetDropsCount("slime"), 0);
}

TEST_F(SkillEffectsTest, TargetKindReachesEveryOppositeAndWorldKindsOnATargetAreRefused) {
    // Exactly two foes are placed, which is where the 2 errors expected below come from.
    MonsterController* a = Foe(3);
    MonsterController* b = Foe(6);
    EffectPtr talk = Fx(Kind::Talk, Target::AllOppositeInRoom);
    talk->talk.text = "hi";
    EXPECT_TRUE(Apply(talk, player, nullptr));
    // The capture begins after the talk, so it counts only what the refused effect logs.
    engine::LogCapture log;
    EXPECT_FALSE(Apply(Fx(Kind::Discover, Target::AllOppositeInRoom), player, nullptr));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);  // once per selected actor
    (void)a;
    (void)b;
}

} // namespace
} // namespace game

namespace game {
namespace {

TEST_F(SkillEffectsTest, TheSampleRockShotFiresItsShotTemplate) {
    const auto skill = engine::Resources::Load<Settings::SkillSetting>("Settings/Skills/RockShot");
    ASSERT_TRUE(skill);
    MonsterController* foe = Foe(5);
    app.Frame();
    // The sample template carries no shot of its own: the ring of three fires.
    EXPECT_TRUE(Skill::ApplySkill(skill, player, foe, At(foe)));
    // Firing leaves a live template registered with the run. The second cast must reuse it, so the
    // size stays at 1 and does not grow with each shot.
    EXPECT_EQ(run->templateShots.size(), 1u);
    foe->exceedBullets = 0;  // a ring that rounds up leaves debt, which refuses the next
    EXPECT_TRUE(Skill::ApplySkill(skill, player, foe, At(foe)));
    EXPECT_EQ(run->templateShots.size(), 1u);  // one live template per asset
    // Lets the fired shots and their template live through a few frames, so trouble in their
    // updates would surface here too.
    for (int i = 0; i < 5; ++i) app.Frame();
}

} // namespace
} // namespace game
