/*
 * Follows a learned ability through its working life: the records it keeps, missions that watch
 * those records, monsters it summons, and the bonuses and hit effects of its shots. Abilities are
 * taught to a monster standing at 0, and the bag of records from one can be handed to the next,
 * which is how a resumed game is imitated. Shot effects are tested by calling the static functions
 * directly with hand-made shot data. Some tests change run-wide or global state, which they clear
 * or put back themselves.
 */
#include <gtest/gtest.h>

#include "game/run/GameManager.h"
#include "game/ui/widgets/NoticeUI.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/abilities/Ability.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/MainBullet.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SummonInfo.h"
#include "tests/game/support/SkillFixture.h"

namespace game {
namespace {

using LearnTrigger = MonsterController::LearnTrigger;
using Stand = MonsterController::Stand;
using Type = MonsterController::Type;
using Effect = Settings::AbilitySetting::Effect;
using Bullet = Effect::Bullet;
using Task = TaskSystem::Task;
// Used as the position when learning, so the new ability is the last in the list, where Learn
// picks it up.
constexpr int32_t kAppend = std::numeric_limits<int32_t>::max();

// A recipe that yields one summon. Each call returns a new object, so recipes in a setting are not
// shared.
std::shared_ptr<SummonInfo> Mirror() {
    auto info = std::make_shared<SummonInfo>();
    info->types = {Type::Wild};
    info->queue = true;
    return info;
}

class AbilityRecordsTest : public testing::SkillFixture {
protected:
    void SetUp() override {
        SkillFixture::SetUp();
        actor = Foe(0);
    }
    // Returns null when the monster refuses the ability. The pointer belongs to the monster's list
    // and must not be used after ForgetAbility. Passing a bag makes the ability start from earlier
    // records.
    Ability* Learn(const std::shared_ptr<Settings::AbilitySetting>& s, std::shared_ptr<TaskData> bag = nullptr) {
        if (!actor->LearnCertainAbility(s, false, kAppend, true, LearnTrigger::None, std::move(bag))) return nullptr;
        return actor->abilities.back()->ability.get();
    }
    // A recipe's place in this list is the number in its record keys: the second one is saved
    // under "Summon[1]".
    static std::shared_ptr<Settings::AbilitySetting> Summoning(int recipes) {
        auto s = TaggedSetting({});
        for (int i = 0; i < recipes; ++i) s->effects.front()->summonInfos.push_back(Mirror());
        return s;
    }
    MonsterController* actor = nullptr;
};

TEST_F(AbilityRecordsTest, RecordOperations) {
    Ability* a = Learn(TaggedSetting({}));
    ASSERT_TRUE(a);
    // A missing record reads as -1, so HasSave is what distinguishes a record that was never set
    // from a stored value; a stored 0 counts as present.
    EXPECT_EQ(a->GetSave("x"), -1);
    EXPECT_FALSE(a->HasSave("x"));
    a->SetSave("x", 0);
    EXPECT_TRUE(a->HasSave("x"));
    EXPECT_EQ(a->GetSave("x"), 0);
    a->SetSaveList("l", {3, 1, 3});
    // A list keeps its order and its duplicates, while an absent list is an empty optional and not
    // an empty vector.
    EXPECT_EQ(a->GetSaveList("l"), (std::vector<int32_t>{3, 1, 3}));
    EXPECT_FALSE(a->GetSaveList("none").has_value());
    a->DelSave("x");
    EXPECT_EQ(a->GetSave("x"), -1);
    a->Record("unwatched", 5, TaskSystem::RecordMergeType::COUNT);
    EXPECT_FALSE(a->HasSave("unwatched")) << "no mission watches it: the bag does not grow";
}

TEST_F(AbilityRecordsTest, AMissionCompletesOnceWithItsSkill) {
    auto s = TaggedSetting({});
    auto mission = std::make_shared<Effect::Mission>();
    mission->task = std::make_shared<Task>();
    mission->task->id = 4;
    Task::Condition c;
    c.record = "Kills";
    // Met once Kills is 3 or more.
    c.type = Task::Condition::Type::GreaterOrEqualsTo;
    c.value = {3};
    mission->task->conditions = {c};
    // Heals the ability's owner by 10, which makes completion visible as HP going from 1 to 11.
    auto heal = testing::Fx(Skill::Kind::Health, Skill::Target::Source);
    heal->health.value = 10;
    mission->skill = AssetRef<Settings::SkillSetting>(testing::MakeSkill({heal}));
    mission->reward = {std::make_shared<GameData::Save::Reward>(), std::make_shared<GameData::Save::Reward>()};
    s->effects.front()->mission.push_back(mission);
    Ability* a = Learn(s);
    ASSERT_TRUE(a);
    // Starts low so that the heal is not cut off by the maximum.
    actor->SetHP(1);
    // Rewards and notices are held outside the ability, so both are emptied to make the counts
    // below start at zero.
    run->save->rewards.clear();
    NoticeUI::Clear();
    // Two of three kills: the mission is not complete and the HP stays at 1.
    a->Record("Kills", 2, TaskSystem::RecordMergeType::COUNT);
    EXPECT_EQ(actor->HP, 1);
    // COUNT adds to what is stored, so 2 + 1 reaches the 3 and the skill, the rewards and the
    // notice all arrive within this call.
    a->Record("Kills", 1, TaskSystem::RecordMergeType::COUNT);
    EXPECT_EQ(actor->HP, 11) << "the reward skill";
    EXPECT_EQ(run->save->rewards.size(), 2u) << "its rewards go to the run";
    ASSERT_EQ(NoticeUI::Count(), 1u);
    EXPECT_EQ(NoticeUI::Current()->content, Ability::MakeAbilityDescription(s.get(), MonsterController::AbilityQuality::Bad, nullptr, nullptr))
        << "the notice shows the plain quality's description";
    // Completion is itself a record, kept under a key made from the task's id 4.
    EXPECT_EQ(a->GetSave(Ability::TaskKey(4)), 1);
    // Kills goes on to 4 and the condition still holds, so it is the completion record that
    // prevents a second payout.
    a->Record("Kills", 1, TaskSystem::RecordMergeType::COUNT);
    EXPECT_EQ(actor->HP, 11) << "once";
    EXPECT_EQ(run->save->rewards.size(), 2u);
    EXPECT_EQ(NoticeUI::Count(), 1u);
    NoticeUI::Clear();

    // Learned again with its bag, the achieved mission stays achieved.
    const std::shared_ptr<TaskData> bag = a->save;
    // The bag shares ownership of the records, so they outlive the ability being forgotten here.
    actor->ForgetAbility(a);
    Ability* again = Learn(s, bag);
    ASSERT_TRUE(again);
    // Learning with a bag that already satisfies the condition must not heal again.
    EXPECT_EQ(actor->HP, 11);
}

// The ability and its owner each list the summons. Both lists have to empty and refill together,
// and do so within SetEnabled, without a frame being run.
TEST_F(AbilityRecordsTest, SummonsComeAndGoWithTheEnabledState) {
    Ability* a = Learn(Summoning(2));
    ASSERT_TRUE(a);
    ASSERT_EQ(a->summons.size(), 2u);
    EXPECT_EQ(actor->summons.size(), 2u);
    a->SetEnabled(false);
    EXPECT_TRUE(a->summons.empty());
    EXPECT_TRUE(actor->summons.empty());
    a->SetEnabled(true);
    EXPECT_EQ(a->summons.size(), 2u);
    const engine::Ref<Monster> first = a->summons[0];
    a->ReSummons();
    EXPECT_EQ(a->summons.size(), 2u);
    EXPECT_NE(a->summons[0].get(), first.get()) << "made anew";
}

TEST_F(AbilityRecordsTest, ADeadSummonStaysDeadAcrossAResumeAndTheLivingOneKeepsItsSkill) {
    // The same setting is learned again below, since the records refer to its recipes by position.
    auto s = Summoning(2);
    Ability* a = Learn(s);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->summons.size(), 2u);
    const auto& skills = GameSetting::instance()->skillMap;
    ASSERT_FALSE(skills.empty());
    MonsterController* living = a->summons[1]->Controller();
    // The 3 is the skill's remaining rooms, read back after the resume to show that it was saved
    // with the summon.
    living->LearnSkill(skills[0], nullptr, 3, false, false, false);
    a->summons[0]->Controller()->Kill(nullptr);
    // The killed summon gets two frames to leave before the records are written.
    app.RunFrames(2);
    a->Save();
    // Recipe 0 is recorded as gone, while the living summon is recorded under its own recipe
    // number, 1.
    EXPECT_EQ(a->GetSave("Summon[0].Leave"), 1);
    EXPECT_EQ(a->GetSave("Summon[1].Id"), 1);
    // A separate copy of the records, so that forgetting the ability cannot alter what the resumes
    // start from.
    const std::shared_ptr<TaskData> bag = std::make_shared<TaskData>(*a->save);
    actor->ForgetAbility(a);

