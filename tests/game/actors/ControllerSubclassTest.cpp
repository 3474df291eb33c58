// The controller subclasses that recipes name by class: shared hits with a
// summoner, lifetimes, shots by distance, and their creation by name.
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/actors/controllers/DistanceShotController.h"
#include "game/actors/controllers/FightBoundController.h"
#include "game/actors/controllers/SharedHitController.h"
#include "game/actors/controllers/SimpleControllers.h"
#include "game/dungeon/MonsterGenerator.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using BuffType = MonsterController::BuffType;
constexpr int kSlime = 1;

// SpawnAs returns the concrete class, so a test can read that class's own members. The tests call
// the actor's methods directly and run frames where time or movement matters.
class ControllerSubclassTest : public testing::ActorFixture {
protected:
    // A hit of value v with no resistances in the way.
    static MonsterController::DamageArgs Hit(int v) {
        MonsterController::DamageArgs args(nullptr, v);
        args.trueDamage = true;
        return args;
    }
};

TEST_F(ControllerSubclassTest, RecipesNameTheirClass) {
    const std::string names[] = {"MNEnemy050",          "MNGVAR004",        "MONLegendaryFather", "MNHelpAlpha",
                                 "MNMoveWithMainShoot", "MNThornSnailVar6", "MONKillOutOfFight",  "MNPhantom",
                                 "MNQueenOfFireMouth",  "MONAttackClaw",    "MONMagicStone",      "MONVitality",
                                 "InstantBombFireMouth", "MONGhost",        "MONGhostWithCiphertext"};
    for (const std::string& name : names) {
        // Each name gets a fresh object, so no two controllers share a body.
        engine::GameObject* go = engine::GameObject::Create("Body");
        MonsterController* c = MonsterGenerator::AddController(go, name);
        ASSERT_NE(c, nullptr) << name;
        engine::Destroy(go);
    }
    // AddController hands back a MonsterController pointer, so a name that belongs to another kind
    // of component has to give null.
    EXPECT_EQ(MonsterGenerator::AddController(engine::GameObject::Create("Body"), "Monster"), nullptr)
        << "a component that is no actor";
}

TEST_F(ControllerSubclassTest, MNGVAR004PassesHalfOfEachHitToItsSummoner) {
    MonsterController* summoner = Spawn(kSlime, Stand::Harm);
    auto* gvar = SpawnAs<MNGVAR004>(kSlime, Stand::Harm);
    // The link must be set before the hit: with no summoner this class takes the whole hit itself.
    gvar->Summoner(summoner);
    const int own = gvar->HP;
    const int theirs = summoner->HP;
    const auto result = gvar->Damage(Hit(41));
    EXPECT_EQ(gvar->HP, own);
    EXPECT_EQ(theirs - summoner->HP, 20) << "floor(41 x 0.5)";
    EXPECT_EQ(result.actual, 20);
    EXPECT_FALSE(gvar->InBuff(BuffType::Invulnerable));
    // Half of 62 is 31. The first hit's 20 had opened the window, and 31 more brings its total to
    // 51, which grants the protection.
    gvar->Damage(Hit(62));
    EXPECT_TRUE(gvar->InBuff(BuffType::Invulnerable)) << "20 + 31 within the window";
    app.RunFor(3.1f);
    // -1 stands for no open window, so a total of 0 or more means that one is running.
    EXPECT_EQ(gvar->damageInPeriod, -1) << "the window closes";
}

TEST_F(ControllerSubclassTest, ASingleBigHitOpensTheWindowWithoutProtection) {
    MonsterController* summoner = Spawn(kSlime, Stand::Harm);
    auto* gvar = SpawnAs<MNGVAR004>(kSlime, Stand::Harm);
    gvar->Summoner(summoner);
    // The share is 50, more than the 31 that brought protection in the test above, but here no
    // earlier hit had opened the window.
    gvar->Damage(Hit(100));
    EXPECT_GE(gvar->damageInPeriod, 0);
    EXPECT_FALSE(gvar->InBuff(BuffType::Invulnerable));
}

TEST_F(ControllerSubclassTest, WithoutASummonerTheFatherIsUntouchableAndMNGVAR004IsNot) {
    auto* father = SpawnAs<MONLegendaryFather>(kSlime, Stand::Harm);
    auto* gvar = SpawnAs<MNGVAR004>(kSlime, Stand::Harm);
    const int fatherHp = father->HP;
    const int gvarHp = gvar->HP;
    father->Damage(Hit(30));
    // Both are hit for 30. The father loses nothing, while this one loses all 30 and not half, as
    // there is nobody to share with.
    gvar->Damage(Hit(30));
    EXPECT_EQ(father->HP, fatherHp);
    EXPECT_EQ(gvarHp - gvar->HP, 30);
}

TEST_F(ControllerSubclassTest, APhantomEndsAfterItsThirtySeconds) {
    auto* phantom = SpawnAs<MNPhantom>(kSlime, Stand::Harm);
    EXPECT_FLOAT_EQ(phantom->duration, MNPhantom::Lifetime);
    app.RunFor(29.0f);
    EXPECT_TRUE(phantom->Alive());
    // The body may be destroyed during the next run, so the last check goes through a Ref, which
    // reads as empty once its object is gone, and not through the raw pointer.
    engine::Ref<MonsterController> held(phantom);
    app.RunFor(1.5f);
    EXPECT_TRUE(!held || !held->Alive()) << "dead, and its body may be gone";
}

TEST_F(ControllerSubclassTest, AShotEveryThirtyUnitsMoved) {
    auto* mover = SpawnAs<MNMoveWithMainShoot>(kSlime, Stand::Harm);
    mover->LoadAllBullet();
    int fired = 0;
    mover->onShotBullet.Add([&](const MonsterController::BulletEffects*) { ++fired; });
    // A frame runs before the jump, so all 95 units count as one frame's movement: three shots use
    // up 90 and the remaining 5 carry over in movedDistance.
    app.Frame();
    mover->transform()->SetPosition(mover->transform()->position() + engine::Vector3(95.0f, 0.0f, 0.0f));
    app.Frame();
    EXPECT_EQ(fired, 3);
    EXPECT_NEAR(mover->movedDistance, 5.0f, 1e-3f);
    EXPECT_TRUE(mover->GetShotInfo()->force) << "forced: it leaves even when attacking is not allowed";
}

TEST_F(ControllerSubclassTest, TheMagicStoneFiresWithItsSummonersDamage) {
    MonsterController* summoner = Spawn(kSlime, Stand::Harm);
    // A value set by hand, so that a stone reporting its own damage would stand out.
    summoner->damage.Attribute(77);
    auto* stone = SpawnAs<MONMagicStone>(kSlime, Stand::Harm);
    stone->Summoner(summoner);
    MainBulletTypes::BulletParamTypes::AttributeSnapshot snapshot;
    stone->Snapshot(snapshot);
    EXPECT_EQ(snapshot.damage, summoner->damage.Attribute());
}

TEST_F(ControllerSubclassTest, TheAlphaShootsThreeAndTheFightBoundDieWithTheFight) {
    auto* alpha = SpawnAs<MNHelpAlpha>(kSlime, Stand::Help);
    EXPECT_EQ(alpha->GetShotInfo()->shoots, 3);
    auto* bound = SpawnAs<MONKillOutOfFight>(kSlime, Stand::Harm);
    // Called directly, and the actor is dead when the call returns; no frame has to pass.
    bound->OnClearFight();
    EXPECT_FALSE(bound->Alive());
}

} // namespace
} // namespace game
