// The main shot's monster hit: caps, first-hit effects, bonuses, knock-back,
// spatter and the sphere hit of a particle taken out on its hit.
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/io/Template.h"
#include "engine/physics/Collider.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Voxel.h"
#include "game/dungeon/Wall.h"
#include "game/projectiles/MainBullet.h"
#include "game/projectiles/ShotFixture.h"
#include "game/projectiles/SphereHit.h"
#include "game/run/GameManager.h"
#include "game/settings/SkillSetting.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using BulletSetting = Settings::AbilitySetting::Effect::Bullet;
using BuffType = MonsterController::BuffType;

class HitResolutionTest : public testing::ShotFixture {
protected:
    // An armed instance of the shooter's main shot, fired away from everyone.
    MainBullet* Armed(MonsterController* shooter) {
        // The 90 degree aim sends the shot off the x axis, where the targets stand, so it hits
        // nobody on its own and only the calls made by a test count.
        shooter->ShotBullet(Aimed(shooter, 90.0f));
        auto shots = Instances(shooter);
        // The newest instance is last. Null means that nothing was fired, so callers check the
        // result before using it.
        return shots.empty() ? nullptr : shots.back();
    }

    static void HitOnce(MainBullet* shot, MonsterController* target, const engine::Vector3& direction,
                        float force = 0.0f) {
        // Calls the hit handler directly, with no flight or collision involved, which makes the
        // number of hits exact. Everything but target, direction and force is fixed, and the three
        // optional pointers at the end are null.
        shot->OnHitMonster(target->Monster(), direction, target->transform()->position(), 1.0f, 0.0f, 0.0f, force,
                           false, false, false, false, nullptr, nullptr, nullptr);
    }

    // A bullet effect that gives Cold to the struck monster.
    static std::shared_ptr<BulletSetting> ColdEffect(bool repeat) {
        auto setting = std::make_shared<BulletSetting>();
        setting->id = "cold";
        // The flag under test: a plain effect is spent on the first monster struck, a repeating
        // one acts once on each.
        setting->repeat = repeat;
        BulletSetting::Buff buff;
        buff.target = BulletSetting::Buff::Target::Dst;
        buff.type = BuffType::Cold;
        buff.removeType = Buff::RemoveType::Duration;
        buff.duration = 5.0f;
        buff.stack = 1;
        setting->buff.push_back(buff);
        return setting;
    }

    static void Ride(MainBullet* shot, const BulletSetting* setting) {
        auto effect = std::make_shared<MonsterController::BulletEffect>();
        // Only a raw pointer is kept here, so the caller must hold the setting for as long as the
        // shot may still hit.
        effect->ability = setting;
        // The effect goes into the parameters of a shot already fired, so Ride has to come after
        // Armed.
        shot->param->effects->push_back(effect);
    }

    std::set<engine::GameObject*> EffectsShown() const {
        std::set<engine::GameObject*> out;
        engine::Transform* root = run->effect.get();
        // Takes a snapshot of the objects under the run's effect root. Comparing one from before a
        // hit with one from after shows what the hit created.
        for (int i = 0; i < root->childCount(); ++i) out.insert(root->GetChild(i)->gameObject());
        return out;
    }
};