    // Resumed twice, because the first resume saves again with a shorter list of summons, and the
    // second shows that this did no harm.
    for (int resume = 0; resume < 2; ++resume) {
        Ability* back = Learn(s, bag);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->summons.size(), 1u) << "the dead summon is not revived, resume " << resume;
        // The survivor is now at position 0 of the list but still belongs to recipe 1. Saving by
        // list position would overwrite the dead summon's record.
        MonsterController* c = back->summons[0]->Controller();
        EXPECT_EQ(c->skill.skill.get(), skills[0].get());
        EXPECT_EQ(c->skill.rooms, 3);
        back->Save();
        EXPECT_EQ(back->GetSave("Summon[0].Leave"), 1) << "the records stay keyed by recipe";
        EXPECT_EQ(back->GetSave("Summon[1].Id"), 1);
        actor->ForgetAbility(back);
    }
}

TEST_F(AbilityRecordsTest, TheOverrideTeamRecipeIsACopy) {
    // A reference into the global settings: assigning to it replaces the recipe for everyone, so
    // the old pointer is kept and put back at the end.
    auto& special = GameSetting::instance()->specialSummons.abilitySummonOverrideTeam;
    const std::shared_ptr<SummonInfo> kept = special;
    // One choice with an empty item and an untouched variation, so anything written into the
    // shared object would show.
    auto lottery = std::make_shared<MonsterLotterySetting>();
    lottery->selects.emplace_back();
    lottery->selects.front().monSelect.items.emplace_back();
    lottery->selects.front().variationSelect.variations.emplace_back();
    lottery->selects.front().stand = Stand::Harm;
    special = std::make_shared<SummonInfo>(AssetRef<MonsterLotterySetting>(lottery));
    Ability* a = Learn(Summoning(1));
    ASSERT_TRUE(a);
    a->SetSave("override.summon.team", 2);
    a->SetSave("override.summon.var", 12);
    // The summons already exist from learning, so they are made again to take the two override
    // records into account.
    a->ReSummons();
    // The override has to fill in a species and a variation somewhere; still finding both at their
    // defaults here shows that it worked on a copy.
    EXPECT_FALSE(lottery->selects.front().monSelect.items.front().template_) << "the shared lottery is untouched";
    EXPECT_EQ(lottery->selects.front().variationSelect.variations.front().probability, 0);
    ASSERT_FALSE(a->summons.empty());
    for (const auto& m : a->summons) {
        ASSERT_TRUE(m);
        EXPECT_EQ(m->idx, 2) << "the player's former species";
    }
    special = kept;
}

