// The trigger relay over real physics steps.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/dungeon/TriggerProxy.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

class TriggerProxyTest : public testing::ActorFixture {};

// The relay runs on physics steps, so the events arrive during RunFor and not while the zone is
// being built.
TEST_F(TriggerProxyTest, ABodyEnteringStayingAndLeavingIsRelayedWithItsObject) {
    MonsterController* actor = Spawn(1, MonsterController::Stand::Help);
    ASSERT_TRUE(actor);
    engine::GameObject* zone = engine::GameObject::Create("Zone");
    // A width of 10 about x = 0.5 makes the trigger span x from -4.5 to 5.5.
    zone->transform()->SetPosition(engine::Vector3(0.5f, 0.0f, 0.0f));
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(engine::Vector3(10.0f, 10.0f, 20.0f));
    auto* proxy = zone->AddComponent<TriggerProxy>();
    std::vector<engine::GameObject*> entered, stayed, left;
    proxy->onEnter.Add([&](engine::GameObject* o) { entered.push_back(o); });
    proxy->onStay.Add([&](engine::GameObject* o) { stayed.push_back(o); });
    proxy->onExit.Add([&](engine::GameObject* o) { left.push_back(o); });
    app.RunFor(0.2f);
    ASSERT_FALSE(entered.empty());
    // The actor is searched for, not expected at a fixed index, so other bodies that enter the
    // zone do not fail the test.
    EXPECT_NE(std::find(entered.begin(), entered.end(), actor->monster->gameObject()), entered.end());
    EXPECT_FALSE(stayed.empty());
    EXPECT_TRUE(left.empty());
    // Moving the zone instead of the actor ends the overlap too: the box now spans x from 495 to
    // 505.
    zone->transform()->SetPosition(engine::Vector3(500.0f, 0.0f, 0.0f));
    app.RunFor(0.2f);
    EXPECT_FALSE(left.empty()) << "the body left the zone";
}

} // namespace
} // namespace game
