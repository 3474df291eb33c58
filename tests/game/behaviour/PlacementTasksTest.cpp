/*
 * Checks the nodes that put monsters somewhere else: transfers to points of the room or along a
 * target's facing, the exchange of two positions, and the summon bond's test and end. SetUp places
 * the pair 40 units apart on the x axis. Transfer builds a one-node tree for a given kind and
 * plays one frame, and callers play a little longer before reading positions. The room, the facing
 * and the walls must be in place before the tree runs.
 */
#include <gtest/gtest.h>

#include "engine/bt/BehaviorTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/actors/MonsterController.h"
#include "game/behaviour/BehaviourFixture.h"
#include "game/behaviour/PlacementTasks.h"
#include "game/dungeon/Room.h"
#include "game/run/GameManager.h"

namespace game {
namespace {

using engine::bt::TaskStatus;
using engine::Vector3;
using Stand = MonsterController::Stand;
constexpr int kSlime = 1;

class PlacementTasksTest : public testing::BehaviourFixture {
protected:
    void SetUp() override {
        BehaviourFixture::SetUp();
        SpawnPair({40, 0, 0});
        app.Frame();
    }
    // The random part of the distance is set to 0, so the landing point can be computed by hand.
    // The kind is passed as the text a tree asset would hold.
    engine::bt::BehaviorTree* Transfer(const char* kind, float distance = 0.0f, float wait = 0.0f) {
        auto* runner = Run(actor,
                           Tree({{"class", "Transfer"}, {"type", kind}, {"source", Bound("SourceMonster")},
                                 {"target", Bound("TargetMonster")}, {"distance", distance},
                                 {"distanceRand", 0.0f}, {"waitTime", wait}, {"force", true}}),
                           other);
        app.Frame();
        return runner;
    }
    Vector3 Where(const MonsterController* a) const { return a->transform()->position(); }
};

TEST_F(PlacementTasksTest, RoomKindsNeedARoomAndOtherwiseMoveNothing) {
    // Moves the run's position off the grid, which leaves it without a current room, the case that
    // the room kinds must refuse.
    run->curX = -1;
    run->curY = -1;
    for (const char* kind : {"CenterInRoom", "LeftCenterInRoom", "RightCenterInRoom", "RandomValidPositionInRoom"}) {
        auto* runner = Transfer(kind);
        app.Frame();
        EXPECT_EQ(runner->lastResult(), TaskStatus::Failure) << kind;
        // Failing is not enough: the actor must also still be at its starting x of 0, so a
        // half-done transfer is caught.
        EXPECT_NEAR(Where(actor).x, 0.0f, 1e-3f) << kind;
    }
}

TEST_F(PlacementTasksTest, CentreKindsGoToTheRoomCentreAndItsSides) {
    const Vector3 centre = room->transform()->position();
    // The side points lie 50 units left and right of the centre, at the same height. Each kind
    // starts from where the previous one left the actor, so the result must not depend on the
    // starting place.
    for (const auto& [kind, dx] : {std::pair{"LeftCenterInRoom", -50.0f}, std::pair{"CenterInRoom", 0.0f},
                                   std::pair{"RightCenterInRoom", 50.0f}}) {
        auto* runner = Transfer(kind);
        Play(0.1f);
        EXPECT_EQ(runner->lastResult(), TaskStatus::Success) << kind;
        EXPECT_NEAR(Where(actor).x, centre.x + dx, 1.0f) << kind;
        EXPECT_NEAR(Where(actor).y, centre.y, 1.0f) << kind;
    }
}

TEST_F(PlacementTasksTest, TargetDirectionStopsAtAWallOnTheFacingLine) {
    // The direction kind follows the target's facing, not the line between the two monsters, so
    // the facing is fixed to +x first.
    other->Face({1.0f, 0.0f}, true, true);
    // A wall 30 units along the target's facing; the cast is a sphere of radius 10.
    auto* wall = engine::GameObject::Create("Block");
    wall->layer = engine::LayerMask::NameToLayer("Wall");
    wall->transform()->SetPosition({40.0f + 30.0f, 0.0f, 0.0f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({2.0f, 40.0f, 40.0f});
    app.Frame();
    // Puts the target at x = -20 and the wall's centre at x = 10. The wall is 2 wide, so its near
    // face is at 9, inside the reach of a 25 unit cast with a radius of 10.
    other->transform()->SetPosition({-20.0f, 0.0f, 0.0f});
    wall->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    app.Frame();
    Transfer("TargetDirection", 25.0f);
    Play(0.1f);
    // The sphere touches the wall's face (x = 9) when its centre is at x = -1: 19 units out.
    EXPECT_NEAR(Where(actor).x, -1.0f, 0.5f);

    engine::Destroy(wall);
    app.Frame();
    Transfer("TargetDirection", 25.0f);
    Play(0.1f);
    // Same call, with the wall gone: -20 + 25 = 5. Together with the blocked case this shows that
    // the wall, not the distance, set the earlier stop.
    EXPECT_NEAR(Where(actor).x, 5.0f, 0.5f) << "no wall: the whole distance";
}

TEST_F(PlacementTasksTest, ExchangePositionSwapsAfterOneSecond) {
    // The tree goes on after the swap, as a species' tree does.
    nlohmann::json root = {{"class", "Sequence"}};
    root["children"] = nlohmann::json::array({{{"class", "ExchangePosition"}, {"source", Bound("SourceMonster")},
                                               {"target", Bound("TargetMonster")}, {"force", true}},
                                              {{"class", "Wait"}, {"waitTime", 10.0f}}});
    Run(actor, Tree(root), other);
    Run(other, Tree({{"class", "Wait"}, {"waitTime", 10.0f}}));  // stays where it is put, not chasing
    app.Frame();
    // Half of the one second wait: both are still in place and the actor is hidden. The next 0.7 s
    // bring the total to 1.2 s, past the swap.
    Play(0.5f);
    EXPECT_TRUE(actor->invisible.Attribute()) << "hidden while the wait runs";
    Play(0.7f);
    EXPECT_FALSE(actor->invisible.Attribute());
    // The pair began at 0 and 40, so after the swap each has the other's old x.
    EXPECT_NEAR(Where(actor).x, 40.0f, 0.5f);
    EXPECT_NEAR(Where(other).x, 0.0f, 0.5f);
}

TEST_F(PlacementTasksTest, ToSummonTestsOrEndsTheBond) {
    // Runs one ToSummon node on the given monster and returns its status. The target may be null,
    // which leaves TargetMonster empty; the reverse flag selects ending the bond instead of
    // testing for a target.
    auto ask = [&](MonsterController* who, MonsterController* target, bool reverse) {
        auto* runner = Run(who,
                           Tree({{"class", "ToSummon"}, {"source", Bound("SourceMonster")},
                                 {"target", Bound("TargetMonster")}, {"reverse", reverse}}),
                           target);
        app.Frame();
        return runner->lastResult();
    };
    EXPECT_EQ(ask(actor, other, false), TaskStatus::Success);
    EXPECT_EQ(ask(actor, nullptr, false), TaskStatus::Failure);
    EXPECT_EQ(ask(actor, other, true), TaskStatus::Failure) << "not a summon";

    // The bond as the summon queue makes it.
    MonsterController* summon = Spawn(kSlime, Stand::Harm, MonsterController::Type::Default, {5, 0, 0});
    // The bond has two ends: the summon points to its summoner, and the summoner lists the
    // summon's monster. Both are set, since ending the bond is expected to clear the list as well
    // as kill the summon.
    summon->summoner = actor;
    actor->summons.emplace_back(summon->monster.get());
    app.Frame();
    EXPECT_EQ(ask(summon, nullptr, true), TaskStatus::Success);
    // One more frame before the bond's end is read: the node has reported success, and its effects
    // on both monsters are checked afterwards.
    app.Frame();
    EXPECT_TRUE(actor->summons.empty());
    EXPECT_FALSE(summon->Alive());
}

} // namespace
} // namespace game