// The value depended on is placed between depandStart and depandEnd, run through the curve, mapped
// onto bonusStart to bonusEnd and added to start.
TEST_F(AbilityRecordsTest, BonusesByWhatTheyDependOn) {
    MonsterController* dst = Foe(5);
    dst->SetHP(37);
    struct Case {
        const char* name;
        Bullet::Depand depand;
        float start, depandStart, depandEnd, bonusStart, bonusEnd;
        float bonus;
    };
    // A linear curve over 0..1.
    const Case cases[] = {
        {"none is the start", Bullet::Depand::None, 4, 0, 0, 0, 0, 4},
        {"dst health percent", Bullet::Depand::DstHpPer, 0, 0, 100, 0, 100, 0},
        {"distance half way", Bullet::Depand::DistanceBetweenSrcAndDst, 1, 0, 10, 0, 20, 11},
        {"equal bounds past the start", Bullet::Depand::DistanceBetweenSrcAndDst, 0, 2, 2, 0, 8, 8},
        {"equal bounds before the start", Bullet::Depand::DistanceBetweenSrcAndDst, 0, 9, 9, 0, 8, 0},
    };
    // The monsters stand at 0 and 5. Half way along 0..10 gives 0.5, so the bonus is 1 + 0.5 x 20
    // = 11. Equal bounds leave no range to divide by and act as a step: 5 is past 2 and gives the
    // end value 8, but short of 9 and gives the start value 0.
    for (const Case& c : cases) {
        Bullet b;
        b.depand = c.depand;
        b.start = c.start;
        b.depandStart = c.depandStart;
        b.depandEnd = c.depandEnd;
        b.bonusStart = c.bonusStart;
        b.bonusEnd = c.bonusEnd;
        b.curve = Curve({engine::Keyframe(0, 0, 1, 1), engine::Keyframe(1, 1, 1, 1)});
        MainBullet::BulletParam param;
        float expected = c.bonus;
        // The percentage depends on the monster's maximum health, so the 0 in the table is a
        // placeholder and the expected value is worked out here.
        if (c.depand == Bullet::Depand::DstHpPer)
            expected = static_cast<float>(37 * 100 / dst->health.Attribute());
        const float got = Ability::CalculateBonus(b, actor, dst, &param);
        EXPECT_NEAR(got, expected, 1e-3f) << c.name;
    }
    // Gives the target a share of health of about 31 percent, so reading the target in place of
    // the source would be likely to show. The shot data is null, as this kind does not need it.
    dst->SetHP(37 * dst->health.Attribute() / 120);
    EXPECT_EQ(Ability::Depand(Bullet::Depand::SrcHpPer, actor, dst, nullptr),
              static_cast<float>(actor->HP * 100 / actor->health.Attribute()));
}

