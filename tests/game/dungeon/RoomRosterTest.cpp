// The room's nearest-member asks over its roster answer what a plain scan
// of the member list answers, whatever changed since the last ask.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/actors/Monster.h"
#include "game/actors/MonsterController.h"
#include "game/dungeon/Room.h"
#include "game/support/ActorFixture.h"

namespace game {
namespace {

using Stand = MonsterController::Stand;
using engine::Vector3;

// Compares the room's nearest-foe answers with a plain scan written out here, which reads each
// member afresh and so cannot be out of date. A test stands a scene of actors in the room, asks,
// changes something and asks again; the first asks give the roster readings that the change then
// makes old. Two tests also look at the roster's counters, to see that it shares a reading while
// nothing has changed. Bounds are squared distances, with infinity for no limit, and a tie goes to
// the member earlier in the list.
constexpr float kFar = std::numeric_limits<float>::infinity();

// The plain scan: every member in list order, its actor and position read
// through the handles, the first of the nearest kept.
template <class Takes>
Monster* PlainNearest(const Room& room, const Vector3& from, float bound, Takes&& takes) {
    // Stays null when nobody qualifies, which is also the answer expected of the room.
    Monster* best = nullptr;
    for (const engine::Ref<Monster>& ref : room.mons) {
        Monster* mon = ref.get();
        MonsterController* actor = mon ? mon->Controller() : nullptr;
        // The order matters: a member can have lost its actor, so that is asked before the actor
        // is used, and takes only sees living members that have one.
        if (!actor || !actor->Alive() || !takes(mon, actor)) continue;
        const float d = (mon->transform()->position() - from).sqrMagnitude();
        // bound shrinks to the best distance so far. As the test is strict, a later member at the
        // same distance does not replace the first, and one exactly at the bound given is not
        // found.
        if (d < bound) {
            bound = d;
            best = mon;
        }
    }
    return best;
}

// What the room should answer to the nearest foe of an actor.
Monster* PlainOfTarget(const Room& room, const Monster* target, float distance, bool includingInvisible) {
    const MonsterController* self = target ? target->Controller() : nullptr;
    // An asker that is null or has lost its actor has no side, so nobody can be its foe.
    if (!self) return nullptr;
    // This ask leaves out neutral members and looks at invisible but not at stealth. The ask at a
    // point does it the other way round, so the two conditions must not be merged.
    return PlainNearest(room, target->transform()->position(), distance, [&](Monster* mon, MonsterController* a) {
        return a->stand != Stand::Neutral && self->IsOpposite(a) && !mon->ignoreBullet.Attribute() &&
               !mon->persist.Attribute() && (includingInvisible || !a->invisible.Attribute());
    });
}

// What the room should answer to the nearest foe of a shot at a point.
Monster* PlainOfPoint(const Room& room, const Vector3& at, const Monster* target, bool includeIgnoreBullet,
                      float distance) {
    const MonsterController* self = target ? target->Controller() : nullptr;
    if (!self) return nullptr;
    // Stealthy members are never hit. Those that let shots through count only on request, and
    // members that persist are left out in either case.
    return PlainNearest(room, at, distance, [&](Monster* mon, MonsterController* a) {
        return self->IsOpposite(a) && !a->stealth.Attribute() && !mon->persist.Attribute() &&
               (includeIgnoreBullet || !mon->ignoreBullet.Attribute());
    });
}

// One actor of a scene. Its place in the list is its index in Actors and also the order it is
// spawned in, on which the ties depend.
struct Standing {
    Stand stand;
    Vector3 at;
};

using Actors = std::vector<engine::Ref<MonsterController>>;

class RoomRosterTest : public testing::ActorFixture {
protected:
    // Returns handles and not pointers, because some of the changes destroy actors and the later
    // asks must be able to notice it.
    Actors StandScene(const std::vector<Standing>& list) {
        Actors made;
        for (const Standing& s : list) made.emplace_back(Spawn(1, s.stand, MonsterController::Type::Default, s.at));
        return made;
    }

