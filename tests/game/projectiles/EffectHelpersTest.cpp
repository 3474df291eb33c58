// Pickups, curve flights and the self-ending effects.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Message.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/MonsterController.h"
#include "game/projectiles/AutoDestroy.h"
#include "game/projectiles/CurveEffect.h"
#include "game/projectiles/ItemDrop.h"
#include "game/projectiles/ParticleSystemToUI.h"
#include "game/projectiles/ShotFixture.h"
#include "game/run/GameManager.h"

namespace game {

// Takes the coins a pickup hands to the player's actor.
class CoinPurse : public engine::Component {
    ENGINE_DECLARE_MESSAGES()

public:
    int coins = 0;
    // Adds instead of overwriting, so five messages of one coin and one message of five both end
    // at 5.
    void IncCoin(int& n) { coins += n; }
};

ENGINE_MESSAGES(CoinPurse, engine::Component, ENGINE_RECEIVER(CoinPurse, "IncCoin", IncCoin))
ENGINE_REGISTER_COMPONENT(CoinPurse)

namespace {

using Stand = MonsterController::Stand;

class EffectHelpersTest : public testing::ShotFixture {
protected:
    // Five resting pickup particles inside their trigger collider.
    ItemDrop* Drop(ItemDrop::Type type) {
        // The collector stays at the origin with a radius of 3, and the drops are created at the
        // origin too, so the particles are inside it from birth.
        engine::GameObject* zone = engine::GameObject::Create("Collector");
        auto* collider = zone->AddComponent<engine::SphereCollider>();
        collider->SetIsTrigger(true);
        collider->SetRadius(3.0f);
        engine::GameObject* go = engine::GameObject::Create("Drops");
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        // Without speed or an emission shape the particles stay where they are born, and a ten
        // second life outlasts the 0.6 seconds the test runs.
        ps->main.startSpeed = 0.0f;
        ps->main.loop = false;
        ps->main.startLifetime = 10.0f;
        ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
        ps->emission.rateOverTime = 0.0f;
        // With the steady rate at zero, this one burst at time 0 is the only source, so exactly
        // five pickups exist.
        ps->emission.SetBursts({engine::ParticleSystem::Burst(0.0f, 5)});
        ps->shape.enabled = false;
        ps->trigger.enter = engine::ParticleSystemOverlapAction::Callback;
        ps->trigger.AddCollider(collider);
        auto* drop = go->AddComponent<ItemDrop>();
        drop->type = type;
        return drop;
    }
};

TEST_F(EffectHelpersTest, PickupsAreCollectedOnlyAfterTheirScatter) {
    for (const ItemDrop::Type type : {ItemDrop::Type::Coin, ItemDrop::Type::Power}) {
        MonsterController* player = SpawnAs<testing::PlayerLike>(kSlime, Stand::Help);
        // Pickups go to the run's player, so the one spawned for this round must be set before the
        // drop is made.
        run->player = player;
        auto* purse = player->gameObject()->AddComponent<CoinPurse>();
        // The maximum is raised to 100 and the reserve emptied, which leaves room for all five
        // power pickups.
        player->bullet.Attribute(100);
        player->ClearStoreBullet();
        Drop(type);
        // At 0.4 seconds nothing may be collected although the particles already lie inside the
        // collider. By 0.6 seconds all five must be, so the trigger comes on between the two.
        app.RunFor(0.4f);
        EXPECT_EQ(purse->coins, 0) << "the trigger is still off";
        EXPECT_EQ(player->storedBullets, 0);
        app.RunFor(0.2f);
        if (type == ItemDrop::Type::Coin) {
            EXPECT_EQ(purse->coins, 5);
        } else {
            EXPECT_EQ(player->storedBullets, 5);
        }
    }
}

TEST_F(EffectHelpersTest, ACurveFlightArrivesAndEndsOnce) {
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({40.0f, 0.0f, 0.0f});
    engine::GameObject* go = engine::GameObject::Create("Curve");
    auto* curve = go->AddComponent<CurveEffect>();
    // This handle turns false when the object is destroyed, which makes it usable at the end,
    // where go itself would dangle.
    engine::Ref<engine::GameObject> alive(go);
    int ended = 0;
    float gap = -1.0f;
    curve->onDestroyEvent.Add([&] {
        ++ended;
        // Measured inside the callback, while both objects still exist. The flight aims at the
        // target's position plus its own offset, so the offset belongs in the distance.
        gap = (go->transform()->position() - (target->transform()->position() + curve->offset)).magnitude();
    });
    curve->Play({0.0f, 0.0f, 0.0f}, target->transform());
    app.RunFor(0.5f);
    EXPECT_EQ(ended, 0) << "still on its way";
    app.RunFor(2.0f);
    EXPECT_EQ(ended, 1);
    // The square root of 10 is about 3.16, so the flight counts as arrived once the squared
    // distance is below 10.
    EXPECT_LT(gap, std::sqrt(10.0f)) << "it ends within reach of the target";
    app.RunFor(1.1f);
    EXPECT_FALSE(alive) << "gone a second after arriving";
    EXPECT_EQ(ended, 1);
}

TEST_F(EffectHelpersTest, ACurveFlightWhoseTargetGoesEndsOnce) {
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->transform()->SetPosition({40.0f, 0.0f, 0.0f});
    auto* curve = engine::GameObject::Create("Curve")->AddComponent<CurveEffect>();
    int ended = 0;
    curve->onDestroyEvent.Add([&] { ++ended; });
    curve->Play({0.0f, 0.0f, 0.0f}, target->transform());
    app.Frame();
    // The target goes after a single frame, long before the flight could arrive. The end event
    // must still come, or whoever waits for it would wait forever.
    engine::Destroy(target);
    app.RunFor(0.5f);
    EXPECT_EQ(ended, 1);
}

TEST_F(EffectHelpersTest, SelfEndingHelpersGoWhenTheyAreDone) {
    engine::Ref<engine::GameObject> bare(engine::GameObject::Create("Bare"));
    bare->AddComponent<AutoDestroyParticleSystem>();
    engine::Ref<engine::GameObject> timed(engine::GameObject::Create("Timed"));
    timed->AddComponent<AutoDestroyDelayTime>()->time = 0.5f;
    auto* proxy = engine::GameObject::Create("Proxy")->AddComponent<AnimationEventProxy>();
    int raised = 0;
    proxy->callback.Add([&] { ++raised; });
    // The proxy turns the OnEvent message into its callback list, so one message raises the
    // callback once.
    proxy->gameObject()->SendMessage("OnEvent");
    app.Frame();
    EXPECT_FALSE(bare) << "no particles and no sound: gone on its first frame";
    EXPECT_TRUE(timed);
    // The frame above was too short for the 0.5 second delay; another 0.6 seconds carries the
    // timer past it.
    app.RunFor(0.6f);
    EXPECT_FALSE(timed);
    EXPECT_EQ(raised, 1);
}

TEST_F(EffectHelpersTest, AParticleGraphicWithoutParticlesTurnsItselfOff) {
    engine::GameObject* go = engine::GameObject::Create("Ui");
    auto* graphic = go->AddComponent<ParticleSystemToUI>();
    // No frame has run yet, so the graphic decides this while it is being added. That is why the
    // second object below gets its particle system first.
    EXPECT_FALSE(graphic->enabled());
    engine::GameObject* withSystem = engine::GameObject::Create("UiParticles");
    auto* ps = withSystem->AddComponent<engine::ParticleSystem>();
    ps->main.maxParticles = 8;
    auto* drawn = withSystem->AddComponent<ParticleSystemToUI>();
    EXPECT_TRUE(drawn->enabled());
    ps->Emit(2);
    engine::VertexHelper vh;
    drawn->OnPopulateMesh(vh);
    // Two particles with four corners each make the 8 vertices; maxParticles only happens to be
    // the same number.
    EXPECT_EQ(vh.currentVertCount(), 8) << "one quad a particle";
}

} // namespace
} // namespace game