// The counts a shot's snapshot keeps, read back by what a bonus depends on.
TEST_F(AbilityRecordsTest, SnapshotCountsOfTheShot) {
    struct Case {
        int32_t loaded, reserve;
        float onShot, withReserve;
    };
    // The second count is loaded plus reserve: 3 and 5 give 8, while an empty magazine with 4 in
    // reserve gives 0 and 4.
    for (const Case c : {Case{3, 5, 3, 8}, Case{0, 4, 0, 4}, Case{2, 0, 2, 2}}) {
        actor->bullets.assign(static_cast<size_t>(c.loaded), {});
        actor->SetStoredBullet(c.reserve);
        // Makes sure the reserve was taken as given, since the expected sums rely on it.
        ASSERT_EQ(actor->storedBullets, c.reserve);
        MainBullet::BulletParam param;
        // The counts are copied into the shot's data here, and that data is what the two lookups
        // below are given.
        actor->Snapshot(param.snapshotOnBulletShot);
        EXPECT_EQ(Ability::Depand(Bullet::Depand::BulletCountOnShot, actor, nullptr, &param), c.onShot)
            << c.loaded << " loaded";
        EXPECT_EQ(Ability::Depand(Bullet::Depand::SrcExtraBulletCountOnShot, actor, nullptr, &param), c.withReserve)
            << c.loaded << " loaded, " << c.reserve << " in reserve";
    }
}

// Both totals are passed by reference, and the value type decides which one grows: Per adds the 30
// to the percentage and leaves the fixed 7 alone.
TEST_F(AbilityRecordsTest, APercentBonusLeavesTheFixedOne) {
    Bullet b;
    b.value = Bullet::ValueType::Per;
    b.start = 30;
    float fix = 7, per = 0;
    MainBullet::BulletParam param;
    Ability::ApplyActiveAbilityWillHit(b, actor, actor, &param, fix, per);
    EXPECT_FLOAT_EQ(per, 30);
    EXPECT_FLOAT_EQ(fix, 7);
}

// Runs four kinds of hit action one after another. They share one set of shot data, so what an
// earlier step leaves in it is seen by the later ones.
TEST_F(AbilityRecordsTest, HitActionsAsATable) {
    MonsterController* dst = Foe(5);
    MainBullet::BulletParam param;
    std::vector<const Bullet::Spatter*> spatters;
    float force = 0;
    bool active = false;

    Bullet steal;
    steal.stealHeal.push_back({50.0f});
    actor->useShield = false;
    actor->SetHP(1);
    // Half of the 10 damage is returned as health: 1 + 10 x 50 / 100 = 6.
    EXPECT_TRUE(Ability::ApplyActiveAbility(steal, actor, dst, &param, {}, 10, force, active, spatters));
    EXPECT_EQ(actor->HP, 6);

    Bullet summon;
    summon.summon.push_back({Bullet::Summon::Pos::Source, Mirror()});
    summon.summon.push_back({Bullet::Summon::Pos::Intersection, Mirror()});
    EXPECT_TRUE(Ability::ApplyActiveAbility(summon, actor, dst, &param, {}, 10, force, active, spatters));
    // The same shot data is passed again, and this time nothing is applied. Although the shot
    // lists two summons, the owner ends up with one.
    EXPECT_FALSE(Ability::ApplyActiveAbility(summon, actor, dst, &param, {}, 10, force, active, spatters));
    EXPECT_EQ(actor->summons.size(), 1u) << "a shot summons once";

    Bullet drop;
    drop.dropBullet.push_back({0});
    // The target needs loaded bullets, or there would be nothing to drop.
    dst->ReloadAllBullet(false);
    ASSERT_FALSE(dst->bullets.empty());
    EXPECT_TRUE(Ability::ApplyActiveAbility(drop, actor, dst, &param, {}, 10, force, active, spatters));

    Bullet recover;
    recover.recover.push_back({50});
    // Lowered again, because the steal above had raised it and the check needs room to recover.
    actor->SetHP(1);
    // A false result does not mean that nothing happened: the health still rises.
    EXPECT_FALSE(Ability::ApplyActiveAbility(recover, actor, dst, &param, {}, 10, force, active, spatters))
        << "recovering does not count as applied";
    EXPECT_GT(actor->HP, 1);
}

} // namespace
} // namespace game