    // Empties the room and frees every actor of a scene.
    void ClearScene(const Actors& actors) {
        // Walks over a copy, since RemoveMonster changes the room's own list during the loop.
        for (const engine::Ref<Monster>& m : std::vector<engine::Ref<Monster>>(room->mons))
            if (Monster* mon = m.get()) {
                room->RemoveMonster(mon);
                engine::DestroyImmediate(mon->gameObject());
            }
        // Catches actors the first loop missed, such as one that has left the room or has lost its
        // model. Handles of those already destroyed give null and are passed over.
        for (const engine::Ref<MonsterController>& a : actors)
            if (MonsterController* actor = a.get()) engine::DestroyImmediate(actor->gameObject());
        // Some cases move the whole room, and the next scene has to start from the origin again.
        room->transform()->SetPosition({0, 0, 0});
    }

    // Every ask of every kind from every member and from a few points,
    // against the plain scan; the number of asks made.
    int AskAll(const std::string& when, const Actors& actors) {
        const std::vector<Vector3> points = {{0, 0, 0}, {3, 0, 0}, {-2, 1, 0}, {10, -4, 0}, {0, 0, 7}};
        // Squared bounds: none, a tight one, and one that equals a squared
        // distance of the scenes exactly (below is strict).
        const std::vector<float> bounds = {kFar, 2.0f, 9.0f, 16.0f};
        int asks = 0;
        for (const engine::Ref<MonsterController>& live : actors) {
            // Skips askers that a change has destroyed or parted from their model. The others keep
            // asking, those that have left the room included.
            MonsterController* actor = live.get();
            if (!actor) continue;
            const Monster* self = actor->Monster();
            if (!self) continue;
            for (const float bound : bounds) {
                for (const bool invisible : {false, true}) {
                    EXPECT_EQ(room->GetNearestOppositeMonster(self, bound, invisible),
                              PlainOfTarget(*room, self, bound, invisible))
                        << when << ": the nearest foe of " << self->GetInstanceID() << " within " << bound;
                    ++asks;
                }
                for (const Vector3& at : points)
                    for (const bool ignored : {false, true}) {
                        EXPECT_EQ(room->GetNearestOppositeMonster(at, self, ignored, bound),
                                  PlainOfPoint(*room, at, self, ignored, bound))
                            << when << ": the nearest foe at (" << at.x << "," << at.y << "," << at.z << ") of "
                            << self->GetInstanceID() << " within " << bound;
                        ++asks;
                    }
            }
        }
        return asks;
    }
};

// A scene, a change made with no frame between the asks, and the asks
// before and after it.
struct RosterCase {
    const char* name;
    std::vector<Standing> scene;
    std::function<void(Room&, Actors&)> change;
};

TEST_F(RoomRosterTest, AnswersAsAPlainScanWhateverChangedBetweenAsks) {
    // Two foes of the first actor at equal distance on either side; the
    // first in the list wins the tie.
    const std::vector<Standing> ties = {
        {Stand::Help, {0, 0, 0}}, {Stand::Harm, {3, 0, 0}}, {Stand::Harm, {-3, 0, 0}},
        {Stand::Harm, {0, 3, 0}}, {Stand::Help, {1, 1, 0}}, {Stand::Neutral, {0.5f, 0, 0}},
    };
    // Seen from the first actor, the foes with indexes 1, 2, 3 and 5 stand at distances 4, 2, 1
    // and 6. Index 3 is the nearest and index 2 the next, so a change that takes index 3 out has
    // to move the answer to index 2.
    const std::vector<Standing> line = {
        {Stand::Help, {0, 0, 0}}, {Stand::Harm, {4, 0, 0}}, {Stand::Harm, {2, 0, 0}},
        {Stand::Harm, {1, 0, 0}}, {Stand::Help, {-1, 0, 0}}, {Stand::Harm, {6, 0, 0}},
    };
    const auto nth = [](Actors& a, size_t i) { return a[i].get(); };
    // The numbers given to nth are places in the scene's list. In ties, indexes 1, 2 and 3 are
    // foes at a squared distance of 9 from the first actor, and index 1 wins by standing first. In
    // line, index 4 is a friend at distance 1 on the other side.
    const std::vector<RosterCase> cases = {
        {"nothing changes", ties, [](Room&, Actors&) {}},
        {"the nearest foe moves away", line,
         [&](Room&, Actors& a) { nth(a, 3)->transform()->SetPosition({9, 9, 0}); }},
        {"a far foe moves nearest", line,
         [&](Room&, Actors& a) { nth(a, 5)->transform()->SetPosition({0.5f, 0, 0}); }},
        {"a foe moves onto a tie with an earlier one", ties,
         [&](Room&, Actors& a) { nth(a, 3)->transform()->SetPosition({3, 0, 0}); }},
        {"the whole room moves", line,
         [](Room& r, Actors&) { r.transform()->SetPosition({5, -2, 1}); }},
        {"the nearest foe dies", line, [&](Room&, Actors& a) { nth(a, 3)->HP = 0; }},
        {"the nearest foe turns stealthy", line,
         [&](Room&, Actors& a) { nth(a, 3)->stealth.Attribute(true); }},
        {"the nearest foe turns invisible", line,
         [&](Room&, Actors& a) { nth(a, 3)->invisible.Attribute(true); }},
        {"the nearest foe lets shots through", line,
         [&](Room&, Actors& a) { nth(a, 3)->Monster()->ignoreBullet.Attribute(true); }},
        {"the nearest foe persists", line,
         [&](Room&, Actors& a) { nth(a, 3)->Monster()->persist.Attribute(true); }},
        {"the nearest foe changes sides", line,
         [&](Room&, Actors& a) { nth(a, 3)->SetStand(Stand::Help, true); }},
        {"the nearest foe turns neutral", ties,
         [&](Room&, Actors& a) { nth(a, 1)->SetStand(Stand::Neutral, true); }},
        {"the nearest foe leaves the room", line,
         [&](Room& r, Actors& a) { r.RemoveMonster(nth(a, 3)->Monster()); }},
        {"a member leaves and joins again at the end of the list", ties,
         [&](Room& r, Actors& a) {
             // Leaving and joining puts index 1 behind the other two of the tie, so the first
             // actor's answer goes to index 2 although nobody has moved.
             r.RemoveMonster(nth(a, 1)->Monster());
             r.AddMonster(nth(a, 1)->Monster());
         }},
        {"the nearest foe is destroyed", line,
         [&](Room&, Actors& a) { engine::DestroyImmediate(nth(a, 3)->gameObject()); }},
        {"the asker's foe loses its actor", line,
         [&](Room&, Actors& a) { engine::DestroyImmediate(nth(a, 2)); }},
        {"the asker changes sides", line, [&](Room&, Actors& a) { nth(a, 0)->SetStand(Stand::Harm, true); }},
        {"the asker turns neutral", line, [&](Room&, Actors& a) { nth(a, 0)->SetStand(Stand::Neutral, true); }},
        {"the asker's side is undefined", ties,
         [&](Room&, Actors& a) { nth(a, 0)->SetStand(Stand::Undefined, true); }},
        {"a friend nearer than every foe turns foe", line,
         [&](Room&, Actors& a) { nth(a, 4)->SetStand(Stand::Harm, true); }},
        {"a neutral member onto a tie turns foe", ties,
         [&](Room&, Actors& a) {
             // The member is moved while still neutral and only then turned. Its new position has
             // to count from the moment it is a foe, and as the last in the list it must lose the
             // tie.
             nth(a, 5)->transform()->SetPosition({-3, 0, 0});
             nth(a, 5)->SetStand(Stand::Harm, true);
         }},
        {"a foe changes sides and back", line,
         [&](Room&, Actors& a) {
             // The sides end as they began, so the answers must too; a side noted halfway must not
             // stick.
             nth(a, 3)->SetStand(Stand::Help, true);
             nth(a, 3)->SetStand(Stand::Harm, true);
         }},
        {"every member changes sides", ties,
         [&](Room&, Actors& a) {
             // Help becomes Harm and everyone else becomes Help, the neutral member included, so
             // all sides change between two asks.
             for (const engine::Ref<MonsterController>& m : a)
                 if (MonsterController* actor = m.get())
                     actor->SetStand(actor->stand == Stand::Help ? Stand::Harm : Stand::Help, true);
         }},
        {"a foe's model is taken by a friend's actor", line,
         [&](Room&, Actors& a) { nth(a, 3)->Monster()->Controller(nth(a, 4)); }},
        {"a foe's model loses its actor and gets it back", line,
         [&](Room&, Actors& a) {
             // The model is kept in a local because the link between the two is cut before it is
             // joined again. No ask falls between the two steps.
             Monster* model = nth(a, 3)->Monster();
             model->Controller(nullptr);
             model->Controller(nth(a, 3));
         }},
    };
    for (const RosterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Actors actors = StandScene(c.scene);
        // These asks are needed even though nothing has changed yet: they make the roster take its
        // readings, so that the asks after the change can show whether old ones are still used.
        AskAll(std::string(c.name) + ", before", actors);
        c.change(*room, actors);
        AskAll(std::string(c.name) + ", after", actors);
        // The cases share one room, so leftovers of this scene would become members of the next.
        ClearScene(actors);
    }
}

TEST_F(RoomRosterTest, AnswersAsAPlainScanForEverySideOfAskerAndMembers) {
    const std::vector<Stand> stands = {Stand::Undefined, Stand::Neutral, Stand::Help, Stand::Harm};
    std::vector<Standing> scene;
    // Twelve members make three of each side, set in rows of five: index 7 stands at x 0, y 1. The
    // sides repeat every four and the rows every five, so the sides are mixed over the grid.
    for (size_t i = 0; i < 12; ++i)
        scene.push_back({stands[i % stands.size()], Vector3(static_cast<float>(i % 5) - 2.0f,
                                                            static_cast<float>(i / 5), 0.0f)});
    Actors actors = StandScene(scene);
    AskAll("as placed", actors);
    // Each member takes each side in turn, asked between the changes.
    for (size_t i = 0; i < actors.size(); ++i)
        for (const Stand stand : stands) {
            // The changes add up. A member ends its turn on Harm, the last side in the list, and
            // stays there while the following ones take theirs, so the scene drifts from mixed
            // sides to a single one.
            actors[i]->SetStand(stand, true);
            AskAll("member " + std::to_string(i) + " on side " + std::to_string(static_cast<int>(stand)), actors);
        }
}

TEST_F(RoomRosterTest, AsksWhileNoSideChangesShareOneReadingOfTheSides) {
    MonsterController* help = Spawn(1, Stand::Help, MonsterController::Type::Default, {0, 0, 0});
    MonsterController* harm = Spawn(1, Stand::Harm, MonsterController::Type::Default, {5, 0, 0});
    MonsterController* friendly = Spawn(1, Stand::Help, MonsterController::Type::Default, {1, 0, 0});
    // This ask also brings the roster up to date, so the count taken next already includes the
    // first reading.
    ASSERT_EQ(room->GetNearestOppositeMonster(help->Monster(), kFar, false), harm->Monster());
    const uint64_t readings = room->Roster().sideReadings();
    // A different kind of ask, from another point, must still be answered from the same reading of
    // the sides.
    for (int i = 0; i < 10; ++i) room->GetNearestOppositeMonster({1, 0, 0}, help->Monster(), false);
    harm->SetStand(Stand::Harm, false);  // already there: no change
    EXPECT_EQ(room->GetNearestOppositeMonster(help->Monster(), kFar, false), harm->Monster());
    EXPECT_EQ(room->Roster().sideReadings(), readings) << "no side changed";
    // A friend that turns foe is the nearest foe at the next ask.
    friendly->SetStand(Stand::Harm, false);
    EXPECT_EQ(room->GetNearestOppositeMonster(help->Monster(), kFar, false), friendly->Monster());
    // Only asks for more readings than before, not for an exact number, so the roster is free in
    // how often it reads.
    EXPECT_GT(room->Roster().sideReadings(), readings);
}

TEST_F(RoomRosterTest, AnswersAsAPlainScanOverFramesOfAFight) {
    Actors actors;
    // The sides alternate over a grid of four by three, so the actors begin with foes beside them.
    for (int i = 0; i < 12; ++i)
        actors.emplace_back(Spawn(1, i % 2 ? Stand::Harm : Stand::Help, MonsterController::Type::Default,
                               Vector3(static_cast<float>(i % 4) * 2.0f, static_cast<float>(i / 4) * 3.0f, 0.0f)));
    // The changes come before the frame and the asks after it, so the asks meet whatever the
    // room's own update did with them. One actor moves in each frame, in turn.
    for (int frame = 0; frame < 30; ++frame) {
        if (MonsterController* a = actors[static_cast<size_t>(frame) % actors.size()].get())
            a->transform()->Translate({0.5f, -0.25f, 0.0f}, true);
        // The handles are read anew each time, since the frames may have destroyed an actor by
        // then.
        if (MonsterController* a = actors[3].get(); a && frame == 10) a->HP = 0;
        if (MonsterController* a = actors[4].get(); a && frame == 20) room->RemoveMonster(a->Monster());
        // Every third frame one actor swaps sides. For those frames the index works out as 0, 3, 6
        // and 9 in turn: frame 6 gives 30 % 12 = 6, and frame 12 gives 60 % 12 = 0.
        if (MonsterController* a = actors[static_cast<size_t>(frame * 5) % actors.size()].get(); a && frame % 3 == 0)
            a->SetStand(a->stand == Stand::Help ? Stand::Harm : Stand::Help, false);
        app.Frame();
        AskAll("frame " + std::to_string(frame), actors);
    }
}

TEST_F(RoomRosterTest, AsksWhileNothingMovesShareOneReadingOfThePositions) {
    MonsterController* help = Spawn(1, Stand::Help, MonsterController::Type::Default, {0, 0, 0});
    MonsterController* harm = Spawn(1, Stand::Harm, MonsterController::Type::Default, {5, 0, 0});
    ASSERT_EQ(room->GetNearestOppositeMonster(help->Monster(), kFar, false), harm->Monster());
    // Taken after the first ask, so a later rise can only come from a new reading.
    const uint64_t readings = room->Roster().readings();
    for (int i = 0; i < 10; ++i) room->GetNearestOppositeMonster({1, 0, 0}, help->Monster(), false);
    EXPECT_EQ(room->Roster().readings(), readings) << "no transform moved";
    // Any move is a new reading, and the answer follows it.
    MonsterController* nearer = Spawn(1, Stand::Harm, MonsterController::Type::Default, {9, 0, 0});
    // Spawned at 9, behind the foe at 5, and then moved to 2. It is the nearest only if the new
    // position is read.
    nearer->transform()->SetPosition({2, 0, 0});
    EXPECT_EQ(room->GetNearestOppositeMonster(help->Monster(), kFar, false), nearer->Monster());
    EXPECT_GT(room->Roster().readings(), readings);
}

// Foes spread over both axes, asked from points inside, between, on ties
// with and far outside them, with bounds that cut through the scene.
TEST_F(RoomRosterTest, AnswersAsAPlainScanOverARoomSpreadBothWays) {
    // The only friend comes first, at index 0, and asks all the questions; everybody else is its
    // foe.
    std::vector<Standing> scene = {{Stand::Help, {0, 0, 0}}};
    // The steps 37 and 53 share no factor with 90 and 70, so no x and no y repeats within the
    // sixty. Index 1, for example, stands at (-8, 18, 1). The list order thus has nothing to do
    // with the order along either axis.
    for (int i = 0; i < 60; ++i)
        scene.push_back({Stand::Harm, Vector3(static_cast<float>((i * 37) % 90) - 45.0f,
                                              static_cast<float>((i * 53) % 70) - 35.0f,
                                              static_cast<float>(i % 3))});
    // A pair on an exact tie with the points below, the later one first in x.
    scene.push_back({Stand::Harm, {20, 4, 0}});
    // Both of the pair are at a squared distance of 16 from (20, 0, 0). The bound of 16 must leave
    // out both, while a wider one must respect their order in the list.
    scene.push_back({Stand::Harm, {20, -4, 0}});
    Actors actors = StandScene(scene);
    const Monster* self = actors[0]->Monster();
    // The points far outside check that a search starting beyond the edge of the scene still finds
    // the nearest foe on that side.
    const std::vector<Vector3> points = {{0, 0, 0},    {20, 0, 0},     {-45, -35, 0},   {44.5f, 34.5f, 2},
                                         {1000, 0, 0}, {0, -5000, 0},  {-1e6f, 1e6f, 0}, {7.25f, -3.5f, 1}};
    // Squared again: 100 reaches 10 units and 2500 reaches 50, so some bounds cut through the
    // scene.
    const std::vector<float> bounds = {kFar, 16.0f, 100.0f, 2500.0f, 1e12f};
    // The second round asks the same points after the changes at the end of the first, so readings
    // kept from the first would give wrong answers.
    for (int round = 0; round < 2; ++round) {
        for (const Vector3& at : points)
            for (const float bound : bounds)
                for (const bool ignored : {false, true})
                    EXPECT_EQ(room->GetNearestOppositeMonster(at, self, ignored, bound),
                              PlainOfPoint(*room, at, self, ignored, bound))
                        << "round " << round << ": at (" << at.x << "," << at.y << ") within " << bound;
        // The tie's earlier member leaves; then everything moves at once.
        if (round == 0) room->RemoveMonster(actors[actors.size() - 2]->Monster());
        room->transform()->SetPosition({3, -2, 0});
    }
}

} // namespace
} // namespace game