TEST_F(HitResolutionTest, TheTimesCapEndsHitsOnATargetUntilTheNextFiring) {
    MonsterController* shooter = Spawn(kSlime, Stand::Help);
    MonsterController* target = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {30.0f, 0.0f, 0.0f});
    // The cap is set on the monster's main shot before firing, so the fired instance carries it.
    shooter->Monster()->mainBullet()->times = 2;
    MainBullet* shot = Armed(shooter);
    ASSERT_NE(shot, nullptr);
    // Hits are counted per target under the instance id of the target's object.
    const int key = target->gameObject()->GetInstanceID();
    // Hits one and two raise the count to 2. The third meets the cap and leaves it there.
    for (int i = 0; i < 3; ++i) HitOnce(shot, target, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(shot->param->GetDamageCountForTarget(key), 2) << "the third hit does nothing";
    // Health is read once the cap is reached, so the fourth hit must leave it exactly as it is.
    const int hp = target->HP;
    HitOnce(shot, target, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(target->HP, hp);

    app.RunFor(2.0f);  // the instance is free again
    MainBullet* again = Armed(shooter);
    ASSERT_EQ(again, shot) << "the pool reuses the instance";
    EXPECT_EQ(shot->param->GetDamageCountForTarget(key), 0) << "a new firing counts from zero";
    HitOnce(shot, target, {1.0f, 0.0f, 0.0f});
    // The same instance hurts the same target again, so the cap belongs to one firing and not to
    // the pooled object.
    EXPECT_LT(target->HP, hp);
}

TEST_F(HitResolutionTest, PlainEffectsActOnTheFirstTargetRepeatOnesOnEach) {
    for (const bool repeat : {false, true}) {
        MonsterController* shooter = Spawn(kSlime, Stand::Help);
        MonsterController* a = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {30.0f, 0.0f, 0.0f});
        MonsterController* b = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {-30.0f, 0.0f, 0.0f});
        const auto setting = ColdEffect(repeat);
        MainBullet* shot = Armed(shooter);
        ASSERT_NE(shot, nullptr);
        Ride(shot, setting.get());
        HitOnce(shot, a, {1.0f, 0.0f, 0.0f});
        // Cold is taken off between the hits; otherwise the first dose would still be there and
        // hide whether the second hit gave another.
        a->RemoveBuff(BuffType::Cold);
        HitOnce(shot, a, {1.0f, 0.0f, 0.0f});
        EXPECT_FALSE(a->InBuff(BuffType::Cold)) << "never twice on one target";
        HitOnce(shot, b, {1.0f, 0.0f, 0.0f});
        // b is struck for the first time, but it is the shot's second target, so it turns cold
        // only when repeat is true.
        EXPECT_EQ(b->InBuff(BuffType::Cold), repeat) << (repeat ? "repeat" : "plain");
        // Both rounds use the same positions, so the actors are destroyed and a frame is run to
        // let them go before the next round.
        for (MonsterController* c : {shooter, a, b}) engine::Destroy(c->gameObject());
        app.Frame();
    }
}

TEST_F(HitResolutionTest, AHitFromBehindGainsTheBackHitBonus) {
    MonsterController* shooter = Spawn(kSlime, Stand::Help);
    // The bonus comes from an ability on the shooter; without it the two hits below would have no
    // reason to differ.
    ASSERT_TRUE(shooter->LearnCertainAbility(TaggedSetting({{"BackHitDamageUp", 1}}), false,
                                             std::numeric_limits<int32_t>::max(), false,
                                             MonsterController::LearnTrigger::None));
    MonsterController* front = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {30.0f, 0.0f, 0.0f});
    MonsterController* back = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {-30.0f, 0.0f, 0.0f});
    MainBullet* shot = Armed(shooter);
    ASSERT_NE(shot, nullptr);
    // The direction is the way the shot travels. One that travels the way its target faces comes
    // from behind; the opposite direction meets the face. Both targets are spawned alike, so one
    // facing serves for both.
    const engine::Vector3 facing = back->GetFaceDir();
    const int frontHp = front->HP;
    const int backHp = back->HP;
    HitOnce(shot, front, facing * -1.0f);
    HitOnce(shot, back, facing);
    // Health lost is compared rather than a fixed number, so the check does not depend on the
    // species' damage values.
    EXPECT_GT(backHp - back->HP, frontHp - front->HP);
}

TEST_F(HitResolutionTest, KnockBackPushesMonstersButNeverThePlayer) {
    MonsterController* shooter = Spawn(kSlime, Stand::Harm);
    MonsterController* monster = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {30.0f, 0.0f, 0.0f});
    // PlayerLike stands in for the player on the same side as the ordinary monster, so being the
    // player is what sets the two targets apart.
    auto* player = SpawnAs<testing::PlayerLike>(kSlime, Stand::Help, MonsterController::Type::Default,
                                                {-30.0f, 0.0f, 0.0f});
    MainBullet* shot = Armed(shooter);
    ASSERT_NE(shot, nullptr);
    HitOnce(shot, monster, {1.0f, 0.0f, 0.0f}, 3.0f);
    HitOnce(shot, player, {1.0f, 0.0f, 0.0f}, 3.0f);
    // A unit direction along x times the force of 3 gives a push of 3. The player must gain
    // neither a force nor an impulse from the same hit.
    EXPECT_FLOAT_EQ(monster->pendingForce.x, 3.0f);
    EXPECT_FLOAT_EQ(player->pendingForce.x, 0.0f);
    EXPECT_FLOAT_EQ(player->pendingImpulse.x, 0.0f);
}

