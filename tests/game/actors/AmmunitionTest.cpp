/*
 * Exercises how an actor's bullets are spent, dropped, reloaded and stored. GetShotInfo builds a
 * request from the actor's stats, ShotBullet pays for it and fires, DropBullet takes bullets out
 * of the magazine, and the reload routine puts them back as time runs; the reserve is counted
 * apart, in storedBullets. A plain monster is full again right after a shot, while a PlayerLike
 * can carry a debt in exceedBullets. Bullets are told apart by the flags Marked sets, and a
 * TriggerRecorder counts the triggers fired on the way.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/MainBullet.h"
#include "game/settings/GameSetting.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using Rule = MonsterController::BulletDropRule;
using When = Ability::When;
using BulletEffects = MonsterController::BulletEffects;

constexpr int kSlime = 1;

using testing::PlayerLike;

// A bullet carrying one effect of its own, strong or not, told apart by key.
BulletEffects Marked(bool strong, bool key) {
    auto effect = std::make_shared<MonsterController::BulletEffect>();
    effect->strong = strong;
    effect->key = key;
    return BulletEffects{effect};
}

class AmmunitionTest : public testing::ActorFixture {
protected:
    // Lives on its magazine and keeps a shortfall.
    PlayerLike* SpawnPlayerLike() { return SpawnAs<PlayerLike>(kSlime, Stand::Help); }
};

TEST_F(AmmunitionTest, APlainRequestTakesTheModelsAttack) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    actor->dmgf = 3.5f;
    // Set on this actor alone; the summon made below does not take it over and reports 1.
    actor->basicShootCount.Attribute(2);
    const auto info = actor->GetShotInfo();
    const Monster::AttackAction& attack = actor->Monster()->attackAction();
    EXPECT_EQ(info->monster.get(), actor);
    EXPECT_EQ(info->shooter.get(), actor);
    EXPECT_EQ(info->cost, attack.cost);
    EXPECT_EQ(info->plus, attack.plus);
    EXPECT_TRUE(info->local);
    EXPECT_FLOAT_EQ(info->dmgf, 3.5f);
    EXPECT_EQ(info->shoots, 2);
    EXPECT_EQ(info->shotTemplate.get(), actor->Monster()->mainBullet());

    MonsterController* summon = Spawn(kSlime, Stand::Harm);
    summon->Summoner(actor);
    EXPECT_EQ(summon->GetShotInfo()->shoots, 1) << "a summon fires what its summoner grants";
}

TEST_F(AmmunitionTest, AMonsterPaysFiresAndIsFullAgain) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    ASSERT_EQ(actor->LoadAllBullet(), actor->bulletNumber.Attribute());
    // Payment starts at the front, so this bullet's single effect is what carried must count.
    actor->bullets.front() = Marked(false, true);
    testing::TriggerRecorder* recorder = AddRecorder(actor);
    int announced = 0;
    size_t carried = 0;
    actor->onShotBullet.Add([&](const BulletEffects* effects) {
        ++announced;
        // The listener gets a pointer, and null is read as no effects.
        carried = effects ? effects->size() : 0;
    });

    const auto info = actor->GetShotInfo();
    EXPECT_EQ(actor->ShotBullet(info), 0);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(carried, 1u) << "the paid bullets' effects ride with the shot";
    EXPECT_TRUE(actor->FullBullet()) << "a monster reloads at once";
    EXPECT_EQ(recorder->Count(When::OnAttack), 1);
    EXPECT_EQ(recorder->Count(When::OnDropBullet), 1);
    // Counted per bullet: a cost of 2 gives two of these, against one OnAttack and one
    // OnDropBullet for the whole shot.
    EXPECT_EQ(recorder->Count(When::OnConsumeBullet), info->cost);
    const auto* placed = actor->Monster()->BulletsForTemplate(actor->Monster()->mainBullet());
    ASSERT_NE(placed, nullptr);
    EXPECT_GE(placed->size(), 2u) << "the shot was placed";
}

TEST_F(AmmunitionTest, ARefusedShotPaysNothingAndStartsTheReload) {
    MonsterController* actor = Spawn(kSlime, Stand::Harm);
    actor->LoadAllBullet();
    const size_t loaded = actor->bullets.size();
    actor->attackable.Attribute(false);
    int announced = 0;
    actor->onShotBullet.Add([&](const BulletEffects*) { ++announced; });
    // The refused call returns 0 like the paid one in the test above, so the result can't tell
    // them apart. The silent listener and the unchanged magazine do.
    EXPECT_EQ(actor->ShotBullet(actor->GetShotInfo()), 0);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(actor->bullets.size(), loaded);
    EXPECT_TRUE(actor->doingBullet);
}

// Each case starts with three bullets of one effect each: strong, plain, plain. Drops go from the
// front. KeepStrong asked for 3 passes over the first and takes the two plain ones, so 1 is short.
// With KeepAllEffects the dropped bullet's effect moves to the front bullet, which then has 2.
// Asking for 5 out of 3 empties the magazine and leaves 2 short.
TEST_F(AmmunitionTest, DropRules) {
    struct Case {
        const char* name;
        Rule rule;
        int32_t count;
        int32_t shortfall;
        std::vector<bool> leftStrong;  // per bullet left, front first
        size_t frontEffects;
        int dropTriggers;
    };
    const Case cases[] = {
        {"plain", Rule::Default, 2, 0, {false}, 1, 1},
        {"keep strong", Rule::KeepStrong, 3, 1, {true}, 1, 1},
        {"keep effects", Rule::KeepStrong | Rule::KeepAllEffects, 1, 0, {true, false}, 2, 1},
        {"quiet", Rule::DisableTriggers, 1, 0, {false, false}, 1, 0},
        {"more than held", Rule::Default, 5, 2, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerLike* actor = SpawnPlayerLike();
        actor->bullets = {Marked(true, false), Marked(false, false), Marked(false, false)};
        testing::TriggerRecorder* recorder = AddRecorder(actor);
        BulletEffects effects;
        EXPECT_EQ(actor->DropBullet(c.count, effects, c.rule), c.shortfall);
        std::vector<bool> left;
        // Strength is read from the first effect, so in the keep-effects case the effect taken
        // over has to sit behind the strong one.
        for (const BulletEffects& b : actor->bullets) left.push_back(!b.empty() && b.front()->strong);
        // front() must not be called on an empty magazine, so the case that leaves nothing is
        // checked on its own.
        if (c.leftStrong.empty()) {
            EXPECT_TRUE(actor->bullets.empty());
        } else {
            EXPECT_EQ(left, c.leftStrong);
            EXPECT_EQ(actor->bullets.front().size(), c.frontEffects);
        }
        EXPECT_EQ(recorder->Count(When::OnDropBullet), c.dropTriggers);
        engine::DestroyImmediate(actor->gameObject());
    }
}

TEST_F(AmmunitionTest, TheReloadRoutineFillsRotatesAndPaysTheDebt) {
    PlayerLike* actor = SpawnPlayerLike();
    const float interval = actor->bulletRecover.Attribute();
    ASSERT_GT(interval, 0.0f);
    actor->bullets.clear();
    actor->exceedBullets = 2;
    actor->TryDoingBullet();
    // The half interval keeps the checks away from the ticks: they fall at 0.5, 1.5 and 2.5
    // intervals, where small frame errors can't change the count.
    app.RunFor(interval * 0.5f);
    EXPECT_TRUE(actor->bullets.empty());
    app.RunFor(interval);
    EXPECT_EQ(actor->bullets.size(), 1u);
    // One tick loads one bullet and settles one of the debt, so 2 falls to 1 and then to 0.
    EXPECT_EQ(actor->exceedBullets, 1);
    app.RunFor(interval);
    EXPECT_EQ(actor->bullets.size(), 2u);
    EXPECT_EQ(actor->exceedBullets, 0);

    // Full: the oldest bullet without a strong effect leaves, a fresh one comes in.
    actor->bullets.clear();
    actor->LoadAllBullet();
    actor->bullets.front() = Marked(true, false);
    actor->bullets[1] = Marked(false, true);
    testing::TriggerRecorder* recorder = AddRecorder(actor);
    // Now 3.5 intervals in, so one more tick has passed and one bullet has rotated.
    app.RunFor(interval);
    EXPECT_TRUE(actor->FullBullet());
    EXPECT_TRUE(actor->bullets.front().front()->strong) << "a strong bullet stays";
    // Index 1 now holds the bullet that followed the marked one. It may have effects of its own,
    // so the key is tested too, not just emptiness.
    EXPECT_TRUE(actor->bullets[1].empty() || !actor->bullets[1].front()->key) << "the oldest plain one left";
    EXPECT_EQ(recorder->Count(When::OnWasteBullet), 1);
    EXPECT_EQ(recorder->Count(When::OnDropBullet), 0) << "rotation fires no drop triggers";

    // Disabling has to stop the routine, or the two intervals run below would put bullets back.
    actor->SetEnabled(false);
    EXPECT_FALSE(actor->doingBullet);
    actor->bullets.clear();
    app.RunFor(interval * 2.0f);
    EXPECT_TRUE(actor->bullets.empty()) << "no reload while disabled";
}

TEST_F(AmmunitionTest, TheReserveIsCappedByTheBulletStat) {
    MonsterController* actor = Spawn(kSlime, Stand::Help);
    testing::TriggerRecorder* recorder = AddRecorder(actor);
    const int32_t cap = actor->bullet.Attribute();
    // The reserve came filled with the stat; start from empty.
    actor->ClearStoreBullet();
    // From empty, cap + 3 stores cap and wastes 3, with one trigger for each bullet lost.
    actor->IncStoredBullet(cap + 3);
    EXPECT_EQ(actor->storedBullets, cap);
    EXPECT_EQ(recorder->Count(When::OnWasteBullet), 3);
    actor->IncStoredBullet(0);
    EXPECT_EQ(actor->storedBullets, cap);
    // SetStoredBullet may write past the cap, which is how a reserve gets overfull.
    // IncStoredBullet must then leave the number alone rather than pull it down to cap.
    actor->SetStoredBullet(cap + 5);
    actor->IncStoredBullet(1);
    EXPECT_EQ(actor->storedBullets, cap + 5) << "an overfull reserve neither grows nor shrinks";
}

} // namespace
} // namespace game