TEST_F(HitResolutionTest, SpatterShowsOnlyAboveRadiusFiveAtItsScale) {
    const auto hit = engine::Resources::Load<engine::Template>("Templates/Effects/Hit");
    ASSERT_TRUE(hit);
    struct Case {
        float radius;
        bool shown;
    };
    // One radius on each side of the limit of 5: 4 shows nothing, 6 shows one effect.
    for (const Case c : {Case{4.0f, false}, Case{6.0f, true}}) {
        MonsterController* shooter = Spawn(kSlime, Stand::Help);
        MonsterController* target = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {30.0f, 0.0f, 0.0f});
        auto setting = std::make_shared<BulletSetting>();
        BulletSetting::Spatter spatter;
        spatter.radius = c.radius;
        spatter.effect = AssetRef<engine::Template>(hit);
        setting->spatter.push_back(spatter);
        MainBullet* shot = Armed(shooter);
        ASSERT_NE(shot, nullptr);
        Ride(shot, setting.get());
        // Taken after the shot is fired, so effects that come with the firing are not counted as
        // spatter.
        const auto before = EffectsShown();
        HitOnce(shot, target, {1.0f, 0.0f, 0.0f});
        std::vector<engine::GameObject*> added;
        for (engine::GameObject* g : EffectsShown())
            if (!before.count(g)) added.push_back(g);
        ASSERT_EQ(added.size(), c.shown ? 1u : 0u) << "radius " << c.radius;
        if (c.shown) {
            // A radius of 6 is shown at scale 0.3, that is 0.05 for each unit of radius.
            EXPECT_NEAR(added[0]->transform()->localScale().x, 0.3f, 1e-5f);
        }
        for (MonsterController* m : {shooter, target}) engine::Destroy(m->gameObject());
        app.Frame();
    }
}

TEST_F(HitResolutionTest, AParticleTakenOutOnItsHitMakesOneSphereHit) {
    MonsterController* shooter = Spawn(kSlime, Stand::Help);
    Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {10.0f, 0.0f, 0.0f});
    // Set before firing so that the shot's particles are removed on contact; the sphere hit under
    // test belongs to that removal.
    shooter->Monster()->mainBullet()->removeParticleOnHitMonster = true;
    // Aimed at 0 degrees, straight along x at the monster ten units away, because here the
    // particle has to strike by itself.
    shooter->ShotBullet(Aimed(shooter, 0.0f));
    MainBullet* shot = Instances(shooter).front();
    // The sphere is attached to the fired instance and set as its hit before any time passes, so
    // it is in place when the particle lands.
    auto* sphere = shot->gameObject()->AddComponent<game::SphereHit>();
    sphere->effect = AssetRef<engine::Template>(engine::Resources::Load<engine::Template>("Templates/Effects/Hit"));
    shot->hit = sphere;
    const auto before = EffectsShown();
    app.RunFor(1.0f);
    int shown = 0;
    // Other effects may appear during the flight, so only new objects with Hit in their name are
    // counted. Two would mean that the hit was handled twice.
    for (engine::GameObject* g : EffectsShown())
        if (!before.count(g) && g->name.find("Hit") != std::string::npos) ++shown;
    EXPECT_EQ(shown, 1);
}

// A skill that makes its target dizzy.
AssetRef<Settings::SkillSetting> DizzySkill() {
    auto e = std::make_shared<Settings::SkillSetting::Effect>();
    e->type = Settings::SkillSetting::Effect::Type::Buff;
    e->target = Settings::SkillSetting::Effect::Target::Target;
    // A chance of 100 percent takes luck out of the checks that use this skill.
    e->probability = 100.0f;
    e->buff.type = BuffType::Dizzy;
    e->buff.duration = 5.0f;
    e->buff.removeType = Buff::RemoveType::Duration;
    e->buff.stack = 1;
    auto skill = std::make_shared<Settings::SkillSetting>();
    skill->effects = {e};
    return AssetRef<Settings::SkillSetting>(skill);
}

TEST_F(HitResolutionTest, HitSphereAndSpatterSkillsLandFromTheShooter) {
    MonsterController* shooter = Spawn(kSlime, Stand::Help);
    MonsterController* struck = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {30.0f, 0.0f, 0.0f});
    // near and friendly both stand 6 units from the struck monster, one on each side, so distance
    // cannot explain why one is reached and the other spared.
    MonsterController* near = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {36.0f, 0.0f, 0.0f});
    MonsterController* friendly = Spawn(kSlime, Stand::Help, MonsterController::Type::Default, {24.0f, 0.0f, 0.0f});
    MainBullet* shot = Armed(shooter);
    ASSERT_NE(shot, nullptr);

    // Called directly because HitOnce always passes null for the hit skill. This shot carries no
    // spatter, so near has to stay unaffected.
    shot->OnHitMonster(struck->Monster(), {1.0f, 0.0f, 0.0f}, struck->transform()->position(), 1.0f, 0.0f, 0.0f,
                       0.0f, false, false, false, false, nullptr, DizzySkill(), nullptr);
    EXPECT_NE(struck->GetBuff(BuffType::Dizzy), nullptr) << "the hit skill lands on the struck monster";
    EXPECT_EQ(near->GetBuff(BuffType::Dizzy), nullptr);

    // A spatter's skill reaches the opposite monsters around the struck one,
    // each once, and never the shooter's side.
    auto setting = std::make_shared<BulletSetting>();
    BulletSetting::Spatter spatter;
    spatter.radius = 20.0f;
    // struck is still dizzy from the first shot, so it could prove nothing here; it is left out of
    // the spatter, and only its neighbours are checked.
    spatter.excludeTarget = true;
    spatter.skill = DizzySkill();
    setting->spatter.push_back(spatter);
    MainBullet* second = Armed(shooter);
    ASSERT_NE(second, nullptr);
    Ride(second, setting.get());
    HitOnce(second, struck, {1.0f, 0.0f, 0.0f});
    EXPECT_NE(near->GetBuff(BuffType::Dizzy), nullptr);
    EXPECT_EQ(friendly->GetBuff(BuffType::Dizzy), nullptr);
}

// A spatter with wall damage breaks into the walls around the struck
// monster; other terrain cells and a spatter without it leave them.
TEST_F(HitResolutionTest, ASpattersWallDamageReachesWalls) {
    struct Case {
        float wallDamage;
        float wallHp, cellHp;
    };
    for (const Case c : {Case{3.0f, 7.0f, 10.0f}, Case{0.0f, 10.0f, 10.0f}}) {
        SCOPED_TRACE(c.wallDamage);
        MonsterController* shooter = Spawn(kSlime, Stand::Help);
        MonsterController* target = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {30.0f, 0.0f, 0.0f});
        auto cell = [&](bool wall, float x) -> Voxel* {
            // Both kinds get the same parent, box, height and health, so the component type is the
            // only difference that can decide who takes damage.
            engine::GameObject* o = engine::GameObject::Create(wall ? "Wall" : "Cell", room->transform());
            o->transform()->SetPosition({x, 10.0f, 0.0f});
            o->AddComponent<engine::BoxCollider>()->SetSize({2.0f, 2.0f, 2.0f});
            Voxel* v = wall ? o->AddComponent<Wall>() : o->AddComponent<Voxel>();
            v->quality = 0;
            v->hp = 10.0f;
            return v;
        };
        // The cells lie 2 units to either side of the target and 10 units up, about 10.2 away,
        // well inside the spatter's radius of 20.
        Voxel* wall = cell(true, 32.0f);
        Voxel* plain = cell(false, 28.0f);
        auto setting = std::make_shared<BulletSetting>();
        BulletSetting::Spatter spatter;
        spatter.radius = 20.0f;
        spatter.wallDamage = c.wallDamage;
        setting->spatter.push_back(spatter);
        MainBullet* shot = Armed(shooter);
        ASSERT_NE(shot, nullptr);
        Ride(shot, setting.get());
        HitOnce(shot, target, {1.0f, 0.0f, 0.0f});
        // With wall damage 3 the wall goes from 10 to 7, and with 0 it keeps its 10. The plain
        // cell stays at 10 in both rounds.
        EXPECT_FLOAT_EQ(wall->hp, c.wallHp);
        EXPECT_FLOAT_EQ(plain->hp, c.cellHp) << "only walls take it";
        // The cells must go along with the actors, or the next round's spatter would also find the
        // old ones at the same spots.
        for (engine::GameObject* o : {shooter->gameObject(), target->gameObject(), wall->gameObject(), plain->gameObject()})
            engine::Destroy(o);
        app.Frame();
    }
}

} // namespace
} // namespace game
